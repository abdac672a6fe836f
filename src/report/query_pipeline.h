#pragma once

#include "report/data_pipeline.h"

namespace db {
class Query;
}

namespace report {

// Feeds an open dataset to a report as it stands: the report's cursor is the dataset's, and
// every value arrives in its field's type (numbers as numbers, dates as date-times, texts as
// texts, null as null). A closed dataset reads as one without rows.
class QueryPipeline : public DataPipeline {
public:
    explicit QueryPipeline(db::Query& query);

    void first() override;
    void next() override;
    bool eof() const override;
    QStringList fieldNames() const override;
    QVariant value(int field) const override;
    using DataPipeline::value;

private:
    db::Query& m_query;
};

} // namespace report
