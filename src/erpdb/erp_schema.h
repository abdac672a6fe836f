#pragma once

#include <QString>

#include <cstdint>

struct sqlite3;

namespace erpdb {

// Creates the ERP's schemas (KELVO, KELVO_FIS, KELVO_PEC, KELVO_MAT, KELVO_FIN, KELVO_VEN,
// KELVO_PCP): tables, views and indexes, plus the error texts the server's messages come from.
// Schema-qualified objects are stored under their full quoted name ("KELVO_PEC.LOTE_ABATE").
void createErpSchema(sqlite3* handle);

// What a new demo database lets in with.
struct DemoCredentials {
    QString user;
    QString password;
    QString rolePassword;
};

struct DemoOptions {
    int scale = 1;          // 1 is a month of a mid-size plant; the volume grows linearly
    std::uint64_t seed = 1; // the same seed gives the same data
};

// Creates FILE (which must not exist yet) as a complete ERP database filled with demo data.
// The user and passwords are generated for each new database and returned.
DemoCredentials createDemoDatabase(const QString& file, const DemoOptions& options);

} // namespace erpdb
