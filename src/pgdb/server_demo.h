#pragma once

#include "erpdb/erp_schema.h"

#include <QString>

namespace pgdb {

struct ServerDemoOptions {
    erpdb::DemoOptions demo;
    bool schemaOnly = false; // the schema, routines and roles, without rows
    QString timeZone; // the plant's; empty: the process's TZ, else America/Sao_Paulo
};

// Fills the existing, empty database that CONNECTIONSTRING names (as createdb leaves it; the login
// of the string must be allowed to create roles and the compatibility extension) with the ERP's
// schema, routines and roles, and, unless schema-only, the rows of the embedded demo database of
// the same options, copied table by table. All of it happens in one transaction: on failure the
// database is left as it was. A database that already holds one of the ERP's schemas is refused.
// Returns the ERP user and the passwords it was given.
erpdb::DemoCredentials createServerDemoDatabase(
    const QString& connectionString, const ServerDemoOptions& options);

} // namespace pgdb
