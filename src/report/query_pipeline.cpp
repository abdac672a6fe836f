/*
 * Lets a report walk a dataset with the dataset's own cursor, so moving one moves the other; a
 * closed dataset gives no rows, names or values.
 */
#include "report/query_pipeline.h"

#include "db/field.h"
#include "db/query.h"

namespace report {

QueryPipeline::QueryPipeline(db::Query& query)
    : m_query(query)
{
}

void QueryPipeline::first()
{
    if (m_query.Active())
        m_query.First();
}

void QueryPipeline::next()
{
    if (m_query.Active())
        m_query.Next();
}

bool QueryPipeline::eof() const
{
    return !m_query.Active() || m_query.Eof();
}

QStringList QueryPipeline::fieldNames() const
{
    QStringList names;
    if (!m_query.Active())
        return names;
    for (int field = 0; field < m_query.FieldCount(); ++field)
        names << m_query.Fields(field).FieldName();
    return names;
}

QVariant QueryPipeline::value(int field) const
{
    // eof() also covers the closed dataset; an index outside 0 to FieldCount() - 1 gives an
    // invalid QVariant.
    if (eof() || field < 0 || field >= m_query.FieldCount())
        return {};
    return m_query.Fields(field).Value();
}

} // namespace report
