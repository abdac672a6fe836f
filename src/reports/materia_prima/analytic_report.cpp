#include "reports/materia_prima/analytic_report.h"

#include "report/report_design.h"

namespace reports {

using report::boxMillimetres;
using report::Label;
using report::textStyle;

AnalyticReport::AnalyticReport()
    : m_RB_Analitico(std::make_unique<report::Report>())
{
    report::Report& report = *m_RB_Analitico;
    report.setPageSetup(report::PageSetup::a4Landscape());
    report.setDocumentName(QStringLiteral("Report"));

    report::Band& header = report.pageHeader();
    header.setHeight(40);
    header.add<Label>(boxMillimetres(150, 2, 284, 9), QStringLiteral("Reporting Matéria-Prima"),
        textStyle(14, Qt::AlignRight, true));
    const std::pair<const char16_t*, Label**> captions[] = {
        { u"Empresa:", &ppEmpresa },
        { u"Período:", &ppPeriodo },
        { u"Fornecedor:", &ppFornecedor },
        { u"Espécie:", &ppEspecie },
        { u"Município:", &ppMunicipio },
        { u"UF:", &ppUF },
        { u"Produtos:", &ppProdutos },
    };
    double top = 11;
    for (const auto& [caption, label] : captions) {
        header.add<Label>(
            boxMillimetres(0, top, 22, top + 4), QString::fromUtf16(caption), textStyle(8, Qt::AlignRight, true));
        *label = header.add<Label>(boxMillimetres(24, top, 200, top + 4), QString(), textStyle(8));
        top += 4;
    }
}

AnalyticReport::~AnalyticReport() = default;

} // namespace reports
