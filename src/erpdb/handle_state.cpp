#include "erpdb/handle_state.h"

#include "backend/date_time.h"
#include "erpdb/routines.h"
#include "erpdb/sql_translator.h"
#include "erpdb/sqlite_errors.h"
#include "erpdb/sqlite_statement.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <unordered_map>

namespace erpdb {

namespace {

// Handles this library has installed the dialect on. An entry goes when SQLite destroys the
// marker function, which happens when the handle closes.
// A handle closed after the program's static objects are gone (a static owner of a
// connection) finds the registry already destroyed; it has nothing left to forget then.
bool registryAlive = false;

struct Registry {
    Registry() { registryAlive = true; }
    ~Registry() { registryAlive = false; }
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;
    std::unordered_map<sqlite3*, std::unique_ptr<HandleState>> states;
};

std::unordered_map<sqlite3*, std::unique_ptr<HandleState>>& registry()
{
    static Registry instance;
    return instance.states;
}

void markerFunction(sqlite3_context* context, int, sqlite3_value**)
{
    sqlite3_result_int(context, 1);
}

void forgetHandle(void* state)
{
    if (!registryAlive)
        return;
    // A state whose registration failed never joined the registry, where another state of
    // the same handle may stand.
    auto* forgotten = static_cast<HandleState*>(state);
    auto found = registry().find(forgotten->handle);
    if (found != registry().end() && found->second.get() == forgotten)
        registry().erase(found);
}

bool dialectInstalled(sqlite3* handle)
{
    return prepareSqlite(handle, "SELECT erp_dialect()") != nullptr;
}

QString columnText(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(statement, column)) : QString();
}

} // namespace

double SessionState::serverNow() const
{
    return backend::localNow() + clockOffsetDays + databaseClockOffsetDays;
}

void executeSql(sqlite3* handle, const char* sql)
{
    if (sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw serverErrorFor(handle);
}

static QByteArray markerName()
{
    return QByteArrayLiteral("erp_client_") + QByteArray::number(quintptr(&registry()), 16);
}

namespace {

// The functions defined on the handle by the programs and libraries that use it.
std::vector<std::pair<QByteArray, int>> definedFunctions(sqlite3* handle)
{
    std::vector<std::pair<QByteArray, int>> functions;
    if (SqliteStatementHandle read
        = prepareSqlite(handle, "SELECT name, narg FROM pragma_function_list WHERE builtin = 0")) {
        while (sqlite3_step(read.get()) == SQLITE_ROW)
            functions.emplace_back(
                QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(read.get(), 0))),
                sqlite3_column_int(read.get(), 1));
    }
    std::sort(functions.begin(), functions.end());
    return functions;
}

// Installs the dialect and returns the functions that came with it.
std::vector<std::pair<QByteArray, int>> installDialect(sqlite3* handle)
{
    const auto before = definedFunctions(handle);
    sqlite3_create_function_v2(
        handle, "erp_dialect", 0, SQLITE_UTF8, nullptr, markerFunction, nullptr, nullptr, nullptr);
    registerSqlFunctions(handle);
    const auto after = definedFunctions(handle);
    std::vector<std::pair<QByteArray, int>> installed;
    std::set_difference(
        after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(installed));
    // The server's LIKE tells capitals from small letters. SQLite's own code does that: nothing
    // of this copy stays behind it.
    executeSql(handle, "PRAGMA case_sensitive_like = ON");
    executeSql(handle, "CREATE TEMP TABLE IF NOT EXISTS erp_session(name TEXT PRIMARY KEY, value)");
    return installed;
}

} // namespace

void releaseDialect(sqlite3* handle)
{
    if (!registryAlive)
        return;
    auto found = registry().find(handle);
    if (found == registry().end() || --found->second->connections > 0)
        return;
    // Deleting a function is defining it again without callbacks.
    for (const auto& [name, arguments] : found->second->installedFunctions)
        sqlite3_create_function_v2(
            handle, name.constData(), arguments, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
    // Deleting the marker function runs forgetHandle(), which drops the state.
    const QByteArray marker = markerName();
    sqlite3_create_function_v2(
        handle, marker.constData(), 0, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
}

HandleState& dialectFor(sqlite3* handle)
{
    auto found = registry().find(handle);
    if (found != registry().end()) {
        HandleState& state = *found->second;
        // The copy that installed the dialect may have released it since.
        if (state.installedFunctions.empty() && !dialectInstalled(handle))
            state.installedFunctions = installDialect(handle);
        return state;
    }
    auto state = std::make_unique<HandleState>(handle);
    // A marker of this copy's own, so that this copy learns when the handle closes. SQLite
    // calls forgetHandle() also when the registration fails; the state is not in the registry
    // yet then, and stays owned here.
    const QByteArray marker = markerName();
    if (sqlite3_create_function_v2(handle, marker.constData(), 0, SQLITE_UTF8, state.get(), markerFunction,
            nullptr, nullptr, forgetHandle)
        != SQLITE_OK)
        throw serverErrorFor(handle);
    if (!dialectInstalled(handle))
        state->installedFunctions = installDialect(handle);
    HandleState& installed = *state;
    registry().emplace(handle, std::move(state));
    return installed;
}

SessionState loadSession(sqlite3* handle)
{
    SessionState loaded;
    if (SqliteStatementHandle read = prepareSqlite(handle, "SELECT name, value FROM temp.erp_session")) {
        while (sqlite3_step(read.get()) == SQLITE_ROW) {
            const QString name = columnText(read.get(), 0);
            const bool isNull = sqlite3_column_type(read.get(), 1) == SQLITE_NULL;
            if (name == u"USER")
                loaded.user = columnText(read.get(), 1);
            else if (name == u"COMPANY" && !isNull)
                loaded.company = sqlite3_column_double(read.get(), 1);
            else if (name == u"NLS")
                loaded.nlsParametersSet = sqlite3_column_int(read.get(), 1) != 0;
            else if (name == u"ROLE")
                loaded.enabledRole = columnText(read.get(), 1);
            else if (name == u"CLOCK_OFFSET")
                loaded.clockOffsetDays = sqlite3_column_double(read.get(), 1);
        }
    }
    // A database made without the server's objects has no settings: its clock is not shifted.
    if (SqliteStatementHandle read = prepareSqlite(
            handle, "SELECT value FROM main.erp_setting WHERE name = 'SERVER_CLOCK_OFFSET_DAYS'")) {
        if (sqlite3_step(read.get()) == SQLITE_ROW)
            loaded.databaseClockOffsetDays = sqlite3_column_double(read.get(), 0);
    }
    loaded.statementTime = loaded.serverNow();
    return loaded;
}

void saveSession(sqlite3* handle, const SessionState& session)
{
    const SqliteStatementHandle write = prepareSqliteOrRaise(
        handle, "INSERT OR REPLACE INTO temp.erp_session(name, value) VALUES (?1, ?2)");
    auto put = [&](const char* name, auto bindValue) {
        sqlite3_reset(write.get());
        sqlite3_bind_text(write.get(), 1, name, -1, SQLITE_STATIC);
        bindValue(write.get());
        if (sqlite3_step(write.get()) != SQLITE_DONE)
            throw serverErrorFor(handle);
    };
    const QByteArray user = session.user.toUtf8();
    const QByteArray role = session.enabledRole.toUtf8();
    put("USER",
        [&](sqlite3_stmt* s) { sqlite3_bind_text(s, 2, user.constData(), int(user.size()), SQLITE_STATIC); });
    put("COMPANY", [&](sqlite3_stmt* s) {
        if (session.company)
            sqlite3_bind_double(s, 2, *session.company);
        else
            sqlite3_bind_null(s, 2);
    });
    put("NLS", [&](sqlite3_stmt* s) { sqlite3_bind_int(s, 2, session.nlsParametersSet ? 1 : 0); });
    put("ROLE",
        [&](sqlite3_stmt* s) { sqlite3_bind_text(s, 2, role.constData(), int(role.size()), SQLITE_STATIC); });
    put("CLOCK_OFFSET", [&](sqlite3_stmt* s) { sqlite3_bind_double(s, 2, session.clockOffsetDays); });
}

void endTransaction(sqlite3* handle, const char* sql)
{
    if (std::strncmp(sql, "ROLLBACK", 8) != 0)
        return executeSql(handle, sql);
    struct ValueFree {
        void operator()(sqlite3_value* value) const { sqlite3_value_free(value); }
    };
    // Read inside the transaction, the rows hold the session as it is now, uncommitted changes
    // included. They are kept as SQLite values, so that names another copy of this library
    // stores survive too.
    std::vector<std::pair<QByteArray, std::unique_ptr<sqlite3_value, ValueFree>>> rows;
    if (SqliteStatementHandle read = prepareSqlite(handle, "SELECT name, value FROM temp.erp_session")) {
        while (sqlite3_step(read.get()) == SQLITE_ROW)
            rows.emplace_back(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(read.get(), 0))),
                sqlite3_value_dup(sqlite3_column_value(read.get(), 1)));
    }
    executeSql(handle, sql);
    if (rows.empty())
        return;
    const SqliteStatementHandle write = prepareSqliteOrRaise(
        handle, "INSERT OR REPLACE INTO temp.erp_session(name, value) VALUES (?1, ?2)");
    for (const auto& [name, value] : rows) {
        sqlite3_reset(write.get());
        sqlite3_bind_text(write.get(), 1, name.constData(), int(name.size()), SQLITE_STATIC);
        sqlite3_bind_value(write.get(), 2, value.get());
        if (sqlite3_step(write.get()) != SQLITE_DONE)
            throw serverErrorFor(handle);
    }
}

void endTransactionQuietly(sqlite3* handle, const char* sql) noexcept
{
    try {
        endTransaction(handle, sql);
    } catch (...) {
        // Nothing is left to undo with: the handle rolls back by itself when it closes.
    }
}

QSet<QString> HandleState::schemas() const
{
    QSet<QString> names = { QStringLiteral("KELVO"), QStringLiteral("KELVO_FIS"), QStringLiteral("KELVO_PEC"),
        QStringLiteral("KELVO_MAT"), QStringLiteral("KELVO_FIN"), QStringLiteral("KELVO_VEN"),
        QStringLiteral("KELVO_PCP") };
    for (const Routine& routine : routines())
        names.insert(routine.name.section(u'.', 0, 0));
    if (SqliteStatementHandle read = prepareSqlite(handle,
            "SELECT name FROM sqlite_master WHERE instr(name, '.') > 0 "
            "UNION SELECT name FROM sqlite_temp_master WHERE instr(name, '.') > 0")) {
        while (sqlite3_step(read.get()) == SQLITE_ROW)
            names.insert(columnText(read.get(), 0).section(u'.', 0, 0).toUpper());
    }
    return names;
}

std::shared_ptr<const Translation> HandleState::translation(const QString& sql)
{
    if (auto cached = translations.value(sql))
        return cached;
    auto translated = std::make_shared<const Translation>(SqlTranslator(schemas()).translate(sql));
    // Reports build their statements from a handful of texts; a program that writes a new
    // text for every call should not grow the cache without end.
    if (translations.size() > 1000)
        translations.clear();
    translations.insert(sql, translated);
    return translated;
}

} // namespace erpdb
