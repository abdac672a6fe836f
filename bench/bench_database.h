#pragma once

// Header only: the benchmarks' embedded database, for programs that link mp_db.

#include "db/database.h"
#include "erpdb/server_objects.h"

#include <QString>

#include <sqlite3.h>

namespace bench {

// Gives HANDLE the server's objects and the benchmarks' user.
inline void createBenchUser(sqlite3* handle)
{
    erpdb::createServerObjects(handle);
    erpdb::createUser(handle, QStringLiteral("BENCH"), QStringLiteral("bench-password"));
}

// Makes DATABASE the alias "Data_Base" over FILE, logging in as the benchmarks' user.
inline void nameBenchDatabase(db::Database& database, const QString& file)
{
    database.setDatabaseName(QStringLiteral("Data_Base"));
    database.setParams({ QStringLiteral("SERVER NAME=") + file, QStringLiteral("USER NAME=BENCH"),
        QStringLiteral("PASSWORD=bench-password") });
}

} // namespace bench
