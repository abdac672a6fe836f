#pragma once

#include "db/query.h"

#include <QString>
#include <QStringList>

namespace reports {

// A query of the ERP's database named NAME, on SQL, owned by PARENT: the datasets of the
// report window and its reports.
inline db::Query* newQuery(const QString& name, const QStringList& sql, QObject* parent)
{
    auto* query = new db::Query(parent);
    query->setObjectName(name);
    query->setDatabaseName(QStringLiteral("Data_Base"));
    query->setSQL(sql);
    return query;
}

} // namespace reports
