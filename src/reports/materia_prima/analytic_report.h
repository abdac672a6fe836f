#pragma once

#include <QDate>
#include <QString>

#include <memory>

namespace report {
class Label;
class Report;
} // namespace report

namespace reports {

// What an analytic run filters on: 0 for a code means all, and the state "E" means all states.
struct AnalyticFilter {
    double codigoEmpresa = 0;
    QDate dataInicial;
    QDate dataFinal;
    double codigoFornecedor = 0;
    double idEspecieGado = 0;
    double codigoProduto = 0;
    double cidade = 0;
    QString uf = QStringLiteral("E");

    friend bool operator==(const AnalyticFilter&, const AnalyticFilter&) = default;
};

// The analytic report's design, RB_Analitico: landscape, with the filters of the run in the
// header captions that the window writes.
class AnalyticReport {
public:
    AnalyticReport();
    ~AnalyticReport();
    AnalyticReport(const AnalyticReport&) = delete;
    AnalyticReport& operator=(const AnalyticReport&) = delete;

    report::Report& RB_Analitico() const { return *m_RB_Analitico; }

    // Takes the filter of the next run.
    void open(const AnalyticFilter& filter) { m_filter = filter; }
    const AnalyticFilter& filter() const { return m_filter; }

    // The header's captions of the filters.
    report::Label* ppEmpresa = nullptr;
    report::Label* ppPeriodo = nullptr;
    report::Label* ppFornecedor = nullptr;
    report::Label* ppEspecie = nullptr;
    report::Label* ppMunicipio = nullptr;
    report::Label* ppUF = nullptr;
    report::Label* ppProdutos = nullptr;

private:
    std::unique_ptr<report::Report> m_RB_Analitico;
    AnalyticFilter m_filter;
};

} // namespace reports
