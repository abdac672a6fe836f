/*
 * Lays out single bands and holds the groups in nesting order for the code that runs the report.
 */
#include "report/report_design.h"

namespace report {

Band::Band(double height)
    : m_height(height)
{
}

Block Band::layout(LayoutContext& context)
{
    Block block;
    // The handler runs before the visibility test, so it can show or hide the band for this very
    // record.
    if (m_beforePrint)
        m_beforePrint(context.record);
    if (!m_visible)
        return block;
    block.height = layoutElements(context, QPointF(0, 0), m_height, context.run.bandWidth, block);
    block.sortBreakPoints();
    return block;
}

Group::Group(const QString& breakField)
    : m_breakField(breakField)
{
}

Report::Report(DataPipeline* pipeline)
    : m_pipeline(pipeline)
{
}

Report::~Report() = default;

Group& Report::addGroup(const QString& breakField)
{
    m_groups.push_back(std::make_unique<Group>(breakField));
    return *m_groups.back();
}

std::vector<Band*> Report::bodyBands()
{
    std::vector<Band*> bands { &m_title };
    for (const auto& group : m_groups)
        bands.push_back(&group->header());
    bands.push_back(&m_detail);
    // Footers mirror the headers: groups A and B give title, A header, B header, detail, B footer,
    // A footer, summary.
    for (auto it = m_groups.rbegin(); it != m_groups.rend(); ++it)
        bands.push_back(&(*it)->footer());
    bands.push_back(&m_summary);
    return bands;
}

} // namespace report
