/*
 * Runs a modal lookup: it opens a caller's statement, lets the user filter and sort the rows, and
 * returns one value from the chosen row. openWith wraps the statement and prepares the controls;
 * search and DBGrid1TitleClick then read the lines back from Query, replace one of them and open
 * it again. The SQL held by Query is thus the state the two share, which lets a filter and an
 * order stay in force together. The search menu item, Localizar1 and the Enter key all go through
 * clickSearchButton, which a derived class supplies.
 */
#include "lookup/word_search_dialog.h"

#include "db/query.h"
#include "ui/application_errors.h"
#include "ui/data_grid.h"
#include "ui/wait_cursor.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScopeGuard>

namespace lookup {

namespace {

// The entry POSITION (1 for the first) of a list of COUNT entries; none (-1) outside the list.
int entryIndex(int position, int count)
{
    // Callers count from 1 and QComboBox from 0: position 3 of 5 gives 2, while 0 or 6 gives -1,
    // which leaves the box with nothing selected.
    return position >= 1 && position <= count ? position - 1 : -1;
}

// Qt makes radio buttons with the same parent exclude one another, so the three case buttons must
// share PARENT for just one to be checked.
QRadioButton* caseButton(QWidget* parent, const QString& name, const QString& caption)
{
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(name);
    QFont font(QStringLiteral("Tahoma"), 7);
    font.setBold(true);
    button->setFont(font);
    return button;
}

QComboBox* dropDownList(QWidget* parent, const QString& name, int width)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->setEditable(false);
    list->setFixedWidth(width);
    return list;
}

} // namespace

WordSearchDialog::WordSearchDialog(const Variant& variant, QWidget* parent)
    : LookupDialog(variant.name, variant.clientSize, variant.searchItemCaption, parent)
{
    // Must come before the bindings below: setKeyDown needs Word_Search to exist.
    createSearchArea(variant);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar1 = PopupMenu2->addAction(variant.localizarCaption);
    Localizar1->setObjectName(QStringLiteral("Localizar1"));
    Localizar1->setShortcut(Qt::Key_Return);
    popupMenus().attach(PopupMenu1, this);
    popupMenus().attach(PopupMenu1, DBGrid1);
    setKeyDown(
        Word_Search, [this](int& key, Qt::KeyboardModifiers shift) { Word_SearchKeyDown(key, shift); });

    using ui::guarded;
    connect(DBGrid1, &ui::DataGrid::titleClicked, this, guarded(this, &WordSearchDialog::DBGrid1TitleClick));
    connect(Pesquisar1, &QAction::triggered, this, guarded(this, &WordSearchDialog::Pesquisar1Click));
    connect(Localizar1, &QAction::triggered, this, guarded(this, &WordSearchDialog::Localizar1Click));
}

WordSearchDialog::~WordSearchDialog() = default;

void WordSearchDialog::retranslateUi()
{
    LookupDialog::retranslateUi();
    RadioMaiuscula->setText(tr("&Maiúsculas"));
    RadioMinuscula->setText(tr("Mi&núsculas"));
    RadioIdentico->setText(tr("&Idêntico"));
}

void WordSearchDialog::createSearchArea(const Variant& variant)
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    ComboBox1 = dropDownList(Panel1, QStringLiteral("ComboBox1"), 145);
    ComboBox2 = dropDownList(Panel1, QStringLiteral("ComboBox2"), 81);
    // These texts reach comparisonPart unchanged and are matched there by exact spelling, so a
    // variant can list only names that function accepts.
    ComboBox2->addItems(variant.comparisons);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    Word_Search->setFixedWidth(196);
    RadioMaiuscula = caseButton(Panel1, QStringLiteral("RadioMaiuscula"), tr("&Maiúsculas"));
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = caseButton(Panel1, QStringLiteral("RadioMinuscula"), tr("Mi&núsculas"));
    RadioIdentico = caseButton(Panel1, QStringLiteral("RadioIdentico"), tr("&Idêntico"));

    auto* layout = new QHBoxLayout(Panel1);
    layout->setContentsMargins(6, 4, 6, 4);
    for (QWidget* control : std::initializer_list<QWidget*> {
             ComboBox1, ComboBox2, Word_Search, RadioMaiuscula, RadioMinuscula, RadioIdentico })
        layout->addWidget(control);
    layout->addStretch();
    setSearchArea(Panel1);
}

void WordSearchDialog::setKeyDown(QWidget* control, ui::PopupMenus::KeyDown handler)
{
    // The handler is moved into the lambda because it runs after this call has returned. The key
    // stays a reference, so a change the handler makes to it reaches the caller.
    popupMenus().setKeyDown(control, [handler = std::move(handler)](int& key, Qt::KeyboardModifiers shift) {
        ui::guard([&] { handler(key, shift); });
    });
}

QString WordSearchDialog::Predicado(const QString& operador, const QString& valor)
{
    return comparisonPart(operador, valor);
}

QVariant WordSearchDialog::openWith(const QString& sql, int resultField, int defaultField,
    int defaultOperator, pgStyle style, const QString& orderByLine)
{
    // Closes the query on every way out: cancel, choice or exception. The value from columnValue
    // is built before the guard runs, so the row can still be read.
    const auto closeQuery = qScopeGuard([this] { Query->Close(); });
    Query->Close();
    Query->setSQL(outerStatement(sql, orderByLine));
    Query->Open();

    const bool wordSearch = style == pgWordSearch;
    searchButton()->setVisible(wordSearch);
    Panel1->setVisible(wordSearch);
    Pesquisar1->setEnabled(wordSearch);
    if (wordSearch) {
        // Names from an earlier opening must go first. Items follow the field order, so
        // defaultField 2 selects the second field, at index 1.
        ComboBox1->clear();
        for (int column = 0; column < Query->FieldCount(); ++column)
            ComboBox1->addItem(Query->Fields(column).FieldName());
        ComboBox1->setCurrentIndex(entryIndex(defaultField, ComboBox1->count()));
        ComboBox2->setCurrentIndex(entryIndex(defaultOperator, ComboBox2->count()));
        searchAreaFilled();
    }

    if (!runModal())
        return QVariant();
    return columnValue(resultField);
}

// Upper is the starting choice, set in createSearchArea. With neither of the first two checked,
// the word and the column are compared as they stand.
LetterCase WordSearchDialog::letterCase() const
{
    if (RadioMaiuscula->isChecked())
        return LetterCase::Upper;
    if (RadioMinuscula->isChecked())
        return LetterCase::Lower;
    return LetterCase::AsTyped;
}

void WordSearchDialog::search()
{
    const ui::WaitCursor waitCursor;
    const LetterCase option = letterCase();
    // The same option goes to the column and to the word, or their cases would not meet. With a
    // column NOME, "Contendo", Upper and the word "ana", the line is WHERE UPPER("NOME") LIKE
    // '%ANA%'. An ORDER BY line already written is kept.
    const QString whereLine = QStringLiteral("WHERE ") + columnExpression(ComboBox1->currentText(), option)
        + u' ' + Predicado(ComboBox2->currentText(), caseValue(Word_Search->text(), option));
    QStringList lines = Query->SQL();
    setWhereLine(lines, whereLine);
    Query->setSQL(lines);
    Query->Open();
    searched();
}

// COLUMN counts from 0, as Query->Fields does. The line written names no direction, so a second
// click on the same title gives the same order again; the WHERE line above it is kept.
void WordSearchDialog::DBGrid1TitleClick(int column)
{
    const ui::WaitCursor waitCursor;
    QStringList lines = Query->SQL();
    setOrderByLine(lines, orderByLine(Query->Fields(column).FieldName()));
    Query->setSQL(lines);
    Query->Open();
}

void WordSearchDialog::Pesquisar1Click()
{
    clickSearchButton();
}

void WordSearchDialog::Localizar1Click()
{
    clickSearchButton();
    // Done after the search, so that the keyboard then acts on the rows found.
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

void WordSearchDialog::Word_SearchKeyDown(int& key, Qt::KeyboardModifiers)
{
    // Qt reports the main key as Key_Return and the keypad's as Key_Enter.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        clickSearchButton();
}

} // namespace lookup
