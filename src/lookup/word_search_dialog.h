#pragma once

#include "lookup/lookup_dialog.h"
#include "lookup/word_search_statement.h"
#include "ui/popup_menus.h"

#include <QPointer>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QRadioButton;

// The style of a word-search dialog: browse, sort and choose only, or search by word as well.
enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

namespace lookup {

// What the two word-search dialogs share. The caller's statement is wrapped in an outer
// statement (see word_search_statement.h) whose WHERE line a search writes from the chosen
// column, comparison, case option and word, and whose ORDER BY line a click on a title writes.
// A variant gives its search button, its list of comparisons and what it does around a search.
class WordSearchDialog : public LookupDialog {
    Q_OBJECT
    Q_DISABLE_COPY(WordSearchDialog)

public:
    ~WordSearchDialog() override;

    // The comparison part of the WHERE line for OPERADOR and VALOR (see lookup::comparisonPart).
    static QString Predicado(const QString& operador, const QString& valor);

    // Handlers, bound when the dialog is created.
    void DBGrid1TitleClick(int column);
    void Pesquisar1Click();
    void Localizar1Click();
    void Word_SearchKeyDown(int& key, Qt::KeyboardModifiers shift);

    QFrame* Panel1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* Localizar1 = nullptr;

protected:
    struct Variant {
        QString name;
        QSize clientSize;
        QString searchItemCaption; // Pesquisar1's
        QString localizarCaption; // Localizar1's
        QStringList comparisons; // ComboBox2's items, in order
    };

    WordSearchDialog(const Variant& variant, QWidget* parent);
    void retranslateUi() override;

    // Open's steps: the outer statement (with ORDER_BY_LINE when given) opened, the search area
    // set up for STYLE, the dialog run modally; the value of column RESULT_FIELD of the chosen
    // row, or null. Query is closed afterwards.
    QVariant openWith(const QString& sql, int resultField, int defaultField, int defaultOperator,
        pgStyle style, const QString& orderByLine);

    // The search: the WHERE line written and the query opened again, under the wait cursor.
    void search();
    // Runs the variant's search button's handler, as a click on it does (enabled or not).
    virtual void clickSearchButton() = 0;
    virtual QWidget* searchButton() const = 0;
    // Open has filled the search area for word search (variant 5 drops ROWID here).
    virtual void searchAreaFilled() { }
    // The query has been opened by a search.
    virtual void searched() { }
    // HANDLER runs, as an event handler, for the keys pressed in CONTROL that no menu took.
    void setKeyDown(QWidget* control, ui::PopupMenus::KeyDown handler);

private:
    void createSearchArea(const Variant& variant);
    LetterCase letterCase() const;
};

} // namespace lookup
