#pragma once

#include "lookup/word_search_dialog.h"

// The word-search lookup dialog with its search button in the search area, centred on the
// screen. Every column of the caller's statement is listed and shown.
class TF_PesquisaGlobal2 : public lookup::WordSearchDialog {
    Q_OBJECT
    Q_DISABLE_COPY(TF_PesquisaGlobal2)

public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal2() override;

    // Shows the rows of SQL modally and returns column RESULT_FIELD (1 for the first) of the row
    // the user chose, or null when the user cancelled. In word-search style, DEFAULT_FIELD and
    // DEFAULT_OPERATOR (1 for the first) preselect the column and the comparison to search.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);

    // Handlers, bound when the dialog is created.
    void FormShow() override;
    void B_PesquisaClick();
    void DBGrid1KeyDown(int& key, Qt::KeyboardModifiers shift);

    QToolButton* B_Pesquisa = nullptr;

protected:
    void retranslateUi() override;
    void clickSearchButton() override;
    QWidget* searchButton() const override;
};

// The module-wide instance, emptied when it is destroyed.
extern QPointer<TF_PesquisaGlobal2> F_PesquisaGlobal2;
