#pragma once

#include "lookup/lookup_dialog.h"

#include <QPointer>
#include <QVariantList>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace ui {
class DataGrid;
}

// The global search dialog: a modal lookup over a statement its caller puts into Query. The
// rows can be narrowed by a word bound to the statement's WordSearch parameter (contained in,
// starting or ending the compared column, as the statement compares it) and sorted by a
// clicked title, ascending and then descending. Open returns one column of the chosen row;
// GetResults gives every column of it.
class TF_PesquisaGlobal : public lookup::LookupDialog {
    Q_OBJECT
    Q_DISABLE_COPY(TF_PesquisaGlobal)

public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal() override;

    // Shows the dialog modally over the caller's statement. On "OK": the value of column
    // ResultField of the chosen row, and Results taken from that row; otherwise null, and Results
    // stay as they were. Query is closed in both cases.
    QVariant Open();
    // Column INDEX (1 for the first) of the row chosen by the last confirmed Open; null outside
    // the columns of that row.
    QVariant GetResults(int index) const;

    // The LIKE pattern bound to WordSearch for the current word and mode.
    QString searchPattern() const;

    // Handlers, bound when the dialog is created.
    void FormShow() override;
    void B_PesquisaClick();
    void DBGrid1TitleClick(int column);
    void DBGrid3D1DblClick();
    void Pesquisar1Click();
    void Pesquisar2Click();

    QFrame* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QToolButton* B_Pesquisa = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* Pesquisar2 = nullptr;

protected:
    void retranslateUi() override;

private:
    void createSearchArea();
    void bindPattern();
    void reopen();

    QVariantList Results;
};

// Sorts the grid's query by the clicked column: the statement is cut at its first "where" and
// "order by" and written again with an order clause on that column, ascending, or descending when
// it was ascending. A statement that fails after the cut shows "Erro no filtro!" and runs again
// as it was; the click then ends quietly.
void OrdenaGridPeloTitulo(ui::DataGrid& grid, int column);

namespace lookup {

// The statement text (its lines, each ending in a line break) that OrdenaGridPeloTitulo runs
// after a click on the column named FIELD_NAME. The cut is textual: the first "where" or
// "order by" may lie in a sub-query or a name, and the result may then not run.
QString statementSortedBy(const QString& statement, const QString& fieldName);

} // namespace lookup

// The module-wide instance, emptied when it is destroyed.
extern QPointer<TF_PesquisaGlobal> F_PesquisaGlobal;
