/*
 * Runs the module's statements on an embedded database file and on a server, both filled with demo
 * rows from the same options, and requires the same outcome from the two. initTestCase() creates
 * both databases and one connection object for each; use() then gives one of them the alias
 * "Data_Base", the name under which the statements find their database. The first test fetches the
 * rows of each query from both sides, and the second runs an action that writes on each side and
 * fetches what it left. Both hand the two results to compareRows(), which checks columns, types,
 * the promised order and the rows themselves. The connections live through the whole run, so what
 * an action changes stays visible to the rows after it.
 */
#include "backend/date_time.h"
#include "data/U_Datamodule_Library.h"
#include "data/U_KELVO.h"
#include "db/database.h"
#include "db/query.h"
#include "erpdb/erp_schema.h"
#include "lookup/word_search_statement.h"
#include "pgdb/server_demo.h"
#include "reports/materia_prima/analytic_statement.h"
#include "reports/materia_prima/code_filters.h"
#include "reports/materia_prima/payment_term_bands.h"
#include "reports/materia_prima/synthetic_statements.h"
#include "server_database.h"
#include "test_registry.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The values also serve as indexes: Embedded is 0 and Server is 1 in m_logins, m_databases and the
// pairs of results.
enum class Backend { Embedded, Server };
constexpr Backend backends[] = { Backend::Embedded, Backend::Server };

// A bind by name; a QDate binds as a date, as the report's parameters do.
using Binds = QList<std::pair<QString, QVariant>>;

// How far two numbers of a column may lie apart. Every other number must be equal up to the last
// digits of a double (the file sums doubles, the server sums exact numbers and hands over their
// nearest double), amounts included: a cent could only differ where a settlement's share ends on a
// half cent that the two round to different sides before the sum (VALOR_TOTAL of Q_Abate and
// Q_ValorPorPrazo and what derives from it), and over these demo rows none does.
using Tolerances = QHash<QString, double>;

// Work of the module that writes, run on the database reached as "Data_Base".
using Action = std::function<void()>;

// A fetched row: each value as the client hands it to the module, dates as day numbers.
struct Row {
    // In the order of the columns, so the index that finds a name in Rows::names finds its value
    // here.
    QVariantList values;
};

// A whole result kept in memory. Names and types have one entry per column, filled even when no
// row was fetched.
struct Rows {
    QStringList names;
    QList<int> types;
    QList<Row> rows;
};

// Counts in days, with the time of day as a fraction, so a tolerance for a date column is given in
// days as well.
double dayNumberOf(const QVariant& value)
{
    return backend::toDayNumber(value.toDateTime());
}

// Brings a value to a form both sides share: dates and integers become doubles, other values stay
// as they are. A difference in the declared type is not hidden by this, because fetch() records
// the type of the field separately.
QVariant comparable(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return dayNumberOf(value);
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
        return value.toDouble();
    return value;
}

// Binds BINDS to QUERY on "Data_Base", the database the module's statements reach.
void prepare(db::Query& query, const QStringList& sql, const Binds& binds)
{
    // The alias and the text come before the binds, since the parameters are looked up by the
    // names they have in that text.
    query.setDatabaseName(u"Data_Base"_s);
    query.setSQL(sql);
    for (const auto& [name, value] : binds)
        query.ParamByName(name).setValue(value);
}

void execute(const QStringList& sql, const Binds& binds = {})
{
    db::Query query;
    prepare(query, sql, binds);
    query.ExecSQL();
}

// Reads the whole result before the query is destroyed, so the rows can still be compared after
// use() has moved "Data_Base" to the other side.
Rows fetch(const QStringList& sql, const Binds& binds)
{
    db::Query query;
    prepare(query, sql, binds);
    query.Open();
    Rows result;
    for (int column = 0; column < query.FieldCount(); ++column) {
        result.names << query.Fields(column).FieldName();
        result.types << int(query.Fields(column).DataType());
    }
    for (query.First(); !query.Eof(); query.Next()) {
        Row row;
        for (int column = 0; column < query.FieldCount(); ++column)
            row.values << comparable(query.Fields(column).AsVariant());
        result.rows << row;
    }
    return result;
}

// A row as text, numbers to 9 significant digits and the columns compared with a tolerance left
// out: two rows that compare equal sort next to each other.
QString sortKey(const Rows& rows, const Row& row, const Tolerances& tolerances)
{
    // The key serves to pair rows, not to judge them. With 9 digits, 0.30000000000000004 and 0.3
    // both become "0.3", so a difference in the last digits does not pull a pair apart.
    QStringList texts;
    for (int column = 0; column < row.values.size(); ++column) {
        const QVariant& value = row.values.at(column);
        // Such a column may differ between the two sides, so in the key it could place the same
        // row at different positions.
        if (tolerances.contains(rows.names.at(column)))
            continue;
        // The control character in front keeps a null apart from an empty text and from the word
        // "null".
        if (value.isNull())
            texts << u"\x01null"_s;
        else if (value.typeId() == QMetaType::Double)
            texts << QString::number(value.toDouble(), 'g', 9);
        else if (value.typeId() == QMetaType::QByteArray)
            texts << QString::fromLatin1(value.toByteArray().toHex());
        else
            texts << value.toString();
    }
    return texts.join(u'|');
}

// A null equals just another null, not 0 or an empty text. Two doubles may differ by the column's
// tolerance or by a billionth of the value, whichever is larger; other types must match exactly.
bool sameValue(const QVariant& embedded, const QVariant& server, double tolerance)
{
    if (embedded.isNull() || server.isNull())
        return embedded.isNull() && server.isNull();
    if (embedded.typeId() == QMetaType::Double && server.typeId() == QMetaType::Double) {
        const double a = embedded.toDouble();
        const double b = server.toDouble();
        // The inner maximum keeps the margin from shrinking to nothing near zero. For 250000.00
        // the margin is 0.00025, so a difference of one cent is still found.
        return std::abs(a - b) <= std::max(tolerance, 1e-9 * std::max(1.0, std::abs(a)));
    }
    return embedded == server;
}

// One row as "NAME=value, NAME=value" for the failure messages, so the differing column can be
// seen next to its neighbours.
QString describe(const Rows& rows, const Row& row)
{
    QStringList texts;
    for (int column = 0; column < row.values.size(); ++column)
        texts << rows.names.at(column) + u'=' + row.values.at(column).toString();
    return texts.join(u", "_s);
}

// Compares the two fetches: the same columns of the same types, the rows of ORDER_KEYS in the
// same order, and the same rows as multisets (rows whose keys tie may come in any order).
void compareRows(
    const Rows& embedded, const Rows& server, const QStringList& orderKeys, const Tolerances& tolerances)
{
    // These three checks end the function when they fail, which is what lets the loops below use
    // one side's row and column indexes on the other.
    QCOMPARE(server.names, embedded.names);
    QCOMPARE(server.types, embedded.types);
    QCOMPARE(server.rows.size(), embedded.rows.size());

    QList<int> keyColumns;
    for (const QString& key : orderKeys) {
        // A misspelled key fails here with its name; otherwise indexOf() would give -1 and the
        // loop below would read outside the row.
        QVERIFY2(embedded.names.contains(key), qPrintable(key));
        keyColumns << int(embedded.names.indexOf(key));
    }
    // First pass, in the order fetched: just the key columns are compared, so rows with equal keys
    // may be swapped without failing.
    for (qsizetype at = 0; at < embedded.rows.size(); ++at) {
        for (const int column : std::as_const(keyColumns))
            QVERIFY2(sameValue(embedded.rows.at(at).values.at(column), server.rows.at(at).values.at(column),
                         tolerances.value(embedded.names.at(column))),
                qPrintable(u"row %1 out of order: %2 / %3"_s.arg(at).arg(
                    describe(embedded, embedded.rows.at(at)), describe(server, server.rows.at(at)))));
    }

    // Second pass: sorting both sides by the same key pairs the rows regardless of the order they
    // came in. Rows with the same key keep the order they were fetched in.
    const auto sorted = [&](const Rows& rows) {
        QList<std::pair<QString, Row>> keyed;
        for (const Row& row : rows.rows)
            keyed.append({ sortKey(rows, row, tolerances), row });
        std::stable_sort(
            keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        return keyed;
    };
    const auto left = sorted(embedded);
    const auto right = sorted(server);
    // Compares all columns of the pairs, with their tolerances, so here a column that was left out
    // of the sort key is checked too.
    for (qsizetype at = 0; at < left.size(); ++at) {
        const Row& a = left.at(at).second;
        const Row& b = right.at(at).second;
        for (int column = 0; column < a.values.size(); ++column)
            QVERIFY2(sameValue(a.values.at(column), b.values.at(column),
                         tolerances.value(embedded.names.at(column))),
                qPrintable(u"%1 differs:\n  file:   %2\n  server: %3"_s.arg(
                    embedded.names.at(column), describe(embedded, a), describe(server, b))));
    }
}

// Gives a statement the form setSQL() takes, one list entry per line.
QStringList lines(const char* sql)
{
    return QString::fromUtf8(sql).split(u'\n');
}

// A code filter's lookup dialog after a search for WORD in COLUMN, ordered by the code.
QStringList searched(const reports::CodeFilterSource& filter, const QString& column, const QString& word)
{
    // The filter's own rows become the inner part of an outer SELECT with the ordering line, and
    // the condition is then put into its WHERE line. The column is compared in upper case, so the
    // word must be too: "a" is searched as "A".
    QStringList statement
        = lookup::outerStatement(QString::fromUtf8(filter.rows), lookup::orderByLine(u"Código"_s));
    lookup::setWhereLine(statement,
        u"WHERE "_s + lookup::columnExpression(column, lookup::LetterCase::Upper) + u' '
            + lookup::comparisonPart(u"Contendo"_s, word.toUpper()));
    return statement;
}

// The ERP's login on the demo databases: the same rows, each database with its own passwords.
struct Login {
    erpdb::DemoCredentials credentials;
    // The file's path for the embedded database and the connection URI for the server; both are
    // passed on as SERVER NAME.
    QString serverName;
};

// The two full months the reports are run on. The end date is also the last month of the demo
// data, so the period lies within the generated rows.
const QDate periodStart(2026, 5, 1);
const QDate periodEnd(2026, 6, 30);

// The three parameters shared by the report statements. The rows labelled "every company" pass 0
// as the company.
Binds period(double company, QDate from = periodStart, QDate to = periodEnd)
{
    return { { u"CODIGO_EMPRESA"_s, company }, { u"DATA_INICIAL"_s, from }, { u"DATA_FINAL"_s, to } };
}

// The period's binds followed by the analytic report's filters. The row labelled "everything"
// passes 0 for the codes and "E" for the state.
Binds analyticFilters(double company, double supplier, double species, double city, const QString& state,
    double product, QDate from = periodStart, QDate to = periodEnd)
{
    return period(company, from, to)
        + Binds { { u"CODIGO_FORNECEDOR"_s, supplier }, { u"ID_ESPECIE_GADO"_s, species },
              { u"CIDADE"_s, city }, { u"UF"_s, state }, { u"CODIGO_PRODUTO"_s, product } };
}

// The two clocks are read a moment apart.
const Tolerances clockReading { { u"Data"_s, 60.0 / 86400.0 } };

const char* const bandTable = "KELVO_PEC.PARAM_REPORTING_MATERIAPRIMA";

} // namespace

// Lets the test tables hold these types in their columns. It has to stand at global scope, so it
// follows the unnamed namespace that defines them.
Q_DECLARE_METATYPE(Binds)
Q_DECLARE_METATYPE(Tolerances)
Q_DECLARE_METATYPE(Action)

// Every statement the module sends, on the embedded file and on a server holding the same demo
// rows: each must give the module the same rows, and each that writes must leave the same rows.
class TestBackendRows : public QObject {
    Q_OBJECT
private slots:
    // Creates the two databases from one set of options, so their rows match, and prepares a
    // connection object for each under an alias of its own. No test can run without the server, so
    // its absence is a failure here.
    void initTestCase()
    {
        QVERIFY2(!testsupport::serverUri().isEmpty(), "the tests' server cluster is not running");
        erpdb::DemoOptions options;
        options.scale = 1;
        options.seed = 7;
        options.lastMonth = periodEnd;
        const QString file = m_folder.filePath(u"demo.db"_s);
        // The login pairs the credentials returned by the creation with the place to connect to;
        // the passwords of one database are not those of the other.
        m_logins[0] = { erpdb::createDemoDatabase(file, options), file };
        // Must exist before the next statement, which fills it and takes its URI.
        m_serverDatabase = std::make_unique<testsupport::ServerDatabase>();
        m_logins[1] = { pgdb::createServerDemoDatabase(m_serverDatabase->uri(), { options, false, {} }),
            m_serverDatabase->uri() };

        for (const Backend backend : backends) {
            const Login& login = m_logins[int(backend)];
            auto& database = m_databases[int(backend)];
            database = std::make_unique<db::Database>();
            database->setDatabaseName(aliasOf(backend));
            database->setParams(
                { u"SERVER NAME="_s + login.serverName, u"USER NAME="_s + login.credentials.user,
                    u"PASSWORD="_s + login.credentials.password, u"DEFAULT COMPANY=1"_s });
            // Copied so that the callback can hold it by value: the callback is run when the
            // connection opens, after this loop's variables are gone.
            const QString rolePassword = login.credentials.rolePassword;
            database->setAfterConnect(
                [rolePassword](db::Database& opened) { data::startErpSession(opened, rolePassword); });
        }
    }

    void cleanupTestCase()
    {
        // The connections go before the server database they are connected to.
        for (auto& database : m_databases)
            database.reset();
        m_serverDatabase.reset();
    }

    // Each row is a statement, its binds, the columns whose order it promises and the tolerances
    // of its columns. Without order keys the rows are compared as a set with repetitions, and
    // their order is not checked.
    void shouldGiveTheSameRows_data()
    {
        QTest::addColumn<QStringList>("sql");
        QTest::addColumn<Binds>("binds");
        QTest::addColumn<QStringList>("orderKeys");
        QTest::addColumn<Tolerances>("tolerances");

        const QStringList none;
        // Fills in what most rows leave out: no binds, no order keys, no tolerances.
        const auto row = [](const char* name, const QStringList& sql, const Binds& binds = {},
                             const QStringList& orderKeys = {}, const Tolerances& tolerances = {}) {
            QTest::newRow(name) << sql << binds << orderKeys << tolerances;
        };

        // The synthetic report.
        row("Q_Relatorio, every company", reports::Q_RelatorioSQL(), period(0));
        row("Q_Relatorio, one company", reports::Q_RelatorioSQL(), period(1));
        // Listed as in the statement's ordering; a change there has to be made here too, or the
        // first pass of compareRows() checks the wrong columns.
        const QStringList abateOrder { u"SEXO"_s, u"ID_GRUPO_ESPECIE"_s, u"DESCRICAO_GRUPO_ESPECIE"_s,
            u"ID_GENERO"_s, u"DESCRICAO_GENERO"_s };
        row("Q_Abate, every company", reports::Q_AbateSQL(), period(0), abateOrder);
        // Dates inside one month, so the statement has to cut by day and not by month.
        row("Q_Abate, one company, part of a month", reports::Q_AbateSQL(),
            period(1, QDate(2026, 6, 10), QDate(2026, 6, 20)), abateOrder);
        row("Q_Compras, every company", reports::Q_ComprasSQL(), period(0));
        row("Q_Compras, one company, part of a month", reports::Q_ComprasSQL(),
            period(1, QDate(2026, 6, 10), QDate(2026, 6, 20)));
        row("Q_ValorPorPrazo, every company", reports::Q_ValorPorPrazoSQL(), period(0), { u"PRAZO_MEDIO"_s });
        row("Q_ValorPorPrazo, one company, part of a month", reports::Q_ValorPorPrazoSQL(),
            period(1, QDate(2026, 6, 10), QDate(2026, 6, 20)), { u"PRAZO_MEDIO"_s });
        row("Q_ResumoPorPrazoPagamento", reports::Q_ResumoPorPrazoPagamentoSQL());

        // The analytic report.
        const QStringList analyticOrder { u"SEXO"_s, u"DATA"_s, u"NOME_FORNECEDOR"_s, u"DESCRICAO_PRODUTO"_s,
            u"NOTA"_s };
        row("Q_Analitico, everything", reports::Q_AnaliticoSQL(), analyticFilters(0, 0, 0, 0, u"E"_s, 0),
            analyticOrder);
        // The state is given as "sp" to check that both sides treat its letter case alike.
        row("Q_Analitico, one company and state in lower case", reports::Q_AnaliticoSQL(),
            analyticFilters(1, 0, 0, 0, u"sp"_s, 0), analyticOrder);
        row("Q_Analitico, one species, part of a month", reports::Q_AnaliticoSQL(),
            analyticFilters(0, 0, 1, 0, u"E"_s, 0, QDate(2026, 6, 10), QDate(2026, 6, 20)), analyticOrder);
        row("Q_Analitico, one product", reports::Q_AnaliticoSQL(), analyticFilters(0, 0, 0, 0, u"E"_s, 102),
            analyticOrder);

        // The window's choices and lookups.
        row("companies", reports::companyListSQL(), {}, { u"Código"_s });
        row("states",
            { u"SELECT 0 AS ORDEM, '<Todos>' AS UF FROM DUAL"_s, u"UNION"_s,
                u"SELECT DISTINCT 1, UF FROM KELVO_MAT.ESTADO"_s, u" ORDER BY 1, 2"_s },
            {}, { u"ORDEM"_s, u"UF"_s });
        row("suppliers", lines(reports::fornecedorFilter.rows), {}, { u"Razão Social"_s });
        row("species", lines(reports::especieFilter.rows), {}, { u"Descrição"_s });
        // No order keys: the two sides may return the cities in different orders.
        row("cities, unordered", lines(reports::municipioFilter.rows));
        row("products", lines(reports::produtoFilter.rows), {}, { u"Descrição"_s });
        row("suppliers searched by a word", searched(reports::fornecedorFilter, u"Razão Social"_s, u"a"_s),
            {}, { u"Código"_s });
        row("cities searched by a word", searched(reports::municipioFilter, u"Município"_s, u"o"_s), {},
            { u"Código"_s });
        // Builds the statement that finds the name for a typed code, from the filter's own table
        // and column names, as in "SELECT name FROM table WHERE key = :1". The code is bound as
        // text, so both sides must compare it with the key column alike.
        const auto nameOf = [&](const char* name, const reports::CodeFilterSource& filter, const char* key) {
            row(name,
                { u"SELECT %1 FROM %2 WHERE %3 = :1"_s.arg(QString::fromUtf8(filter.nameColumn),
                    QString::fromUtf8(filter.table), QString::fromUtf8(filter.keyColumn)) },
                { { u"1"_s, QString::fromUtf8(key) } });
        };
        nameOf("a supplier's name", reports::fornecedorFilter, "1");
        nameOf("a species' name", reports::especieFilter, "1");
        nameOf("a city's name", reports::municipioFilter, "1");
        nameOf("a product's name", reports::produtoFilter, "102");

        // The session and the company.
        row("the server's clock", { u"select SYSDATE \"Data\" from DUAL"_s }, {}, none, clockReading);
        row("the session's company", { u"select KELVO.PKG_KELVO.Get_Empresa EMPRESA from dual"_s });
        row("a company's name",
            { u"select RAZAO_SOCIAL NOME from KELVO_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"_s },
            { { u"empresa"_s, 1.0 } });
        row("the company's logo",
            { u"SELECT LOGOTIPO FROM KELVO_FIS.EMPRESA"_s,
                u" WHERE CODIGO_EMPRESA = KELVO.PKG_KELVO.GET_EMPRESA"_s });
        // Sends a database error message through the server-side function that turns it into text
        // for the user; the three rows cover a code, an application error with a second line, and
        // an unknown code.
        const auto errorText = [&](const char* name, const QString& message) {
            row(name, { u"select kelvo.pkg_erro.mensagem_erro(:1) mensagem from dual"_s },
                { { u"1"_s, message } });
        };
        errorText("error text of a code", u"ORA-00001: unique constraint (KELVO_PEC.PK_X) violated"_s);
        errorText(
            "error text of an application error", u"ORA-20001: Lote já fechado.\nORA-06512: at line 1"_s);
        errorText("error text of an unknown code", u"ORA-99999: something else"_s);
    }

    // Fetches from both sides before comparing, so a failure message can show the row of each.
    void shouldGiveTheSameRows()
    {
        QFETCH(QStringList, sql);
        QFETCH(Binds, binds);
        QFETCH(QStringList, orderKeys);
        QFETCH(Tolerances, tolerances);
        Rows fetched[2];
        for (const Backend backend : backends) {
            use(backend);
            fetched[int(backend)] = fetch(sql, binds);
        }
        // Two empty results would be equal and prove nothing, so the demo rows must give each
        // statement something to return.
        QVERIFY(!fetched[0].rows.isEmpty());
        compareRows(fetched[0], fetched[1], orderKeys, tolerances);
    }

    // Each row is an action that writes and a query for what it left behind. The rows run in this
    // order on the same two connections, so an action starts from the state the previous one left.
    void shouldLeaveTheSameRows_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<QStringList>("leftBehind");
        QTest::addColumn<QStringList>("orderKeys");

        const QStringList bands { u"SELECT DESCRICAO, VALOR_INICIAL, VALOR_FINAL FROM "_s
            + QString::fromUtf8(bandTable) + u" ORDER BY VALOR_INICIAL"_s };
        // Empties the table first, so that open() finds no bands and has to store the default
        // ones; the query then reads those back.
        QTest::newRow("default bands into an empty table") << Action([] {
            execute({ u"DELETE "_s + QString::fromUtf8(bandTable) });
            reports::PaymentTermBands store(nullptr);
            store.open();
        }) << bands << QStringList { u"VALOR_INICIAL"_s };
        // Edits the grid as a user would: the last band is deleted and one from 29 to 120.5 is
        // added. Post() completes the new row in the grid's dataset before GravarParametrosPrazo()
        // stores the bands. The half checks that a fraction survives on both sides.
        QTest::newRow("bands stored from the grid") << Action([] {
            reports::PaymentTermBands store(nullptr);
            store.open();
            db::Query& grid = store.Q_PrazoPagamento();
            grid.Last();
            grid.Delete();
            grid.Append();
            grid.FieldByName(u"DESCRICAO").setAsString(u"Acima de 29 Dias"_s);
            grid.FieldByName(u"VALOR_INICIAL").setAsFloat(29);
            grid.FieldByName(u"VALOR_FINAL").setAsFloat(120.5);
            grid.Post();
            store.GravarParametrosPrazo();
        }) << bands << QStringList { u"VALOR_INICIAL"_s };

        // Puts in one row named "*BDE*LANGUAGE" with the value 2, which must come back as
        // "LANGUAGE=2" and a line end. The query counts the matching rows left; a COUNT returns a
        // row even when it is 0, so the check for an empty result still holds.
        QTest::newRow("hand-over rows read and deleted") << Action([] {
            // As the host leaves them.
            execute(
                { u"insert into kelvo.kelvo_session (name, c_value, n_value) values (:name, :value, :n)"_s },
                { { u"name"_s, u"*BDE*LANGUAGE"_s }, { u"value"_s, u"2"_s }, { u"n"_s, 1.0 } });
            // A failure here leaves just this lambda; the test notices it through
            // currentTestFailed().
            QCOMPARE(GetParametrosSessao(), u"LANGUAGE=2\r\n"_s);
        }) << QStringList { u"select COUNT(*) LEFT_ROWS from kelvo.kelvo_session where name like '*BDE*%'"_s }
                                                         << QStringList();

        const QStringList inconsistencies { u"SELECT T.*, SUBSTR(T.DESCRICAO_ERRO, 1, 250) DESCRICAO"_s,
            u"  FROM KELVO_FIS.INCONSISTENCIA_CONTABILIZACAO T"_s, u" ORDER BY T.DATA, T.ESPECIE"_s };
        // Runs a procedure inside a PL/SQL block, so the server side has to accept that form as
        // well as plain statements.
        QTest::newRow("accounting inconsistencies recorded") << Action([] {
            execute({ u"BEGIN"_s, u"  KELVO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;"_s,
                u"END;"_s });
        }) << inconsistencies << QStringList { u"DATA"_s, u"ESPECIE"_s };
        // Clears the records in the same way, then counts the rows of another table by their
        // PENDENTE value, where the effect of the procedure shows.
        QTest::newRow("accounting inconsistencies cleared")
            << Action([] {
                   execute({ u"BEGIN"_s, u"  KELVO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;"_s,
                       u"  DELETE KELVO_FIS.INCONSISTENCIA_CONTABILIZACAO;"_s, u"END;"_s });
               })
            << QStringList { u"SELECT PENDENTE, COUNT(*) N FROM KELVO_FIS.CONTABILIZACAO_ONLINE_ERRO"_s,
                   u" GROUP BY PENDENTE"_s }
            << QStringList();

        const QStringList company { u"select KELVO.PKG_KELVO.Get_Empresa EMPRESA from dual"_s };
        // Changes the company kept in the session and reads it back on the same connection; a new
        // connection in between would lose the change.
        const auto setCompany = [&](const char* name, double code) {
            QTest::newRow(name) << Action([code] {
                execute(
                    { u"BEGIN KELVO.PKG_KELVO.SET_EMPRESA(:empresa); END;"_s }, { { u"empresa"_s, code } });
            }) << company << QStringList();
        };
        setCompany("the session's company changed", 2);
        // Returns both sessions to company 1, the one they were configured with, so the change
        // does not outlast these rows.
        setCompany("the session's company back", 1);
    }

    // Runs the action and then the query on one side before going on to the other, so each side's
    // result reflects its own writes.
    void shouldLeaveTheSameRows()
    {
        QFETCH(Action, action);
        QFETCH(QStringList, leftBehind);
        QFETCH(QStringList, orderKeys);
        Rows left[2];
        for (const Backend backend : backends) {
            use(backend);
            // Caught here so that the failure says which of the two databases refused the action.
            try {
                action();
            } catch (const std::exception& error) {
                QFAIL(qPrintable(aliasOf(backend) + u": "_s + QString::fromUtf8(error.what())));
            }
            // A check that failed inside the action does not end this function, so it is looked up
            // here before the result is fetched.
            if (QTest::currentTestFailed())
                return;
            left[int(backend)] = fetch(leftBehind, {});
        }
        QVERIFY(!left[0].rows.isEmpty());
        compareRows(left[0], left[1], orderKeys, {});
    }

private:
    static QString aliasOf(Backend backend)
    {
        // The name a database bears while it is not in use as "Data_Base".
        return backend == Backend::Embedded ? u"Embedded"_s : u"Server"_s;
    }

    // Makes BACKEND's database the one the module's statements reach, "Data_Base".
    void use(Backend backend)
    {
        // The other database gives up the shared alias first, so at no moment do two databases
        // answer to "Data_Base".
        for (const Backend other : backends) {
            if (other != backend)
                m_databases[int(other)]->setDatabaseName(aliasOf(other));
        }
        m_databases[int(backend)]->setDatabaseName(u"Data_Base"_s);
    }

    // Declared first and so destroyed last, after the connection to the database file it holds.
    QTemporaryDir m_folder;
    std::unique_ptr<testsupport::ServerDatabase> m_serverDatabase;
    Login m_logins[2];
    std::unique_ptr<db::Database> m_databases[2];
};

MP_TEST(TestBackendRows)
#include "tst_backend_rows.moc"
