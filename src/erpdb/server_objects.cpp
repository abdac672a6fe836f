#include "erpdb/server_objects.h"

#include "erpdb/handle_state.h"
#include "erpdb/password_hash.h"
#include "erpdb/server_error.h"
#include "erpdb/sqlite_errors.h"

#include <sqlite3.h>

#include <memory>
#include <optional>

namespace erpdb {

namespace {

struct StatementCloser {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementCloser>;

StatementPtr prepare(sqlite3* handle, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        throw serverErrorFor(handle);
    }
    return StatementPtr(statement);
}

void bindText(sqlite3_stmt* statement, int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void bindBlob(sqlite3_stmt* statement, int index, const QByteArray& bytes)
{
    sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

void stepToEnd(sqlite3* handle, sqlite3_stmt* statement)
{
    if (sqlite3_step(statement) != SQLITE_DONE)
        throw serverErrorFor(handle);
}

// The stored hash of NAME in TABLE (erp_user or erp_role); none when the name is unknown.
std::optional<PasswordHash> storedHash(sqlite3* handle, const char* sql, const QString& name)
{
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return std::nullopt;
    }
    StatementPtr statement(raw);
    bindText(statement.get(), 1, name);
    if (sqlite3_step(statement.get()) != SQLITE_ROW)
        return std::nullopt;
    PasswordHash stored;
    stored.salt = QByteArray(static_cast<const char*>(sqlite3_column_blob(statement.get(), 0)),
        sqlite3_column_bytes(statement.get(), 0));
    stored.hash = QByteArray(static_cast<const char*>(sqlite3_column_blob(statement.get(), 1)),
        sqlite3_column_bytes(statement.get(), 1));
    stored.iterations = sqlite3_column_int(statement.get(), 2);
    return stored;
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

void createUser(sqlite3* handle, const QString& name, const QString& password)
{
    const QString user = name.trimmed().toUpper();
    if (user.isEmpty())
        throw ServerError(1935, QStringLiteral("missing user or role name"));
    if (storedHash(handle, "SELECT salt, hash, iterations FROM erp_user WHERE name = ?1", user))
        throw ServerError(
            1920, QStringLiteral("user name '%1' conflicts with another user or role name").arg(user));
    const PasswordHash hashed = PasswordHash::make(password);
    StatementPtr insert
        = prepare(handle, "INSERT INTO erp_user(name, salt, hash, iterations) VALUES (?1, ?2, ?3, ?4)");
    bindText(insert.get(), 1, user);
    bindBlob(insert.get(), 2, hashed.salt);
    bindBlob(insert.get(), 3, hashed.hash);
    sqlite3_bind_int(insert.get(), 4, hashed.iterations);
    stepToEnd(handle, insert.get());
}

void setRolePassword(sqlite3* handle, const QString& role, const QString& password)
{
    const PasswordHash hashed = PasswordHash::make(password);
    StatementPtr insert = prepare(
        handle, "INSERT OR REPLACE INTO erp_role(name, salt, hash, iterations) VALUES (?1, ?2, ?3, ?4)");
    bindText(insert.get(), 1, role.trimmed().toUpper());
    bindBlob(insert.get(), 2, hashed.salt);
    bindBlob(insert.get(), 3, hashed.hash);
    sqlite3_bind_int(insert.get(), 4, hashed.iterations);
    stepToEnd(handle, insert.get());
}

void setDatabaseClockOffset(sqlite3* handle, double days)
{
    StatementPtr insert = prepare(
        handle, "INSERT OR REPLACE INTO erp_setting(name, value) VALUES ('SERVER_CLOCK_OFFSET_DAYS', ?1)");
    sqlite3_bind_double(insert.get(), 1, days);
    stepToEnd(handle, insert.get());
}

bool checkUserPassword(sqlite3* handle, const QString& user, const QString& password)
{
    const std::optional<PasswordHash> stored = storedHash(
        handle, "SELECT salt, hash, iterations FROM erp_user WHERE name = ?1", user.trimmed().toUpper());
    return stored && stored->matches(password);
}

RolePasswordCheck checkRolePassword(sqlite3* handle, const QString& role, const QString& password)
{
    const std::optional<PasswordHash> stored = storedHash(
        handle, "SELECT salt, hash, iterations FROM erp_role WHERE name = ?1", role.trimmed().toUpper());
    if (!stored)
        return RolePasswordCheck::UnknownRole;
    if (stored->hash.isEmpty())
        return RolePasswordCheck::Accepted;
    return stored->matches(password) ? RolePasswordCheck::Accepted : RolePasswordCheck::WrongPassword;
}

} // namespace erpdb
