#pragma once

#include "report/elements.h"
#include "report/print_settings.h"

#include <QMarginsF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

namespace report {

class DataPipeline;

// Paper and margins in millimetres. Bands span the width between the margins; element positions
// are measured from the left margin.
struct PageSetup {
    QSizeF paper { 210, 297 }; // as the page lies: width, height
    QMarginsF margins { 6.35, 6.35, 6.35, 6.35 };

    static PageSetup a4Portrait() { return {}; }
    static PageSetup a4Landscape() { return { QSizeF(297, 210), QMarginsF(6.35, 6.35, 6.35, 6.35) }; }
    bool isLandscape() const { return paper.width() > paper.height(); }
    double printableWidth() const { return paper.width() - margins.left() - margins.right(); }
};

// A horizontal strip of the report. Its height is the design height, or more when stretching
// content (memos, regions, sub-reports) needs it.
class Band : public ElementList {
public:
    explicit Band(double height = 0);

    double height() const { return m_height; }
    void setHeight(double height) { m_height = height; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    // Called each time the band is about to print, before its elements' own handlers.
    void setBeforePrint(BeforePrint handler) { m_beforePrint = std::move(handler); }
    bool isUsed() const { return m_height > 0 || !elements().empty() || m_beforePrint; }

    // Lays the band out from its top; an invisible band gives an empty block.
    Block layout(LayoutContext& context);

private:
    double m_height = 0;
    bool m_visible = true;
    BeforePrint m_beforePrint;
};

// Rows of equal BREAK_FIELD, with a header before and a footer after them.
class Group {
public:
    explicit Group(const QString& breakField);

    const QString& breakField() const { return m_breakField; }
    Band& header() { return m_header; }
    Band& footer() { return m_footer; }
    // A group that does not fit in what is left of the page starts on the next one (when it fits
    // on a page at all).
    void setKeepTogether(bool keep) { m_keepTogether = keep; }
    bool keepTogether() const { return m_keepTogether; }
    // The header prints again at the top of a page on which the group continues.
    void setReprintHeaderOnEveryPage(bool reprint) { m_reprintHeader = reprint; }
    bool reprintHeaderOnEveryPage() const { return m_reprintHeader; }

private:
    QString m_breakField;
    Band m_header;
    Band m_footer;
    bool m_keepTogether = false;
    bool m_reprintHeader = false;
};

// A banded report design: bands and elements in millimetres over one data pipeline.
//
//     report::Report report(&pipeline);
//     report.setPageSetup(report::PageSetup::a4Landscape());
//     report.pageHeader().setHeight(30.7);
//     report.pageHeader().add<report::Label>(QRectF(118.0, 8.7, 78.3, 6), title, titleStyle);
//     report::Group& sex = report.addGroup(u"SEXO"_s);
//     sex.setReprintHeaderOnEveryPage(true);
//     auto* sum = sex.footer().add<report::Calculation>(box, u"CABECAS"_s,
//     report::Calculation::Function::Sum,
//         style, u"#,0;-#,0"_s);
//     sum->setResetGroup(&sex);
//     report.detail().setHeight(2.9);
//     report.detail().add<report::DataField>(box, u"PESO_NOTA"_s, style, u"#,0.000;-#,0.000"_s);
//
// Then a Generator lays it out into a Document (screen) or exportPdf() writes it to a file.
// Elements are owned by their band; the pointers add() returns stay valid as long as the design.
class Report {
public:
    explicit Report(DataPipeline* pipeline = nullptr);
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    DataPipeline* pipeline() const { return m_pipeline; }
    void setPipeline(DataPipeline* pipeline) { m_pipeline = pipeline; }
    PageSetup& pageSetup() { return m_pageSetup; }
    const PageSetup& pageSetup() const { return m_pageSetup; }
    void setPageSetup(const PageSetup& setup) { m_pageSetup = setup; }
    // Whether generated pages are kept whole for the viewer; otherwise they are kept packed and
    // unpacked when shown.
    bool cachePages() const { return m_cachePages; }
    void setCachePages(bool cache) { m_cachePages = cache; }
    // Whether the preview shows the column of page thumbnails beside the page.
    bool showThumbnails() const { return m_showThumbnails; }
    void setShowThumbnails(bool show) { m_showThumbnails = show; }
    const QString& documentName() const { return m_documentName; }
    void setDocumentName(const QString& name) { m_documentName = name; }
    // The device, file and dialog that print() uses (see report_print.h).
    PrintSettings& printSettings() { return m_printSettings; }
    const PrintSettings& printSettings() const { return m_printSettings; }

    // Printed once at the start (in a sub-report: its headings).
    Band& title() { return m_title; }
    Band& pageHeader() { return m_pageHeader; }
    Band& pageFooter() { return m_pageFooter; }
    Band& detail() { return m_detail; }
    // Printed once after the last row.
    Band& summary() { return m_summary; }
    // Groups nest in the order they are added: the first is the outermost.
    Group& addGroup(const QString& breakField);
    int groupCount() const { return int(m_groups.size()); }
    Group& group(int level) { return *m_groups[std::size_t(level)]; }

    // The bands printed in the body (not the page bands), for preparation.
    std::vector<Band*> bodyBands();

private:
    DataPipeline* m_pipeline;
    PageSetup m_pageSetup;
    bool m_cachePages = true;
    bool m_showThumbnails = false;
    QString m_documentName = QStringLiteral("Report");
    PrintSettings m_printSettings;
    Band m_title;
    Band m_pageHeader;
    Band m_pageFooter;
    Band m_detail;
    Band m_summary;
    std::vector<std::unique_ptr<Group>> m_groups;
};

} // namespace report
