#pragma once

#include "report/query_pipeline.h"

#include <QDate>
#include <QString>

#include <memory>

namespace report {
class Image;
class Label;
class Report;
} // namespace report

namespace reports {

class AnalyticData;
struct AnalyticFilter;

// The filters of a run as the header prints them: the texts the window's choices show.
struct AnalyticCaptions {
    QString empresa;
    QString periodo;
    QString fornecedor;
    QString especie;
    QString municipio;
    QString uf;
    QString produtos;

    // The period's caption: each date as "DD/MM/YYYY", joined by " a ".
    static QString periodOf(QDate dataInicial, QDate dataFinal);
    // The products' caption: the product's name, after its code and " - " when one is chosen.
    static QString productsOf(double codigoProduto, const QString& name);
    // The captions of FILTER with the names read from the database, as the window would show them.
    static AnalyticCaptions lookedUp(const AnalyticFilter& filter);
};

// The analytic report's design, RB_Analitico, over Q_Analitico: landscape, the page header with
// the company's logo and the captions of the run's filters, one line per row, the rows grouped by
// sex with their totals, the overall totals, and the page footer.
class AnalyticReport {
public:
    explicit AnalyticReport(AnalyticData& data);
    ~AnalyticReport();
    AnalyticReport(const AnalyticReport&) = delete;
    AnalyticReport& operator=(const AnalyticReport&) = delete;

    report::Report& RB_Analitico() const { return *m_RB_Analitico; }

    // Writes the captions into the header.
    void setCaptions(const AnalyticCaptions& captions);

    // Before each page header: the logo of the connection's company, or none.
    void ppHeaderBand2BeforePrint();

    // The header's captions of the filters, which the window writes before each run.
    report::Label* ppEmpresa = nullptr;
    report::Label* ppPeriodo = nullptr;
    report::Label* ppFornecedor = nullptr;
    report::Label* ppEspecie = nullptr;
    report::Label* ppMunicipio = nullptr;
    report::Label* ppUF = nullptr;
    report::Label* ppProdutos = nullptr;
    report::Image* ppImage1 = nullptr;

private:
    report::QueryPipeline m_ppAnalitico;
    std::unique_ptr<report::Report> m_RB_Analitico;
};

} // namespace reports
