/*
 * Adds lookup by field name to the index-based cursor, and implements that cursor over columns
 * held in memory. The columns, the row count and the current row change together, so that a row
 * below the count exists in each column.
 */
#include "report/data_pipeline.h"

namespace report {

DataPipeline::~DataPipeline() = default;

int DataPipeline::fieldIndex(const QString& name) const
{
    const QStringList names = fieldNames();
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

QVariant DataPipeline::value(const QString& name) const
{
    const int index = fieldIndex(name);
    return index < 0 ? QVariant() : value(index);
}

// The answer comes from moving the cursor, so a caller halfway through the data loses its place.
bool DataPipeline::isEmpty()
{
    first();
    return eof();
}

MemoryPipeline::MemoryPipeline(const QStringList& fieldNames)
{
    setFieldNames(fieldNames);
}

void MemoryPipeline::setFieldNames(const QStringList& fieldNames)
{
    m_fieldNames = fieldNames;
    m_columns.assign(std::size_t(fieldNames.size()), {});
    m_rowCount = 0;
    m_row = 0;
}

// Each column grows by one value per call, whatever the length of VALUES: short rows are padded
// with nulls and surplus values are dropped.
void MemoryPipeline::appendRow(const QVariantList& values)
{
    for (std::size_t column = 0; column < m_columns.size(); ++column)
        m_columns[column].push_back(
            qsizetype(column) < values.size() ? values.at(qsizetype(column)) : QVariant());
    ++m_rowCount;
}

void MemoryPipeline::clearRows()
{
    for (auto& column : m_columns)
        column.clear();
    m_rowCount = 0;
    m_row = 0;
}

void MemoryPipeline::reserve(int rows)
{
    for (auto& column : m_columns)
        column.reserve(std::size_t(rows));
}

QVariant MemoryPipeline::value(int field) const
{
    if (eof() || field < 0 || std::size_t(field) >= m_columns.size())
        return {};
    return m_columns[std::size_t(field)][std::size_t(m_row)];
}

} // namespace report
