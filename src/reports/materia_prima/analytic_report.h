#pragma once

#include <memory>

namespace report {
class Label;
class Report;
} // namespace report

namespace reports {

// The analytic report's design, RB_Analitico: landscape, with the filters of the run in the
// header captions that the window writes.
class AnalyticReport {
public:
    AnalyticReport();
    ~AnalyticReport();
    AnalyticReport(const AnalyticReport&) = delete;
    AnalyticReport& operator=(const AnalyticReport&) = delete;

    report::Report& RB_Analitico() const { return *m_RB_Analitico; }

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
};

} // namespace reports
