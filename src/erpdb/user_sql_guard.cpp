#include "erpdb/user_sql_guard.h"

#include "erpdb/routines.h"
#include "erpdb/sqlite_errors.h"
#include "erpdb/sqlite_statement.h"

#include <sqlite3.h>

#include <cstring>

namespace erpdb {

namespace {

bool startsWith(const char* name, const char* prefix)
{
    return name && sqlite3_strnicmp(name, prefix, int(std::strlen(prefix))) == 0;
}

bool isNamed(const char* name, const char* expected)
{
    return name && sqlite3_stricmp(name, expected) == 0;
}

bool isOneOf(const char* name, std::initializer_list<const char*> names)
{
    for (const char* candidate : names) {
        if (isNamed(name, candidate))
            return true;
    }
    return false;
}

bool isCatalogueWrite(int action, const char* table)
{
    return (action == SQLITE_INSERT || action == SQLITE_UPDATE || action == SQLITE_DELETE)
        && (isNamed(table, "sqlite_master") || isNamed(table, "sqlite_schema"));
}

bool isDefinition(int action)
{
    switch (action) {
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_ALTER_TABLE:
        return true;
    default:
        return false;
    }
}

// The object an action works on: the second name for the actions that name an index or trigger
// first and its table second.
const char* objectOf(int action, const char* first, const char* second)
{
    switch (action) {
    case SQLITE_CREATE_INDEX:
    case SQLITE_DROP_INDEX:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_ALTER_TABLE:
        return second;
    default:
        return first;
    }
}

bool changesTable(int action)
{
    switch (action) {
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
    case SQLITE_DROP_TABLE:
    case SQLITE_ALTER_TABLE:
    case SQLITE_CREATE_INDEX:
    case SQLITE_DROP_INDEX:
    case SQLITE_CREATE_TRIGGER:
        return true;
    default:
        return false;
    }
}

// SQLite's own tables (its catalogue, statistics, statements) and its table-valued functions.
bool isSqliteTable(const char* name)
{
    return startsWith(name, "sqlite_") || startsWith(name, "pragma_")
        || isOneOf(name, { "dbstat", "json_each", "json_tree", "generate_series" });
}

// The functions of the server's dialect: the layer's own, the packaged routines, and SQLite's
// functions that the server has under the same name and meaning (or that the dialect's
// translation calls).
bool isDialectFunction(const char* name)
{
    if (startsWith(name, "erp_"))
        return true;
    if (std::strstr(name, "__")) {
        QString routine = QString::fromUtf8(name);
        routine.replace(QStringLiteral("__"), QStringLiteral("."));
        return findRoutine(routine) != nullptr;
    }
    return isOneOf(name,
        { "abs", "avg", "coalesce", "count", "max", "min", "sum", "nullif", "ifnull", "instr", "like",
            "round", "sign", "power", "sqrt", "exp", "ln", "log", "sin", "cos", "tan", "asin", "acos", "atan",
            "atan2", "sinh", "cosh", "tanh", "row_number", "rank", "dense_rank", "ntile", "lag", "lead",
            "first_value", "last_value", "nth_value", "cume_dist", "percent_rank" });
}

// The functions a definition may call: those of the checks that the dialect gives a table's
// typed columns, and those that SQLite's own statements call while they keep the catalogue
// (its internal ones cannot be called by a statement at all).
bool isDefinitionFunction(const char* name)
{
    return startsWith(name, "sqlite_rename_")
        || isOneOf(name, { "typeof", "length", "sqlite_drop_column", "printf", "substr", "like", "glob" });
}

// Reads CREATE [TEMP] TABLE|VIEW [IF NOT EXISTS] name [(columns)] AS query as SQLite takes it.
class DefinitionReader {
public:
    explicit DefinitionReader(const QString& sql)
        : m_text(sql)
    {
    }

    // The query of a view or of a table made from one; none for a table defined by its columns.
    // VIEW tells whether a view is defined.
    std::optional<QString> query(bool& view)
    {
        view = false;
        if (!keyword(u"CREATE"))
            return std::nullopt;
        if (!keyword(u"TEMP"))
            keyword(u"TEMPORARY");
        view = keyword(u"VIEW");
        if (!view && !keyword(u"TABLE"))
            return std::nullopt;
        if (keyword(u"IF") && !(keyword(u"NOT") && keyword(u"EXISTS")))
            return std::nullopt;
        if (!name())
            return std::nullopt;
        if (view)
            parenthesized();
        if (!keyword(u"AS"))
            return std::nullopt;
        return m_text.mid(m_at);
    }

private:
    bool atEnd() const { return m_at >= m_text.size(); }
    QChar current() const { return atEnd() ? QChar() : m_text[m_at]; }
    static bool isWordCharacter(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

    void skipBlanks()
    {
        while (!atEnd()) {
            if (current().isSpace()) {
                ++m_at;
            } else if (m_text.mid(m_at, 2) == u"--") {
                while (!atEnd() && current() != u'\n')
                    ++m_at;
            } else if (m_text.mid(m_at, 2) == u"/*") {
                const qsizetype end = m_text.indexOf(QStringLiteral("*/"), m_at + 2);
                m_at = end < 0 ? m_text.size() : end + 2;
            } else {
                return;
            }
        }
    }

    bool keyword(QStringView word)
    {
        skipBlanks();
        if (QStringView(m_text).mid(m_at, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        const qsizetype after = m_at + word.size();
        if (after < m_text.size() && isWordCharacter(m_text[after]))
            return false;
        m_at = after;
        return true;
    }

    // Steps over a quoted text or name that starts here; false when none starts here.
    bool quoted()
    {
        const QChar open = current();
        const QChar close = open == u'[' ? QChar(u']') : open;
        if (open != u'"' && open != u'\'' && open != u'`' && open != u'[')
            return false;
        for (++m_at; !atEnd(); ++m_at) {
            if (current() != close)
                continue;
            // A doubled quote stands for one inside the text.
            if (close != u']' && m_at + 1 < m_text.size() && m_text[m_at + 1] == close) {
                ++m_at;
                continue;
            }
            ++m_at;
            return true;
        }
        return false;
    }

    bool namePart()
    {
        skipBlanks();
        if (current() == u'\'')
            return false;
        if (quoted())
            return true;
        const qsizetype start = m_at;
        while (!atEnd() && isWordCharacter(current()))
            ++m_at;
        return m_at > start;
    }

    bool name()
    {
        if (!namePart())
            return false;
        skipBlanks();
        if (current() != u'.')
            return true;
        ++m_at;
        return namePart();
    }

    void parenthesized()
    {
        skipBlanks();
        if (current() != u'(')
            return;
        int depth = 0;
        while (!atEnd()) {
            if (quoted())
                continue;
            if (current() == u'(')
                ++depth;
            else if (current() == u')' && --depth == 0) {
                ++m_at;
                return;
            }
            ++m_at;
        }
    }

    QString m_text;
    qsizetype m_at = 0;
};

} // namespace

UserSqlGuard::UserSqlGuard(sqlite3* handle)
    : m_handle(handle)
{
    sqlite3_set_authorizer(m_handle, &UserSqlGuard::authorize, this);
}

UserSqlGuard::~UserSqlGuard()
{
    sqlite3_set_authorizer(m_handle, nullptr, nullptr);
}

void UserSqlGuard::refuseUncheckedStatement(const QString& sql)
{
    const QStringView text = QStringView(sql).trimmed();
    if (text.startsWith(u"VACUUM", Qt::CaseInsensitive) && (text.size() == 6 || !text[6].isLetterOrNumber()))
        throw backend::ServerError(900, QStringLiteral("invalid SQL statement"));
}

void UserSqlGuard::checkDefinedQuery(const QString& sql)
{
    if (!m_definesQuery)
        return;
    bool view = false;
    const std::optional<QString> query = DefinitionReader(sql).query(view);
    if (!query) {
        if (view)
            throw backend::ServerError(900, QStringLiteral("invalid SQL statement"));
        return;
    }
    // The query alone, as its author would run it: nothing of the definition is allowed to it.
    m_refusal.reset();
    m_definesSchema = false;
    m_definesQuery = false;
    const QByteArray text = query->toUtf8();
    if (!prepareSqlite(m_handle, text.constData(), int(text.size()))) {
        if (m_refusal)
            throw *m_refusal;
        throw serverErrorFor(m_handle);
    }
}

int UserSqlGuard::refuse(int code, const QString& text)
{
    if (!m_refusal)
        m_refusal.emplace(code, text);
    return SQLITE_DENY;
}

int UserSqlGuard::authorize(
    void* guard, int action, const char* first, const char* second, const char* database, const char*)
{
    auto& self = *static_cast<UserSqlGuard*>(guard);
    switch (action) {
    case SQLITE_PRAGMA:
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_VTABLE:
        return self.refuse(900, QStringLiteral("invalid SQL statement"));
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_TEMP_TRIGGER:
    case SQLITE_DROP_TEMP_VIEW:
        return self.refuse(942, QStringLiteral("table or view does not exist"));
    case SQLITE_FUNCTION:
        return self.authorizeFunction(second);
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    default:
        return self.authorizeObject(action, first, second, database);
    }
}

int UserSqlGuard::authorizeFunction(const char* name)
{
    if (isDialectFunction(name) || (m_definesSchema && isDefinitionFunction(name)))
        return SQLITE_OK;
    return refuse(904, QStringLiteral("\"%1\": invalid identifier").arg(QString::fromUtf8(name).toUpper()));
}

int UserSqlGuard::authorizeObject(int action, const char* first, const char* second, const char* database)
{
    const char* object = objectOf(action, first, second);
    if (isSqliteTable(object)) {
        // SQLite keeps its catalogues itself when a definition runs: it writes the main one
        // (which it never lets a user write) and, after the definition, reads and writes them
        // and its other tables, the TEMP database's included.
        if (isCatalogueWrite(action, object) || m_definesSchema)
            return SQLITE_OK;
        return refuse(942, QStringLiteral("table or view does not exist"));
    }
    if ((database && std::strcmp(database, "main") != 0) || startsWith(object, "erp_"))
        return refuse(942, QStringLiteral("table or view does not exist"));
    // DUAL is the server's: everyone reads its one row, nobody changes it.
    if (isNamed(object, "DUAL") && changesTable(action))
        return refuse(1031, QStringLiteral("insufficient privileges"));
    // A trigger would run its statements later inside the layer's own, past this guard.
    if (action == SQLITE_CREATE_TRIGGER)
        return refuse(1031, QStringLiteral("insufficient privileges"));
    m_definesQuery = m_definesQuery || action == SQLITE_CREATE_TABLE || action == SQLITE_CREATE_VIEW;
    m_definesSchema = m_definesSchema || isDefinition(action);
    return SQLITE_OK;
}

} // namespace erpdb
