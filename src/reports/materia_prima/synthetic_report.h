#pragma once

#include "report/query_pipeline.h"

#include <memory>

namespace report {
class Label;
class Region;
class Report;
class Shape;
}

namespace reports {

class SyntheticData;

// The synthetic report's design, RB_Relatorio, over the datasets of SyntheticData: the page
// header and footer, the company group carrying the slaughter and purchases sections, and the
// payment-term summary. The design reads the datasets as they stand when it is generated.
class SyntheticReport {
public:
    explicit SyntheticReport(SyntheticData& data);
    ~SyntheticReport();
    SyntheticReport(const SyntheticReport&) = delete;
    SyntheticReport& operator=(const SyntheticReport&) = delete;

    report::Report& RB_Relatorio() const { return *m_RB_Relatorio; }

    // Before the company group header prints: the slaughter bar and section show only when
    // Q_Abate has rows, the purchases section only when Q_Compras has rows.
    void ppGroupHeaderBand1BeforePrint();

private:
    SyntheticData& m_data;
    report::QueryPipeline m_ppBDEPipeline1;
    report::QueryPipeline m_ppAbate;
    report::QueryPipeline m_ppCompras;
    report::QueryPipeline m_ppResumo;
    std::unique_ptr<report::Report> m_RB_Relatorio;
    report::Shape* m_ppShape2 = nullptr;
    report::Label* m_abateCaption = nullptr;
    report::Region* m_ppRegion1 = nullptr;
    report::Region* m_ppRegion3 = nullptr;
};

} // namespace reports
