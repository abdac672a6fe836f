#include "erpdb/erp_database_file.h"

#include "erpdb/connection.h"
#include "erpdb/sqlite_errors.h"
#include "erpdb/sqlite_statement.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <memory>

namespace erpdb {

std::optional<QString> whyNotAnErpDatabase(const QString& file)
{
    if (QFileInfo(file).size() == 0)
        return QStringLiteral("it is empty");
    sqlite3* raw = nullptr;
    const int opened
        = sqlite3_open_v2(QFile::encodeName(file).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    const SqliteDatabaseHandle handle(raw);
    if (opened != SQLITE_OK)
        return QString::fromUtf8(sqlite3_errmsg(raw));
    // Another session may be writing the file: wait for it as a connection would.
    sqlite3_busy_timeout(handle.get(), Connection::defaultLockTimeoutMilliseconds);
    // The server's user catalogue and the tables of the ERP's schemas, stored under their
    // qualified names.
    const SqliteStatementHandle statement = prepareSqlite(handle.get(),
        "SELECT EXISTS (SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'erp_user')"
        " AND EXISTS (SELECT 1 FROM sqlite_master WHERE type = 'table' AND name LIKE 'KELVO%.%')");
    if (!statement || sqlite3_step(statement.get()) != SQLITE_ROW) {
        // A file still locked after the wait is not judged here: logging in reports the lock.
        if (isLockError(sqlite3_errcode(handle.get())))
            return std::nullopt;
        return QStringLiteral("it is no database file");
    }
    if (sqlite3_column_int(statement.get(), 0) == 0)
        return QStringLiteral("it lacks the ERP's tables");
    return std::nullopt;
}

} // namespace erpdb
