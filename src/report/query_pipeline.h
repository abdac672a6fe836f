#pragma once

#include "report/data_pipeline.h"

#include <QPointer>

namespace db {
class Query;
}

namespace report {

// Feeds an open dataset to a report as it stands: its rows in order, numbers as numbers, date
// fields as date-times, null as null. The report moves the dataset's cursor; the dataset stays
// its caller's.
class QueryPipeline : public DataPipeline {
public:
    explicit QueryPipeline(db::Query& query);

    void first() override;
    void next() override;
    bool eof() const override;
    QStringList fieldNames() const override;
    QVariant value(int field) const override;

private:
    QPointer<db::Query> m_query;
};

} // namespace report
