#include "report/query_pipeline.h"

#include "db/query.h"

namespace report {

QueryPipeline::QueryPipeline(db::Query& query)
    : m_query(&query)
{
}

void QueryPipeline::first()
{
    if (m_query && m_query->Active())
        m_query->First();
}

void QueryPipeline::next()
{
    if (m_query && m_query->Active())
        m_query->Next();
}

bool QueryPipeline::eof() const
{
    return !m_query || !m_query->Active() || m_query->Eof();
}

QStringList QueryPipeline::fieldNames() const
{
    QStringList names;
    if (!m_query)
        return names;
    for (int i = 0; i < m_query->FieldCount(); ++i)
        names.append(m_query->Fields(i).FieldName());
    return names;
}

QVariant QueryPipeline::value(int field) const
{
    if (eof() || field < 0 || field >= m_query->FieldCount())
        return {};
    return m_query->Fields(field).AsVariant();
}

} // namespace report
