#pragma once

#include "forms/C_Single_Form5.h"

#include <QPointer>

#include <memory>

class QLabel;
class QTableView;

namespace db {
class DataSource;
class Query;
} // namespace db

namespace report {
class Label;
class QueryPipeline;
class Report;
} // namespace report

// The inconsistencies that the database's online accounting recorded while posting: a grid with
// a row count, and a list printed under the company and the period.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
    Q_DISABLE_COPY(TF_ProcessarContabilizacaoInconsistencia)

public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    QFrame* ToolButton1 = nullptr;
    QToolButton* B_Imprime = nullptr;
    db::Query* Q_Inconsistencia = nullptr;
    db::DataSource* DS_Inconsistencia = nullptr;
    QTableView* cxGrid1 = nullptr;
    // The grid's footer: the count of rows under "Empresa".
    QLabel* cxGrid1DBTableView1Footer = nullptr;

    // The company and the period of the printed list's header, fixed at creation.
    QString sEmpresaContabil;
    QString sPeriodoContabil;

    // The printed list over the rows of Q_Inconsistencia.
    report::Report& Relatorio() { return *m_relatorio; }
    report::Label* pplbEmpresa = nullptr;
    report::Label* pplbPeriodo = nullptr;

    // Prints the list through the print dialog.
    void B_ImprimeClick();
    // Puts the company and the period into the list's header.
    void RelatorioBeforePrint();

protected:
    void changeEvent(QEvent* event) override;

private:
    void FormCreate();
    void createGrid();
    // Captions, widths and visibility of the grid's columns, and the footer's count.
    void showRows();
    void retranslateUi();

    std::unique_ptr<report::QueryPipeline> m_pipeline;
    std::unique_ptr<report::Report> m_relatorio;
};

// The accounting-inconsistency window while the error handling shows it.
extern QPointer<TF_ProcessarContabilizacaoInconsistencia> F_ProcessarContabilizacaoInconsistencia;
