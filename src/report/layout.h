#pragma once

#include "report/display_format.h"
#include "report/page.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace report {

class DataPipeline;
class TextRuns;

// Laid-out content of a band (or of a run of bands) before it is placed on a page: items with y
// measured from the block's top and x from the page's left margin, and the heights at which the
// block may be split over two pages.
struct Block {
    // Where a block appended below begins: its height and its first item. Items of no height on
    // a join (rules on a band's edge) belong to the band they were laid out in, above or below.
    struct Join {
        double at;
        std::size_t firstItem;
    };

    double height = 0;
    std::vector<PageItem> items;
    std::vector<double> breakPoints; // ascending, strictly between 0 and height
    std::vector<Join> joins;

    bool isEmpty() const { return height <= 0 && items.empty(); }
    // Appends OTHER below what is there, allowing a page break between the two.
    void appendBelow(Block&& other);
    // Moves the part above AT into a new block and keeps the rest, shifted up. Shapes and lines
    // that cross AT are cut in two.
    Block takeTop(double at);
    void sortBreakPoints();
};

// The fields of one data pipeline that a report reads, each given a slot when the design is
// prepared, so that a record is copied once per row and read by index afterwards.
class FieldSlots {
public:
    int slot(const QString& name);
    int find(const QString& name) const;
    int count() const { return int(m_names.size()); }
    const QString& name(int slot) const { return m_names[std::size_t(slot)]; }

private:
    std::vector<QString> m_names;
    QHash<QString, int> m_slots; // keyed by the upper-case name
};

// The current record as the bands see it: every field's value, copied when the cursor reached
// the record, so that a group footer and its handlers still read the last row of their group.
class Record {
public:
    Record() = default;
    Record(const FieldSlots* fieldSlots, DataPipeline* pipeline);

    // Copies the pipeline's current values (null values past the end).
    void read();
    void clear();
    const QVariant& value(int slot) const;
    // A field by name, slotted or not.
    QVariant value(const QString& name) const;
    DataPipeline* pipeline() const { return m_pipeline; }

private:
    const FieldSlots* m_slots = nullptr;
    DataPipeline* m_pipeline = nullptr;
    std::vector<int> m_fieldIndexes; // the pipeline's field of each slot
    std::vector<QVariant> m_values; // by the pipeline's field index
    bool m_resolved = false;
};

// What every element and band of one generation shares.
struct RunContext {
    TextRuns* runs = nullptr; // measures text at the layout resolution
    NumberSymbols symbols;
    QDateTime now; // taken when the current page started
    int pageNumber = 0;
    int pageCount = 0; // known only when the design asks for it
    double pageBodyHeight = 1e9; // the most a block can take on one page
    // The width of the bands being laid out: the page's inside its margins, or a sub-report's.
    double bandWidth = 1e9;
    // The pictures the run has printed, one QImage each however often they print.
    std::shared_ptr<ImageTable> images = std::make_shared<ImageTable>();
    // The formats of the run's text items, each once.
    std::shared_ptr<TextFormats> textFormats = std::make_shared<TextFormats>();
};

class ElementList;

struct LayoutContext {
    RunContext& run;
    const Record& record;
    // The elements laid out together with the one at hand, and the width they span: how far a
    // value may take room beside its box.
    const ElementList* list = nullptr;
    double listWidth = 1e9;
};

using BeforePrint = std::function<void(const Record&)>;

} // namespace report
