#pragma once

#include <QDate>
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
    int scale = 1; // 1 is a month of a mid-size plant; the volume grows linearly
    std::uint64_t seed = 1; // the same seed gives the same data
    QDate lastMonth; // the month the data ends with (any day of it); invalid: the current month
};

// Creates FILE (which must not exist yet) as a complete ERP database filled with demo data:
// SCALE months of a mid-size plant ending with LASTMONTH. The rows depend only on the seed, the
// scale and the months; the user and passwords are generated for each new database and returned.
// On failure no file is left behind.
DemoCredentials createDemoDatabase(const QString& file, const DemoOptions& options);

} // namespace erpdb
