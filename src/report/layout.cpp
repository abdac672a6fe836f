/*
 * Stacks laid-out bands into blocks, cuts blocks in two for page breaks, and keeps the field
 * values that bands read. appendBelow() records break points and joins; takeTop() carries them
 * over into both parts, so the rest can be cut again. For data, FieldSlots numbers the field
 * names, and Record::read() maps those numbers to pipeline fields and copies the current row for
 * later lookups.
 */
#include "report/layout.h"

#include "report/data_pipeline.h"

#include <algorithm>

namespace report {

void Block::appendBelow(Block&& other)
{
    const double offset = height;
    const std::size_t firstItem = items.size();
    // Nothing is recorded while this block has no height, as a break at 0 would cut off an empty
    // part. For heights 20 and 10 with a break at 4 in OTHER, the result has breaks at 20 and 24
    // and height 30.
    if (offset > 0 && (!other.items.empty() || other.height > 0)) {
        breakPoints.push_back(offset);
        joins.push_back({ offset, firstItem });
    }
    for (PageItem& item : other.items) {
        item.box.translate(0, offset);
        items.push_back(std::move(item));
    }
    for (double point : other.breakPoints)
        breakPoints.push_back(point + offset);
    for (const Join& join : other.joins)
        joins.push_back({ join.at + offset, join.firstItem + firstItem });
    height += other.height;
}

Block Block::takeTop(double at)
{
    Block top;
    top.height = at;
    // Items of no height exactly at the cut go to the upper part if they come before the join
    // there; without a join there, they all do.
    std::size_t firstBelow = items.size();
    for (const Join& join : joins) {
        if (std::abs(join.at - at) < 1e-6)
            firstBelow = std::min(firstBelow, join.firstItem);
    }
    std::vector<PageItem> rest;
    rest.reserve(items.size());
    // Where each item went, to carry the joins over.
    std::vector<std::pair<std::size_t, std::size_t>> before;
    before.reserve(items.size() + 1);
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Entry i holds how many items each part had when item i was reached, which is the index
        // that a join starting at i needs in that part.
        before.emplace_back(top.items.size(), rest.size());
        PageItem& item = items[i];
        const double itemTop = item.box.top();
        const double itemBottom = item.box.bottom();
        const bool isLine = item.isShape(ShapeItem::Kind::Line);
        const bool splittable = isLine || item.isShape(ShapeItem::Kind::Rectangle);
        // A rectangle from 5 to 15 cut at 10 becomes 5 to 10 above and 0 to 5 below. Items of
        // other kinds are not cut: one that starts above the cut goes whole to the upper part.
        if (splittable && itemTop < at - 1e-6 && itemBottom > at + 1e-6) {
            PageItem lower = item;
            item.box.setBottom(at);
            lower.box.setTop(0);
            lower.box.setBottom(itemBottom - at);
            if (isLine && item.box.width() != 0) {
                // A slanted line is cut where it crosses AT.
                const double fraction = (at - itemTop) / (itemBottom - itemTop);
                // A line from (0, 0) to (40, 20) cut at 5 has fraction 0.25 and is divided at x =
                // 10.
                const double x = item.box.left() + item.box.width() * fraction;
                item.box.setRight(x);
                lower.box.setLeft(x);
            }
            top.items.push_back(std::move(item));
            rest.push_back(std::move(lower));
        } else if (itemTop < at - 1e-6
            || (itemTop <= at + 1e-6 && itemBottom <= at + 1e-6 && i < firstBelow)) {
            top.items.push_back(std::move(item));
        } else {
            item.box.translate(0, -at);
            rest.push_back(std::move(item));
        }
    }
    // A join may start past the last item, so the table needs one more entry.
    before.emplace_back(top.items.size(), rest.size());
    items = std::move(rest);
    std::vector<Join> below;
    for (const Join& join : joins) {
        const auto [inTop, inRest] = before[join.firstItem];
        if (join.at < at - 1e-6)
            top.joins.push_back({ join.at, inTop });
        else if (join.at > at + 1e-6)
            below.push_back({ join.at - at, inRest });
    }
    joins = std::move(below);
    std::vector<double> remaining;
    for (double point : breakPoints) {
        if (point < at - 1e-6)
            top.breakPoints.push_back(point);
        else if (point > at + 1e-6)
            remaining.push_back(point - at);
    }
    breakPoints = std::move(remaining);
    height -= at;
    return top;
}

void Block::sortBreakPoints()
{
    // Ascending order lets a caller take the last point that fits; points at either end are
    // dropped because they would cut off an empty part.
    std::sort(breakPoints.begin(), breakPoints.end());
    breakPoints.erase(std::unique(breakPoints.begin(), breakPoints.end(),
                          [](double a, double b) { return std::abs(a - b) < 1e-6; }),
        breakPoints.end());
    std::erase_if(breakPoints, [this](double point) { return point <= 1e-6 || point >= height - 1e-6; });
}

int FieldSlots::slot(const QString& name)
{
    // Names that differ only in case share one slot, under the spelling met first.
    const QString key = name.toUpper();
    const auto found = m_slots.constFind(key);
    if (found != m_slots.constEnd())
        return *found;
    const int slot = int(m_names.size());
    m_names.push_back(name);
    m_slots.insert(key, slot);
    return slot;
}

int FieldSlots::find(const QString& name) const
{
    return m_slots.value(name.toUpper(), -1);
}

Record::Record(const FieldSlots* fieldSlots, DataPipeline* pipeline)
    : m_slots(fieldSlots)
    , m_pipeline(pipeline)
{
}

void Record::read()
{
    const int count = m_slots ? m_slots->count() : 0;
    // Resolved again if slots were added since the last read.
    if (!m_resolved || int(m_fieldIndexes.size()) != count) {
        m_resolved = true;
        // Slots are added while the design is prepared; resolve them against the pipeline once.
        m_fieldIndexes.resize(std::size_t(count));
        for (int slot = 0; slot < count; ++slot)
            m_fieldIndexes[std::size_t(slot)] = m_pipeline ? m_pipeline->fieldIndex(m_slots->name(slot)) : -1;
        m_values.resize(m_pipeline ? std::size_t(m_pipeline->fieldNames().size()) : 0);
    }
    // Every field, not only the slotted ones: a handler may read any of them.
    const bool atEnd = !m_pipeline || m_pipeline->eof();
    for (std::size_t field = 0; field < m_values.size(); ++field)
        m_values[field] = atEnd ? QVariant() : m_pipeline->value(int(field));
}

void Record::clear()
{
    for (QVariant& value : m_values)
        value = QVariant();
}

const QVariant& Record::value(int slot) const
{
    static const QVariant null;
    if (slot < 0 || std::size_t(slot) >= m_fieldIndexes.size())
        return null;
    const int field = m_fieldIndexes[std::size_t(slot)];
    return field < 0 ? null : m_values[std::size_t(field)];
}

QVariant Record::value(const QString& name) const
{
    const int slot = m_slots ? m_slots->find(name) : -1;
    if (slot >= 0)
        return value(slot);
    // Only the index comes from the pipeline; the value comes from the copy, so it belongs to the
    // record last read even if the cursor has moved on.
    const int field = m_pipeline ? m_pipeline->fieldIndex(name) : -1;
    return field < 0 || std::size_t(field) >= m_values.size() ? QVariant() : m_values[std::size_t(field)];
}

} // namespace report
