/*
 * Turns the pipeline's rows into laid-out blocks for a sink, one row per step() or all of them
 * through run(). A row prints from m_current while the next is read into m_incoming, and comparing
 * the two tells which groups end and begin. Group headers wait in m_heldHeaders and go out joined
 * to the block that follows. continuationHeaders() supplies the headers to repeat on a new page,
 * while BlockCollector is a sink that stacks what it receives into one block.
 */
#include "report/report_runner.h"

#include "report/data_pipeline.h"
#include "report/report_design.h"

#include <algorithm>
#include <cmath>

namespace report {

BlockSink::~BlockSink() = default;

BlockCollector::BlockCollector(double maximumHeight)
    : m_maximumHeight(maximumHeight)
{
}

void BlockCollector::add(Block&& block)
{
    if (block.isEmpty())
        return;
    m_block.appendBelow(std::move(block));
}

// A run inside another block has no page of its own to start.
void BlockCollector::beginKeepTogether(const Block&)
{
    m_keepTogether.push_back({ m_block.height });
}

// Drops the break points inside the innermost open run, so that it stays whole. With a maximum of
// 60, a run from 40 to 90 is 50 high and loses its breaks beyond 40; one from 40 to 110 is 70 high
// and keeps them, as it has to split anyway.
void BlockCollector::endKeepTogether()
{
    if (m_keepTogether.empty())
        return;
    const Start start = m_keepTogether.back();
    m_keepTogether.pop_back();
    if (m_block.height - start.height > m_maximumHeight)
        return;
    // Only the break before the run stays.
    std::erase_if(m_block.breakPoints, [&](double point) { return point > start.height + 1e-6; });
}

Block BlockCollector::take()
{
    Block result = std::move(m_block);
    m_block = Block();
    m_keepTogether.clear();
    result.sortBreakPoints();
    return result;
}

ReportRunner::ReportRunner(Report& report, RunContext& context, BlockSink& sink)
    : m_report(report)
    , m_context(context)
    , m_sink(sink)
{
    Preparation preparation { m_fields, m_calculations, m_suppressingFields };
    for (Band* band : m_report.bodyBands())
        band->prepareElements(preparation);
    m_report.pageHeader().prepareElements(preparation);
    m_report.pageFooter().prepareElements(preparation);
    // breakLevel() compares records by these slots, which stand in the order of the group levels.
    for (int level = 0; level < m_report.groupCount(); ++level)
        m_groupSlots.push_back(m_fields.slot(m_report.group(level).breakField()));
    m_groupOpen.assign(std::size_t(m_report.groupCount()), false);
    for (const Calculation* calculation : m_calculations) {
        // -1 marks a calculation tied to none of these groups: start() resets it, openGroups()
        // does not, so it runs over the whole report.
        int level = -1;
        for (int g = 0; g < m_report.groupCount(); ++g) {
            if (&m_report.group(g) == calculation->resetGroup())
                level = g;
        }
        m_calculationLevels.push_back(level);
    }
    m_records[0] = Record(&m_fields, m_report.pipeline());
    m_records[1] = Record(&m_fields, m_report.pipeline());
}

ReportRunner::~ReportRunner() = default;

Block ReportRunner::layout(Band& band)
{
    LayoutContext context { m_context, *m_current };
    return band.layout(context);
}

// Without a pipeline or a first row nothing prints, not even the title. The first row is read
// before the title, whose layout already needs a record.
bool ReportRunner::start()
{
    DataPipeline* pipeline = m_report.pipeline();
    if (!pipeline) {
        m_phase = Phase::Finished;
        return false;
    }
    pipeline->first();
    if (pipeline->eof()) {
        m_phase = Phase::Finished;
        return false;
    }
    for (Calculation* calculation : m_calculations)
        calculation->reset();
    m_current->read();
    m_sink.add(layout(m_report.title()));
    openGroups(0);
    m_phase = Phase::Rows;
    return true;
}

// Begins the groups from fromLevel inwards. With fromLevel 1, calculations reset by group 1 or 2
// start again while those of group 0 run on.
void ReportRunner::openGroups(int fromLevel)
{
    for (DataField* field : m_suppressingFields)
        field->resetRepeatedValue();
    for (std::size_t i = 0; i < m_calculations.size(); ++i) {
        if (m_calculationLevels[i] >= fromLevel)
            m_calculations[i]->reset();
    }
    for (int level = fromLevel; level < m_report.groupCount(); ++level) {
        Group& group = m_report.group(level);
        Block header = layout(group.header());
        if (group.keepTogether())
            m_sink.beginKeepTogether(group.reprintHeaderOnEveryPage() ? header : Block());
        holdHeader(std::move(header), level);
    }
}

namespace {
void joinWithoutBreak(Block& upper, Block&& lower)
{
    const double join = upper.height;
    upper.appendBelow(std::move(lower));
    // For an upper block 10 high, a break at 10 goes, so that a header cannot be left at the foot
    // of a page without what follows it.
    std::erase_if(upper.breakPoints, [join](double point) { return std::abs(point - join) < 1e-6; });
}
}

void ReportRunner::holdHeader(Block&& header, int level)
{
    joinWithoutBreak(m_heldHeaders, std::move(header));
    m_heldLevels.push_back(level);
}

void ReportRunner::emitBlock(Block&& block)
{
    if (m_heldLevels.empty()) {
        m_sink.add(std::move(block));
        return;
    }
    joinWithoutBreak(m_heldHeaders, std::move(block));
    Block held = std::move(m_heldHeaders);
    m_heldHeaders = Block();
    m_sink.add(std::move(held));
    // Only now are the headers on a page: a page that starts later repeats them.
    for (int level : m_heldLevels)
        m_groupOpen[std::size_t(level)] = true;
    m_heldLevels.clear();
}

void ReportRunner::closeGroups(int fromLevel)
{
    for (int level = m_report.groupCount() - 1; level >= fromLevel; --level) {
        Group& group = m_report.group(level);
        // Cleared before the footer goes out, so that a page begun for the footer does not repeat
        // this group's header. The kept run ends after the footer, which thus belongs to it.
        m_groupOpen[std::size_t(level)] = false;
        emitBlock(layout(group.footer()));
        if (group.keepTogether())
            m_sink.endKeepTogether();
    }
}

// Gives the outermost level whose value changed, or -1. From (A, 1) to (B, 1) it is 0, and group 1
// closes too although its value is the same. Only neighbouring rows are compared, so rows A, B, A
// make three groups.
int ReportRunner::breakLevel() const
{
    for (int level = 0; level < m_report.groupCount(); ++level) {
        const int slot = m_groupSlots[std::size_t(level)];
        if (m_current->value(slot) != m_incoming->value(slot))
            return level;
    }
    return -1;
}

// The first call prints the title and holds the group headers; the rows follow, one per call. The
// call that prints the last row also sends the closing footers and the summary, and returns false.
bool ReportRunner::step()
{
    if (m_phase == Phase::NotStarted) {
        start();
        return m_phase != Phase::Finished;
    }
    if (m_phase == Phase::Finished)
        return false;

    // The current record prints; then the cursor moves on and the groups it closes print
    // their footers from the record that ended them.
    for (std::size_t i = 0; i < m_calculations.size(); ++i)
        m_calculations[i]->accumulate(*m_current);
    emitBlock(layout(m_report.detail()));

    DataPipeline* pipeline = m_report.pipeline();
    pipeline->next();
    if (pipeline->eof()) {
        // m_incoming is not read past the end, so m_current still holds the last row for the
        // footers and the summary.
        closeGroups(0);
        emitBlock(layout(m_report.summary()));
        m_phase = Phase::Finished;
        return false;
    }
    m_incoming->read();
    const int level = breakLevel();
    if (level >= 0)
        closeGroups(level);
    // The swap stands between closing and opening: footers are laid out from the old row, headers
    // from the new one.
    std::swap(m_current, m_incoming);
    if (level >= 0)
        openGroups(level);
    return true;
}

void ReportRunner::run()
{
    if (m_phase == Phase::NotStarted && !start())
        return;
    while (step()) { }
}

Block ReportRunner::continuationHeaders()
{
    Block headers;
    if (m_phase != Phase::Rows)
        return headers;
    for (int level = 0; level < m_report.groupCount(); ++level) {
        Group& group = m_report.group(level);
        if (m_groupOpen[std::size_t(level)] && group.reprintHeaderOnEveryPage()) {
            Block header = layout(group.header());
            if (!header.isEmpty())
                headers.appendBelow(std::move(header));
        }
    }
    // Without break points the repeated headers stay in one piece at the top of the page.
    headers.breakPoints.clear();
    return headers;
}

} // namespace report
