#pragma once

#include "report/layout.h"

#include <vector>

namespace report {

class Band;
class Calculation;
class DataField;
class Report;

// Where a run puts the blocks of its bands, in order.
class BlockSink {
public:
    virtual ~BlockSink();
    virtual void add(Block&& block) = 0;
    // The blocks between these two calls should not be split over pages if they fit on one.
    // CONTINUATION prints again at the top of each further page when they must split anyway.
    virtual void beginKeepTogether(const Block& /*continuation*/) { }
    virtual void endKeepTogether() { }
};

// Stacks blocks into one, with a possible page break between any two of them.
class BlockCollector : public BlockSink {
public:
    // MAXIMUM_HEIGHT: the most a page can hold; a kept-together run taller than that may split.
    explicit BlockCollector(double maximumHeight);
    void add(Block&& block) override;
    void beginKeepTogether(const Block& continuation) override;
    void endKeepTogether() override;
    Block take();
    bool isEmpty() const { return m_block.isEmpty(); }

private:
    struct Start {
        double height;
    };
    double m_maximumHeight;
    Block m_block;
    std::vector<Start> m_keepTogether;
};

// Runs the records of one report through its bands: title, group headers, detail, group
// footers with their totals, summary. The page bands are left to whoever places the blocks.
class ReportRunner {
public:
    ReportRunner(Report& report, RunContext& context, BlockSink& sink);
    ~ReportRunner();
    ReportRunner(const ReportRunner&) = delete;
    ReportRunner& operator=(const ReportRunner&) = delete;

    // Goes to the first record. False when the pipeline has none: nothing will print.
    bool start();
    // Prints the next record (with the group bands it closes and opens), or the closing bands
    // after the last one. False when the run is over.
    bool step();
    void run();
    bool isFinished() const { return m_phase == Phase::Finished; }

    const Record& record() const { return *m_current; }
    // Lays out a band of this report against the current record.
    Block layout(Band& band);
    // The headers of the groups under way that print again at the top of a new page.
    Block continuationHeaders();

private:
    enum class Phase { NotStarted, Rows, Finished };
    void openGroups(int fromLevel);
    void closeGroups(int fromLevel);
    int breakLevel() const;
    // Group headers wait for the first block after them, so that a header never ends a page.
    void holdHeader(Block&& header, int level);
    void emitBlock(Block&& block);

    Report& m_report;
    RunContext& m_context;
    BlockSink& m_sink;
    FieldSlots m_fields;
    std::vector<Calculation*> m_calculations;
    std::vector<int> m_calculationLevels; // -1: the whole report
    std::vector<DataField*> m_suppressingFields;
    std::vector<int> m_groupSlots;
    std::vector<bool> m_groupOpen;
    Record m_records[2];
    Record* m_current = &m_records[0];
    Record* m_incoming = &m_records[1];
    Phase m_phase = Phase::NotStarted;
    Block m_heldHeaders;
    std::vector<int> m_heldLevels;
};

} // namespace report
