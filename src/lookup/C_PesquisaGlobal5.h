#pragma once

#include "lookup/word_search_dialog.h"

// The word-search lookup dialog of the report window's code fields. Its search button sits in
// the tool bar and is enabled while there is a word; a search that finds one row chooses it at
// once, and one that finds more makes the first current. A column named ROWID is neither listed
// nor shown, so that a caller can select the row identifier without showing it.
class TF_PesquisaGlobal5 : public lookup::WordSearchDialog {
    Q_OBJECT
    Q_DISABLE_COPY(TF_PesquisaGlobal5)

public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal5() override;

    // As TF_PesquisaGlobal2::Open; ORDER_FIELD, when not empty, names a column to order the rows by.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
        const QString& OrderField = QString());

    // Handlers, bound when the dialog is created.
    void FormShow() override;
    void B_LocalizaClick();
    void Word_SearchChange();
    void QueryAfterOpen();

    QToolButton* B_Localiza = nullptr;
    // The style of the last Open for the show handler: 1 for word search, else 0.
    int Tag = 0;

protected:
    void retranslateUi() override;
    void clickSearchButton() override;
    QWidget* searchButton() const override;
    void searchAreaFilled() override;
    void searched() override;
};

// The module-wide instance, emptied when it is destroyed.
extern QPointer<TF_PesquisaGlobal5> F_PesquisaGlobal5;
