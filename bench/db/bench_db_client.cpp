// How fast the database client fetches a report-sized dataset, and how much memory the rows take.
// Prints "name: value" lines.

#include "../bench_database.h"
#include "../bench_figures.h"
#include "db/database.h"
#include "db/query.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

#include <stdexcept>

using bench::peakMemoryMiB;
using bench::print;

namespace {

// Fills a temporary SQLite file with report-like rows straight through the SQLite API, then reads
// them back through the database client. The login, the opening of the query and a scan of every
// cell are timed apart, and the dataset's memory is set against its number of cells. The file must
// be filled, committed and closed before the client logs in, and the query finds the database by
// the alias both are given.
constexpr int rowCount = 100'000;

// Accepts DONE and ROW besides OK because the same check serves sqlite3_step, where a finished
// insert returns DONE.
void check(int result, sqlite3* handle)
{
    if (result != SQLITE_OK && result != SQLITE_DONE && result != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(handle));
}

// A slaughter-line table: numbers, repeated names, dates with and without time.
void fillDatabase(const QString& file)
{
    sqlite3* handle = nullptr;
    check(sqlite3_open(file.toUtf8().constData(), &handle), handle);
    bench::createBenchUser(handle);
    // The BEGIN at the end puts all the inserts in one transaction; without it each would commit
    // to disk on its own and the filling would take far longer.
    check(sqlite3_exec(handle,
              "CREATE TABLE LINHA (ID NUMBER, CODIGO_EMPRESA NUMBER, RAZAO_SOCIAL VARCHAR2(60), "
              "DATA DATE, DATA_ABATE DATE, SEXO VARCHAR2(1), DESCRICAO_GENERO VARCHAR2(30), CABECAS NUMBER, "
              "PESO_VIVO NUMBER, PESO_MORTO NUMBER, VALOR_TOTAL NUMBER, PRAZO_MEDIO NUMBER);"
              "BEGIN;",
              nullptr, nullptr, nullptr),
        handle);
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(
              handle, "INSERT INTO LINHA VALUES (?,?,?,?,?,?,?,?,?,?,?,?)", -1, &insert, nullptr),
        handle);
    const char* companies[] = { "FRIGORIFICO ALFA LTDA", "FRIGORIFICO BETA S/A", "MATADOURO GAMA" };
    const char* genders[] = { "BOVINO", "BUBALINO", "OVINO", "SUINO" };
    for (int row = 0; row < rowCount; ++row) {
        // Rows 0 to 39999 give 0, 40000 to 79999 give 1 and the rest 2, the last index of the
        // company names; a row count above 120000 would need a fourth name.
        const int company = row / 40'000;
        sqlite3_bind_int(insert, 1, row + 1);
        sqlite3_bind_int(insert, 2, company + 1);
        sqlite3_bind_text(insert, 3, companies[company], -1, SQLITE_STATIC);
        // The integer division moves on one day every 300 rows and the eighths add a time of day:
        // row 302 gives 45000 + 1 + 0.125 = 45001.125, and the next column the bare 45001.
        sqlite3_bind_double(insert, 4, 45000 + row / 300 + (row % 7) / 8.0);
        sqlite3_bind_double(insert, 5, 45000 + row / 300);
        sqlite3_bind_text(insert, 6, row % 2 ? "M" : "F", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 7, genders[(row / 50) % 4], -1, SQLITE_STATIC);
        sqlite3_bind_int(insert, 8, 1 + row % 30);
        sqlite3_bind_double(insert, 9, 450.5 + row % 97);
        sqlite3_bind_double(insert, 10, 250.25 + row % 89);
        sqlite3_bind_double(insert, 11, 12345.67 + row);
        sqlite3_bind_int(insert, 12, row % 45);
        check(sqlite3_step(insert), handle);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr), handle);
    sqlite3_close(handle);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("bench.db"));
    fillDatabase(file);

    db::Database database;
    bench::nameBenchDatabase(database, file);
    QElapsedTimer timer;
    timer.start();
    database.Open();
    const double loginSeconds = timer.nsecsElapsed() / 1e9;
    // A high-water mark that already holds the filling and the login, so the growth printed at the
    // end is only what rises above it.
    const double memoryBefore = bench::peakMemoryMiB();

    db::Query query;
    query.setDatabaseName(QStringLiteral("Data_Base"));
    query.setSQL({ QStringLiteral("SELECT * FROM LINHA ORDER BY ID") });
    timer.restart();
    query.Open();
    const double openSeconds = timer.nsecsElapsed() / 1e9;

    timer.restart();
    double sum = 0;
    qint64 characters = 0;
    for (query.First(); !query.Eof(); query.Next()) {
        for (int column = 0; column < query.FieldCount(); ++column) {
            const db::Field& field = query.Fields(column);
            if (field.DataType() == db::FieldType::String)
                characters += field.AsString().size();
            else
                sum += field.AsFloat();
        }
    }
    const double scanSeconds = timer.nsecsElapsed() / 1e9;

    const int rows = query.RecordCount();
    const int columns = query.FieldCount();
    print("login_seconds", loginSeconds);
    print("rows", rows);
    print("columns", columns);
    print("open_seconds", openSeconds);
    print("rows_per_second_open", rows / openSeconds);
    print("scan_seconds", scanSeconds);
    print("dataset_mib", query.bytesUsed() / 1048576.0);
    print("bytes_per_cell", double(query.bytesUsed()) / (double(rows) * columns));
    // For comparison, the size of the same cells held as one QVariant each: 1.2 million cells at
    // 32 bytes would be about 36.6 MiB.
    print("qvariant_per_cell_mib", double(rows) * columns * sizeof(QVariant) / 1048576.0);
    print("peak_memory_growth_mib", bench::peakMemoryMiB() - memoryBefore);
    print("peak_memory_mib", bench::peakMemoryMiB());
    // Using both totals keeps the scan's reads from being dropped, and a dataset that came back
    // empty ends in exit code 1.
    return sum > 0 && characters > 0 ? 0 : 1;
}
