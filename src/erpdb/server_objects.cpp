#include "erpdb/server_objects.h"

#include "backend/server_error.h"
#include "erpdb/handle_state.h"
#include "erpdb/password_hash.h"
#include "erpdb/sqlite_errors.h"
#include "erpdb/sqlite_statement.h"

#include <sqlite3.h>

#include <memory>
#include <optional>

namespace erpdb {

namespace {

void bindText(sqlite3_stmt* statement, int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void stepToEnd(sqlite3* handle, sqlite3_stmt* statement)
{
    if (sqlite3_step(statement) != SQLITE_DONE)
        throw serverErrorFor(handle);
}

// Where the hashes of users or of roles are kept. The hash column holds the self-describing text
// of PasswordHash; the salt and rounds columns are read only for hashes of the earlier format,
// which kept the raw hash there.
struct HashTable {
    const char* select;
    const char* store;
};

const HashTable users { "SELECT salt, hash, iterations FROM erp_user WHERE name = ?1",
    "INSERT OR REPLACE INTO erp_user(name, salt, hash, iterations) VALUES (?1, X'', ?2, ?3)" };
const HashTable roles { "SELECT salt, hash, iterations FROM erp_role WHERE name = ?1",
    "INSERT OR REPLACE INTO erp_role(name, salt, hash, iterations) VALUES (?1, X'', ?2, ?3)" };

QByteArray columnBytes(sqlite3_stmt* statement, int column)
{
    return QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, column)),
        sqlite3_column_bytes(statement, column));
}

struct StoredHash {
    PasswordHash hash;
    bool earlierFormat = false;
};

// The stored hash of NAME; none when the name is unknown. A name without a hash (a role without
// a password) has an empty one.
std::optional<StoredHash> storedHash(sqlite3* handle, const HashTable& table, const QString& name)
{
    // A file that another session keeps locked says nothing about the name: its lock is the error.
    const SqliteStatementHandle statement = prepareSqlite(handle, table.select);
    if (!statement) {
        if (isLockError(sqlite3_errcode(handle)))
            throw serverErrorFor(handle);
        return std::nullopt;
    }
    bindText(statement.get(), 1, name);
    const int stepped = sqlite3_step(statement.get());
    if (stepped != SQLITE_ROW && stepped != SQLITE_DONE)
        throw serverErrorFor(handle);
    if (stepped != SQLITE_ROW)
        return std::nullopt;
    StoredHash stored;
    if (sqlite3_column_type(statement.get(), 1) == SQLITE_TEXT) {
        const QString text = QString::fromUtf8(columnBytes(statement.get(), 1));
        // A text that is no hash of a known kind matches no password: without rounds, and not
        // empty, which would mean no password at all.
        stored.hash = PasswordHash::decode(text).value_or(PasswordHash { {}, "?", 0 });
        return stored;
    }
    stored.earlierFormat = true;
    stored.hash.salt = columnBytes(statement.get(), 0);
    stored.hash.hash = columnBytes(statement.get(), 1);
    stored.hash.iterations = sqlite3_column_int(statement.get(), 2);
    return stored;
}

void storeHash(sqlite3* handle, const HashTable& table, const QString& name, const PasswordHash& hashed)
{
    SqliteStatementHandle insert = prepareSqliteOrRaise(handle, table.store);
    bindText(insert.get(), 1, name);
    bindText(insert.get(), 2, hashed.encoded());
    sqlite3_bind_int(insert.get(), 3, hashed.iterations);
    stepToEnd(handle, insert.get());
}

// Whether PASSWORD matches the stored hash; a hash of the earlier format that matches is stored
// again in the current one, at the current cost.
bool matchesAndUpgrade(sqlite3* handle, const HashTable& table, const QString& name, const StoredHash& stored,
    const QString& password)
{
    if (!stored.hash.matches(password))
        return false;
    if (stored.earlierFormat) {
        try {
            storeHash(handle, table, name, PasswordHash::make(password));
        } catch (const backend::ServerError&) {
            // A database that cannot be written now (locked, read-only) keeps the old hash
            // until a later login.
        }
    }
    return true;
}

} // namespace

void createServerObjects(sqlite3* handle)
{
    executeSql(handle,
        "CREATE TABLE IF NOT EXISTS DUAL(DUMMY VARCHAR2(1));"
        "INSERT INTO DUAL(DUMMY) SELECT 'X' WHERE NOT EXISTS (SELECT 1 FROM DUAL);"
        "CREATE TABLE IF NOT EXISTS erp_user(name TEXT PRIMARY KEY, salt BLOB NOT NULL, hash BLOB NOT NULL,"
        " iterations INTEGER NOT NULL);"
        "CREATE TABLE IF NOT EXISTS erp_role(name TEXT PRIMARY KEY, salt BLOB, hash BLOB, iterations "
        "INTEGER);"
        "CREATE TABLE IF NOT EXISTS erp_setting(name TEXT PRIMARY KEY, value);");
}

void createUser(sqlite3* handle, const QString& name, const QString& password, int iterations)
{
    const QString user = name.trimmed().toUpper();
    if (user.isEmpty())
        throw backend::ServerError(1935, QStringLiteral("missing user or role name"));
    if (storedHash(handle, users, user))
        throw backend::ServerError(
            1920, QStringLiteral("user name '%1' conflicts with another user or role name").arg(user));
    storeHash(handle, users, user, PasswordHash::make(password, iterations));
}

void setRolePassword(sqlite3* handle, const QString& role, const QString& password, int iterations)
{
    storeHash(handle, roles, role.trimmed().toUpper(), PasswordHash::make(password, iterations));
}

void setDatabaseClockOffset(sqlite3* handle, double days)
{
    SqliteStatementHandle insert = prepareSqliteOrRaise(
        handle, "INSERT OR REPLACE INTO erp_setting(name, value) VALUES ('SERVER_CLOCK_OFFSET_DAYS', ?1)");
    sqlite3_bind_double(insert.get(), 1, days);
    stepToEnd(handle, insert.get());
}

bool checkUserPassword(sqlite3* handle, const QString& user, const QString& password)
{
    const QString name = user.trimmed().toUpper();
    const std::optional<StoredHash> stored = storedHash(handle, users, name);
    return stored && matchesAndUpgrade(handle, users, name, *stored, password);
}

RolePasswordCheck checkRolePassword(sqlite3* handle, const QString& role, const QString& password)
{
    const QString name = role.trimmed().toUpper();
    const std::optional<StoredHash> stored = storedHash(handle, roles, name);
    if (!stored)
        return RolePasswordCheck::UnknownRole;
    if (stored->hash.hash.isEmpty())
        return RolePasswordCheck::Accepted;
    return matchesAndUpgrade(handle, roles, name, *stored, password) ? RolePasswordCheck::Accepted
                                                                     : RolePasswordCheck::WrongPassword;
}

} // namespace erpdb
