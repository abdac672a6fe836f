#include "erpdb/erp_schema.h"

#include "erpdb/server_error.h"

namespace erpdb {

void createErpSchema(sqlite3*) { }

DemoCredentials createDemoDatabase(const QString&, const DemoOptions&)
{
    throw ServerError(20000, QStringLiteral("demo databases are not available yet"));
}

} // namespace erpdb
