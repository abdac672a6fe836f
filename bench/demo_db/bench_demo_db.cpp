// Creates a demo ERP database of --scale 10 (ten months) in a temporary folder and prints what it
// took: rows, seconds, rows per second and file size, one "name: value" line each.

#include "erpdb/erp_schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

namespace {

// Times the creation of a demo database in a temporary folder, then opens the finished file again,
// read-only, to count what was written. The count runs over the tables whose name holds a dot, one
// query per table, and lies outside the timed part. The rate printed is therefore rows over
// creation time alone.
qint64 countRows(const QString& file)
{
    sqlite3* handle = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &handle, SQLITE_OPEN_READONLY, nullptr);
    qint64 rows = 0;
    sqlite3_stmt* tables = nullptr;
    sqlite3_prepare_v2(handle, "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE '%.%'", -1,
        &tables, nullptr);
    while (sqlite3_step(tables) == SQLITE_ROW) {
        // The quotes make the dotted name a single identifier; bare, SQLite would take the part
        // before the dot for the name of an attached database.
        const QByteArray sql = QByteArray("SELECT COUNT(*) FROM \"")
            + reinterpret_cast<const char*>(sqlite3_column_text(tables, 0)) + '"';
        sqlite3_stmt* count = nullptr;
        sqlite3_prepare_v2(handle, sql.constData(), -1, &count, nullptr);
        // A count that could not be prepared leaves a null statement, whose step gives no row, so
        // that table adds nothing.
        if (sqlite3_step(count) == SQLITE_ROW)
            rows += sqlite3_column_int64(count, 0);
        sqlite3_finalize(count);
    }
    sqlite3_finalize(tables);
    sqlite3_close(handle);
    return rows;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    int scale = 10;
    const QStringList arguments = application.arguments();
    // A "--scale" that comes last, with no value after it, leaves the scale at 10.
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--scale"));
        at >= 0 && at + 1 < arguments.size())
        scale = arguments.at(at + 1).toInt();

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("demo.db"));
    erpdb::DemoOptions options;
    options.scale = scale;
    options.seed = 2026;
    options.lastMonth = QDate(2026, 10, 1);

    QElapsedTimer timer;
    timer.start();
    erpdb::createDemoDatabase(file, options);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const qint64 rows = countRows(file);

    std::printf("scale: %d\n", scale);
    std::printf("rows: %lld\n", static_cast<long long>(rows));
    std::printf("seconds: %.3f\n", seconds);
    std::printf("rows_per_second: %.0f\n", double(rows) / seconds);
    std::printf("file_size_mib: %.2f\n", double(QFileInfo(file).size()) / (1024.0 * 1024.0));
    return 0;
}
