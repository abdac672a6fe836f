#include "pgdb/server_schema.h"

#include "erpdb/erp_schema.h"
#include "erpdb/schema_ddl.h"
#include "pgdb/pg_result.h"
#include "pgdb/server_errors.h"
#include "pgdb/server_routines.h"

#include <QRegularExpression>

#include <libpq-fe.h>

#include <cctype>
#include <memory>
#include <regex>

namespace pgdb {

namespace {

const char* const erpSchemas[]
    = { "kelvo", "kelvo_fis", "kelvo_pec", "kelvo_mat", "kelvo_fin", "kelvo_ven", "kelvo_pcp" };

std::string lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// "KELVO_PEC.LOTE_ABATE" -> kelvo_pec.lote_abate: the module writes these names unquoted and in
// any case, and the server folds unquoted names to small letters.
std::string unquotedNames(const std::string& sql)
{
    static const std::regex quoted(R"re("(\w+)\.(\w+)")re");
    std::string out;
    auto last = sql.cbegin();
    for (auto found = std::sregex_iterator(sql.begin(), sql.end(), quoted); found != std::sregex_iterator();
         ++found) {
        out.append(last, (*found)[0].first);
        out += lower((*found)[1].str()) + "." + lower((*found)[2].str());
        last = (*found)[0].second;
    }
    out.append(last, sql.cend());
    return out;
}

// The declared types in the server's words. Measures are declared NUMBER REAL(p,s) so that the
// embedded file keeps them as doubles; here they are numeric like every NUMBER, which computes
// exactly in decimal: sums and ROUND of half cents may differ by a cent from the file's doubles.
// DATE keeps the ERP server's whole seconds; VARCHAR2 is the compatibility extension's, which
// counts characters and refuses longer text.
std::string serverTypes(std::string table)
{
    static const std::pair<std::regex, const char*> types[] = {
        { std::regex(R"(\bNUMBER REAL\(\d+,\d+\))"), "numeric" },
        { std::regex(R"(\bNUMBER\(\d+\))"), "numeric" },
        { std::regex(R"(\bNUMBER\b)"), "numeric" },
        { std::regex(R"(\bVARCHAR2\((\d+)\))"), "oracle.varchar2($1)" },
        { std::regex(R"(\bDATE\b)"), "timestamp(0)" },
        { std::regex(R"(\bBLOB\b)"), "bytea" },
    };
    for (const auto& [declared, server] : types)
        table = std::regex_replace(table, declared, server);
    return table;
}

std::string serverStatement(const std::string& definition)
{
    // An index lives in its table's schema and is named without one.
    static const std::regex indexName(R"re(^CREATE INDEX "\w+\.(\w+)")re");
    std::smatch index;
    if (std::regex_search(definition, index, indexName))
        return "CREATE INDEX " + lower(index[1]) + unquotedNames(index.suffix());
    if (definition.starts_with("CREATE TABLE"))
        return serverTypes(unquotedNames(definition));
    return unquotedNames(definition);
}

using Result = PgResult;

Result query(pg_conn* connection, const QByteArray& sql, const std::vector<QByteArray>& parameters = {})
{
    std::vector<const char*> values;
    for (const QByteArray& parameter : parameters)
        values.push_back(parameter.constData());
    Result result(PQexecParams(
        connection, sql.constData(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0));
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw serverErrorOf(errorReportOf(result.get(), connection));
    return result;
}

QByteArray literal(pg_conn* connection, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    std::unique_ptr<char, decltype(&PQfreemem)> escaped(
        PQescapeLiteral(connection, utf8.constData(), size_t(utf8.size())), &PQfreemem);
    if (!escaped)
        throw serverErrorOf(errorReportOf(nullptr, connection));
    return QByteArray(escaped.get());
}

QByteArray identifier(pg_conn* connection, const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    std::unique_ptr<char, decltype(&PQfreemem)> escaped(
        PQescapeIdentifier(connection, utf8.constData(), size_t(utf8.size())), &PQfreemem);
    if (!escaped)
        throw serverErrorOf(errorReportOf(nullptr, connection));
    return QByteArray(escaped.get());
}

// The settings the module's statements depend on, for every later session on the database and
// for this one: no JIT (it costs more than the reports' small queries gain), ISO dates as the
// client reads them, the plant's clock for LOCALTIMESTAMP, date arithmetic in days and orafce's
// functions after public, and text joined with null giving the text, as on the ERP's server
// ('a' || NULL is 'a').
void configureDatabase(pg_conn* connection, const QString& timeZone)
{
    const QByteArray zone = literal(connection, timeZone);
    const QByteArray settings[] = { "jit = off", "DateStyle = 'ISO'", "TimeZone = " + zone,
        QByteArray("search_path = ") + dateSearchPath, "orafce.varchar2_null_safe_concat = on" };
    const QByteArray database = identifier(connection, QString::fromUtf8(PQdb(connection)));
    for (const QByteArray& setting : settings) {
        executeOnServer(connection, "ALTER DATABASE " + database + " SET " + setting);
        executeOnServer(connection, "SET " + setting);
    }
}

// Each connection sees and deletes only the hand-over rows it wrote itself: two hosts handing over
// at the same time never read each other's. A row belongs to a random key that the connection
// draws the first time it needs one and keeps in a setting of its session, so that a later
// connection never inherits what an earlier one left, whatever role either has set (the server's
// activity view hides a session's start from a role other than its login). A key drawn in a
// transaction that is rolled back goes with the rows written under it.
const char* const sessionTable = R"(
CREATE FUNCTION kelvo.kelvo_session_key() RETURNS text LANGUAGE plpgsql VOLATILE
AS $$
DECLARE
    v_key text := current_setting('kelvo.sessao', true);
BEGIN
    IF coalesce(v_key, '') = '' THEN
        v_key := set_config('kelvo.sessao', gen_random_uuid()::text, false);
    END IF;
    RETURN v_key;
END
$$;
ALTER TABLE kelvo.kelvo_session ADD COLUMN sessao text NOT NULL DEFAULT kelvo.kelvo_session_key();
ALTER TABLE kelvo.kelvo_session ENABLE ROW LEVEL SECURITY;
ALTER TABLE kelvo.kelvo_session FORCE ROW LEVEL SECURITY;
CREATE POLICY kelvo_session_own ON kelvo.kelvo_session
    USING (sessao = (SELECT kelvo.kelvo_session_key()))
    WITH CHECK (sessao = (SELECT kelvo.kelvo_session_key()));
)";

void insertErrorTexts(pg_conn* connection)
{
    for (const erpdb::ErrorText& entry : erpdb::errorTexts())
        query(connection, "INSERT INTO kelvo.mensagem_erro (chave, mensagem) VALUES ($1, $2)",
            { entry.key.toUtf8(), entry.text.toUtf8() });
}

// The schema of the extension whose crypt() keeps the role passwords, created where missing.
QByteArray cryptoSchema(pg_conn* connection)
{
    executeOnServer(connection, "CREATE EXTENSION IF NOT EXISTS pgcrypto");
    const Result schema = query(connection,
        "SELECT n.nspname FROM pg_extension e JOIN pg_namespace n ON n.oid = e.extnamespace"
        " WHERE e.extname = 'pgcrypto'");
    return identifier(connection, QString::fromUtf8(PQgetvalue(schema.get(), 0, 0)));
}

bool roleExists(pg_conn* connection, const QString& role)
{
    return PQntuples(query(connection, "SELECT 1 FROM pg_roles WHERE rolname = $1", { role.toUtf8() }).get())
        > 0;
}

// KELVO_USER holds the privileges on the ERP's schemas; its password is kept as a salted hash
// that only kelvo.enable_role reads. Roles belong to the whole cluster: one made for another
// database is used as it is.
void createRoles(pg_conn* connection, const ServerInstallation& installation, const QByteArray& crypto)
{
    if (!roleExists(connection, QStringLiteral("kelvo_user")))
        executeOnServer(connection, "CREATE ROLE kelvo_user NOLOGIN");
    for (const char* const schema : erpSchemas) {
        const QByteArray name(schema);
        executeOnServer(connection,
            "GRANT USAGE ON SCHEMA " + name
                + " TO kelvo_user; GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA " + name
                + " TO kelvo_user");
    }
    executeOnServer(connection, "REVOKE ALL ON kelvo.role_password FROM PUBLIC, kelvo_user");
    if (!installation.rolePassword.isEmpty())
        query(connection,
            "INSERT INTO kelvo.role_password (role_name, hash) VALUES ('kelvo_user', " + crypto
                + ".crypt($1, " + crypto + ".gen_salt('bf', 8)))",
            { installation.rolePassword.toUtf8() });
    if (installation.user.isEmpty())
        return;
    const QString user = installation.user.trimmed().toLower();
    const QByteArray name = identifier(connection, user);
    const QByteArray password = literal(connection, installation.password);
    executeOnServer(connection,
        (roleExists(connection, user) ? "ALTER ROLE " : "CREATE ROLE ") + name + " LOGIN PASSWORD "
            + password);
    executeOnServer(connection, "GRANT kelvo_user TO " + name);
}

} // namespace

std::vector<std::string> serverSchemaStatements()
{
    std::vector<std::string> statements;
    for (const char* const schema : erpSchemas)
        statements.push_back(std::string("CREATE SCHEMA ") + schema);
    for (const std::string& definition : erpdb::schema::erpSchemaDefinitions())
        statements.push_back(serverStatement(definition));
    return statements;
}

QStringList erpTableNames()
{
    static const QRegularExpression table(QStringLiteral("^CREATE TABLE \"(\\w+\\.\\w+)\""));
    QStringList names;
    for (const std::string& definition : erpdb::schema::erpSchemaDefinitions()) {
        const QRegularExpressionMatch match = table.match(QString::fromStdString(definition));
        if (match.hasMatch())
            names << match.captured(1);
    }
    return names;
}

void refuseDatabaseWithErpSchemas(pg_conn* connection)
{
    QByteArrayList names;
    for (const char* const schema : erpSchemas)
        names << QByteArray(schema);
    const Result present = query(connection,
        "SELECT string_agg(nspname, ', ' ORDER BY nspname) FROM pg_namespace"
        " WHERE nspname = ANY (string_to_array($1, ','))",
        { names.join(',') });
    if (PQgetisnull(present.get(), 0, 0))
        return;
    throw backend::ServerError(20002,
        QStringLiteral("o banco %1 já contém os esquemas do ERP (%2); instale num banco vazio")
            .arg(QString::fromUtf8(PQdb(connection)), QString::fromUtf8(PQgetvalue(present.get(), 0, 0))));
}

QString serverTimeZone()
{
    // TZ may also name a file (":/etc/localtime"), which the server cannot read.
    static const QRegularExpression zoneName(QStringLiteral("^[A-Za-z][A-Za-z0-9_+-]*(/[A-Za-z0-9_+-]+)*$"));
    const QString zone = qEnvironmentVariable("TZ");
    return zoneName.match(zone).hasMatch() ? zone : QStringLiteral("America/Sao_Paulo");
}

void installServerSchema(pg_conn* connection, const ServerInstallation& installation)
{
    refuseDatabaseWithErpSchemas(connection);
    // What is already there is no news.
    executeOnServer(connection, "SET client_min_messages = warning");
    executeOnServer(connection, "CREATE EXTENSION IF NOT EXISTS orafce");
    configureDatabase(connection, installation.timeZone.isEmpty() ? serverTimeZone() : installation.timeZone);
    executeOnServer(connection, dateArithmeticStatements());
    for (const std::string& statement : serverSchemaStatements())
        executeOnServer(connection, QByteArray::fromStdString(statement));
    executeOnServer(connection, sessionTable);
    insertErrorTexts(connection);
    const QByteArray crypto = cryptoSchema(connection);
    for (const QByteArray& routine : serverRoutineStatements(crypto))
        executeOnServer(connection, routine);
    createRoles(connection, installation, crypto);
}

void executeOnServer(pg_conn* connection, const QByteArray& sql)
{
    const Result result(PQexec(connection, sql.constData()));
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw serverErrorOf(errorReportOf(result.get(), connection));
}

} // namespace pgdb
