#pragma once

#include "backend/value.h"

#include <QString>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;

namespace erpdb {

class SessionState;

namespace schema {
class SqliteStatement;
}

// The queries that routines run from one place, each prepared once. A function called for every
// row of a query keeps them while that query runs, so that its own query is prepared once rather
// than once a row.
class RoutineStatements {
public:
    explicit RoutineStatements(sqlite3* handle);
    ~RoutineStatements();
    RoutineStatements(const RoutineStatements&) = delete;
    RoutineStatements& operator=(const RoutineStatements&) = delete;

    // SQL prepared on the handle, reset and without bindings.
    schema::SqliteStatement& prepared(const std::string& sql);

private:
    sqlite3* m_handle;
    std::unordered_map<std::string, std::unique_ptr<schema::SqliteStatement>> m_statements;
};

// What a stored routine sees of the session that calls it. A procedure's changes to the
// session are kept (its block stores them on the handle); a function, called from a query,
// works on a copy whose changes are dropped.
struct RoutineContext {
    sqlite3* handle;
    SessionState& session;
    RoutineStatements& statements;
};

// A stored routine of the ERP's packages, called from SQL by its full name
// ("KELVO.PKG_KELVO.GET_EMPRESA"), with or without parentheses when it takes no argument.
// A function returns a value and may appear in queries; a procedure is called from an
// anonymous block and returns nothing (its body returns a null Value).
// A body reports a failure by throwing ServerError (user-defined errors use ORA-20000..20999).
struct Routine {
    enum class Kind { Function, Procedure };
    QString name; // full name, upper case
    Kind kind;
    int minimumArguments;
    int maximumArguments;
    std::function<backend::Value(RoutineContext&, std::span<const backend::Value>)> body;
};

// Every stored routine of the embedded server, those of the session package and those that
// work on the ERP's data.
const std::vector<Routine>& routines();
// The routine of that full name (any case), or null.
const Routine* findRoutine(const QString& name);

// The routines that work on the ERP's data (error texts, accounting inconsistencies, purchase
// unit, settlement totals); routines() gathers them with the session package's.
std::vector<Routine> dataRoutines();

} // namespace erpdb
