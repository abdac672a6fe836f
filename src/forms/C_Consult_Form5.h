#pragma once

#include "forms/C_Single_Form5.h"

class QFrame;
class QPrintDialog;
class QTableView;

// A consultation window: "&Localizar" (which first lets the focused field finish its exit
// processing), buttons for details, printing and a chart, and a sort by the clicked column title
// of a grid over a query.
class TF_Consult_Form5 : public TF_Single_Form5 {
    Q_OBJECT
    Q_DISABLE_COPY(TF_Consult_Form5)

public:
    explicit TF_Consult_Form5(QWidget* parent = nullptr);
    ~TF_Consult_Form5() override;

    QFrame* ToolButton1 = nullptr;
    QToolButton* B_Localiza = nullptr;
    QToolButton* b_detalhe = nullptr;
    QToolButton* b_imprime = nullptr;
    QToolButton* b_grafico = nullptr;
    // For derived windows; it owns its printer.
    QPrintDialog* PrintDialog1 = nullptr;

    // Clears the active control, so that the focused field's exit processing runs; raises
    // ui::Abort when that failed. A derived window's override calls this first, then locates.
    virtual void B_LocalizaClick();
    // Orders the rows of the query behind GRID (a grid over a db::DataSource) by the field of
    // COLUMN, ascending: the statement's ORDER BY part, after its last "/* Clausula ORDER BY */"
    // line, is replaced, or the markers and the order are appended to a statement without one;
    // then the query is opened again.
    void CliqueTitulo(const QTableView& grid, int column);

protected:
    // Sorts GRID by a column when the user clicks its title.
    void bindTitleClick(QTableView& grid);

    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();
};
