/*
 * Builds the ERP schema both on a fresh PostgreSQL database and in an embedded database file, then
 * runs matching statements on the two and compares their answers. The set-up installs the schema,
 * logs in as the ERP user and loads the same fixture rows on both sides. Many checks share these
 * two connections, so rows and session state left by one are still there for the next; those that
 * need a session to themselves open another. Two checks build whole databases of their own. Values
 * are compared as text, so that a difference in number type between the two sides does not count.
 */
#include "backend/date_time.h"
#include "backend/server_error.h"
#include "db/backends.h"
#include "db/deployment_settings.h"
#include "erp_database.h"
#include "erpdb/erp_schema.h"
#include "first_value.h"
#include "pgdb/server_connection.h"
#include "pgdb/server_demo.h"
#include "pgdb/server_dialect.h"
#include "pgdb/server_schema.h"
#include "program_run.h"
#include "server_database.h"
#include "server_error_text.h"
#include "test_registry.h"
#include "value_metatype.h"

#include <QDate>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using pgdbtest::firstValue;

namespace {

// The installer receives this login and serverConnection() then uses it, so both must see the same
// values.
const QString serverUser = u"erp_esquema"_s;
const QString serverPassword = u"Esquema#2026"_s;
// Goes into a SET ROLE statement without quotes, in shouldHandOverOnlyTheConnectionsOwnRows(), so
// it has to stay a plain word of letters and digits.
const QString rolePassword = u"PAPEL2026"_s;

// The rows the routines read, written as the module writes SQL, on either database.
const char16_t* const fixtureRows[] = {
    u"INSERT INTO KELVO_PEC.PARAM_ORDEM_COMPRA_GADO (CODIGO_EMPRESA, UNIDADE_COMPRA) VALUES (1, '@')",
    u"INSERT INTO KELVO_PEC.ACERTO (ID_ACERTO, VALOR_BRUTO, VALOR_DESCONTO, VALOR_ACRESCIMO, CANCELADO)"
    u" VALUES (10, 1000.25, 100.1, 0.5, 0)",
    u"INSERT INTO KELVO_PEC.ACERTO (ID_ACERTO, VALOR_BRUTO, VALOR_DESCONTO, VALOR_ACRESCIMO, CANCELADO)"
    u" VALUES (11, 50, NULL, NULL, 1)",
};

// Callers add these to pgdb::erpTableNames(). The list is kept by hand: a view missing here is
// neither opened nor has its rows counted.
QStringList reportViews()
{
    return { u"KELVO_PEC.V_PRAZO_ORDEM_COMPRA"_s, u"KELVO_PEC.V_RELACAO_ABATE_ANALITICO"_s,
        u"KELVO_PEC.V_RELACAO_MATPRIMA_ANALITICO"_s, u"KELVO_PEC.V_RELACAO_MATERIAPRIMA"_s };
}

// One spelling for each value, whichever database it came from. Numbers are printed with 17
// significant digits, enough to tell any two doubles apart, so 0.1 reads "0.10000000000000001";
// expected texts with decimals must allow for that.
QString textOf(const backend::Value& value)
{
    // Null gets a word of its own so that it differs from an empty text, which stays empty.
    if (backend::isNull(value))
        return u"null"_s;
    // Whole numbers pass through double to be spelled like the floating ones: 50 and 50.0 both
    // give "50". Beyond 2^53 neighbouring whole numbers may come out alike.
    if (const auto* whole = std::get_if<qint64>(&value))
        return QString::number(double(*whole), 'g', 17);
    if (const auto* number = std::get_if<double>(&value))
        return QString::number(*number, 'g', 17);
    if (const auto* bytes = std::get_if<QByteArray>(&value))
        return QString::fromLatin1(bytes->toHex());
    // Only text is left at this point. An alternative added to backend::Value without a branch
    // above would throw std::bad_variant_access here.
    return std::get<QString>(value);
}

// Binds by position: the first value goes to the first name the statement reports, and so on.
// There may not be more values than parameters, because names.at() needs a valid index.
void run(backend::Connection& connection, const QString& sql, const QList<backend::Value>& binds = {})
{
    const auto statement = connection.prepare(sql);
    const QStringList names = statement->parameterNames();
    for (qsizetype index = 0; index < binds.size(); ++index)
        statement->bind(names.at(index), binds.at(index));
    statement->execute();
}

// Every row of TABLE, each as one line of its values, sorted. Dates to the whole second, as the
// server keeps them: the embedded file may hold fractions of a second.
QStringList sortedRows(backend::Connection& connection, const QString& table)
{
    // The name is joined into the SQL as it stands, since a table cannot be a bind parameter.
    // SELECT * also makes the order of the columns part of the comparison.
    const auto statement = connection.prepare(u"SELECT * FROM "_s + table);
    statement->execute();
    QStringList rows;
    while (statement->next()) {
        QStringList values;
        for (int column = 0; column < statement->columnCount(); ++column) {
            const backend::Value value = statement->value(column);
            // A date comes as a day number. Adding half a second before the format cuts the
            // fraction rounds to the nearest second: 10:00:00.600 becomes 10:00:01.100 and prints
            // 10:00:01, while 10:00:00.400 prints 10:00:00. Null must take the other branch,
            // because "null" would convert to day 0 and look like a real date.
            if (statement->columnType(column) == backend::ColumnType::Date && !backend::isNull(value))
                values << backend::fromDayNumber(textOf(value).toDouble())
                              .addMSecs(500)
                              .toString(u"yyyy-MM-dd HH:mm:ss"_s);
            else
                values << textOf(value);
        }
        rows << values.join(u'|');
    }
    // The query has no ORDER BY, so either database may return its rows in any order. Sorting the
    // finished lines here also keeps the databases' own collations out of the comparison.
    rows.sort();
    return rows;
}

} // namespace

// The ERP's database on a PostgreSQL server: schema, routines, roles and demo data built from the
// same definitions as the embedded file, and answering as it does.
class TestServerSchema : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the tests and skips them all if it fails, so they can rely on
    // both connections being open.
    void initTestCase()
    {
        QVERIFY2(!testsupport::serverUri().isEmpty(), "the tests' server cluster is not running");
        m_database = std::make_unique<testsupport::ServerDatabase>();
        // The installation uses a connection of its own, opened without the ERP login; the ERP
        // user logs in only once the schema is committed.
        const auto installer = pgdb::ServerConnection::open(m_database->uri(), {}, {});
        installer->begin();
        pgdb::installServerSchema(
            installer->serverHandle(), { {}, serverUser, serverPassword, rolePassword });
        // PostgreSQL creates tables inside the transaction, so other sessions see none of them
        // before this commit. The connection below must therefore be opened and used after it.
        installer->commit();

        m_server = serverConnection();
        m_embedded = db::openConnection(m_file.file(), u"TESTER"_s, u"fixture-password"_s);
        // Later tests count on exactly these rows: company 1 buys by '@', settlements 10 and 11
        // exist, and ACERTO holds no third row. shouldReadTheRoutinesRowsInPlace() reads the whole
        // table and expects two values, so another settlement here changes its answers.
        for (const char16_t* const row : fixtureRows) {
            run(*m_server, QString::fromUtf16(row));
            run(*m_embedded, QString::fromUtf16(row));
        }
    }

    // The connection is closed before the database object goes, because PostgreSQL refuses to drop
    // a database that still has a session. Resetting an empty pointer does nothing, so this also
    // works after a set-up that stopped early.
    void cleanupTestCase()
    {
        m_server.reset();
        m_database.reset();
    }

    // One data row per table or view, so that a failure names the object.
    void shouldBuildEveryTableAndView_data()
    {
        QTest::addColumn<QString>("object");
        for (const QString& table : pgdb::erpTableNames())
            QTest::newRow(qPrintable(table)) << table;
        for (const QString& view : reportViews())
            QTest::newRow(qPrintable(view)) << view;
    }

    // COUNT(*) cannot be negative, so what is tested is that the statement runs: for a missing
    // object or a lacking privilege the server answers with an error instead of a number.
    void shouldBuildEveryTableAndView()
    {
        QFETCH(QString, object);
        // Read as the ERP user, through the role's privileges.
        QCOMPARE(textOf(firstValue(*m_server, u"SELECT COUNT(*) FROM "_s + object)).toInt() >= 0, true);
    }

    void shouldSetTheDatabaseForTheModule_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::newRow("no JIT") << u"jit=off"_s;
        QTest::newRow("ISO dates") << u"DateStyle=ISO"_s;
        QTest::newRow("the plant's clock") << u"TimeZone=America/Sao_Paulo"_s;
        QTest::newRow("orafce after public") << uR"(search_path="$user", public, oracle)"_s;
        QTest::newRow("text joined with null") << u"orafce.varchar2_null_safe_concat=on"_s;
    }

    // In plain PostgreSQL, text joined with null gives null, which textOf() would show as "null".
    // The expected "SP-" means that the null counted as empty text and the rest was kept.
    void shouldJoinTextWithNullAsTheServerDoes()
    {
        QCOMPARE(textOf(firstValue(*m_server,
                     u"SELECT CAST('SP' AS VARCHAR2(2)) || CAST(NULL AS VARCHAR2(2)) || '-' FROM DUAL"_s)),
            u"SP-"_s);
    }

    // Names are in lower case because PostgreSQL stores unquoted names that way and attname is
    // compared letter for letter. The types are spelled as format_type() prints them.
    void shouldTranslateTheDeclaredTypes_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("type");
        QTest::newRow("a measure is exact") << u"kelvo_pec.lote_abate_preco"_s << u"peso"_s << u"numeric"_s;
        QTest::newRow("a flag is a number")
            << u"kelvo_pec.ordem_compra_gado"_s << u"peso_morto"_s << u"numeric"_s;
        // timestamp(0) rounds a fraction to the nearest second, which is why sortedRows() rounds
        // the embedded file's dates in the same way.
        QTest::newRow("a date keeps whole seconds")
            << u"kelvo_pec.lote_abate"_s << u"data"_s << u"timestamp(0) without time zone"_s;
        QTest::newRow("a logo is bytes") << u"kelvo_fis.empresa"_s << u"logotipo"_s << u"bytea"_s;
        QTest::newRow("text counts characters") << u"kelvo_mat.estado"_s << u"uf"_s << u"varchar2(2)"_s;
    }

    void shouldTranslateTheDeclaredTypes()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, type);
        // atttypmod carries the declared length or precision, so "varchar2(2)" is told from
        // "varchar2", and a bare "numeric" means a column with no limit on its digits. The cast to
        // regclass raises an error if the table does not exist.
        QCOMPARE(textOf(firstValue(*m_server,
                     u"SELECT format_type(a.atttypid, a.atttypmod) FROM pg_attribute a"
                     " WHERE a.attrelid = CAST(:1 AS regclass) AND a.attname = :2"_s,
                     { table, column })),
            type);
    }

    // 'SPX' has three characters and UF takes two. The message must come in the ERP server's
    // wording, and only its beginning is compared, so the part that names the column may vary.
    void shouldRefuseTextTooLongForItsColumn()
    {
        const QString raised = testsupport::serverErrorOf([&] {
            run(*m_server, u"INSERT INTO KELVO_MAT.ESTADO (UF, DESCRICAO) VALUES ('SPX', 'São Paulo')"_s);
        });
        QVERIFY2(raised.startsWith(u"ORA-12899: value too large for column"_s), qPrintable(raised));
    }

    // No expected answers are listed, because the embedded routine supplies them. The row names
    // say which case is meant, but the test proves only that both sides agree on it.
    void shouldAnswerAsTheEmbeddedRoutines_data()
    {
        QTest::addColumn<QString>("routine");
        QTest::addColumn<backend::Value>("argument");
        // The text is wrapped in backend::Value because Qt Test needs the streamed type to match
        // the declared column exactly.
        const auto error = [](const char* name, const QString& text) {
            QTest::newRow(name) << u"KELVO.PKG_ERRO.MENSAGEM_ERRO"_s << backend::Value(text);
        };
        error("error text by code", u"ORA-00001: unique constraint (KELVO_PEC.PK_X) violated"_s);
        error("constraint key wins over the code",
            u"ORA-02292: integrity constraint (KELVO_PEC.FK_LOTE_ABATE_ORDEM) violated - child record found"_s);
        error("first code with a text", u"ORA-06512: at line 3\nORA-01476: divisor is equal to zero"_s);
        error(
            "application error keeps its own words", u"ORA-20001: Lote já fechado.\nORA-06512: at line 1"_s);
        error("application error up to the next code", u"ORA-20010:Sem saldo ORA-06512: at \"KELVO.X\""_s);
        error("application error without words", u"ORA-20001:   \nORA-01403: no data found"_s);
        error("application error after another code", u"ORA-01403: no data\nORA-20001: Própria"_s);
        error("unknown code", u"ORA-99999: something else"_s);
        error("no code at all", u"falha de rede"_s);
        error("empty text", QString());
        const auto unit = [](const char* name, const backend::Value& company) {
            QTest::newRow(name) << u"KELVO_PEC.PKG_PARAM_ORDEM_COMPRA_GADO.UNIDADE_COMPRA"_s << company;
        };
        // Company 1 has a fixture row with '@', company 2 has none, and the last row passes null.
        unit("company buying by the arroba", backend::Value(1.0));
        unit("company without a parameter", backend::Value(2.0));
        unit("no company", backend::Value());
        const auto total = [](const char* name, const backend::Value& settlement) {
            QTest::newRow(name) << u"KELVO_PEC.PKG_ACERTO.VALOR_TOTAL_ACERTO"_s << settlement;
        };
        // Settlement 10 comes to 1000.25 - 100.1 + 0.5 = 900.65. Settlement 11 has null for both
        // deduction and addition and still comes to 50, although it is marked as cancelled.
        // Settlement 99 is not in the table.
        total("settlement less deductions plus additions", backend::Value(10.0));
        total("cancelled settlement still has its total", backend::Value(11.0));
        total("no such settlement", backend::Value(99.0));
    }

    void shouldAnswerAsTheEmbeddedRoutines()
    {
        QFETCH(QString, routine);
        QFETCH(backend::Value, argument);
        const QString embedded
            = textOf(firstValue(*m_embedded, u"SELECT %1(:1) FROM DUAL"_s.arg(routine), { argument }));
        // PostgreSQL has no packages, so the dotted package name has to become the name of a plain
        // function; other tests here call such functions by names like pkg_kelvo__get_empresa. The
        // argument is bound in the same way on both sides.
        const QString server = textOf(firstValue(
            *m_server, u"SELECT %1(:1) FROM DUAL"_s.arg(pgdb::serverRoutineName(routine)), { argument }));
        // Null reads "null", so this stops only an empty text, on which both sides could agree
        // without having answered anything.
        QVERIFY(!embedded.isEmpty());
        QCOMPARE(server, embedded);
    }

    // The routines that read one row by their argument are written into the statement as sub-queries,
    // which the planner runs per row without a function call. An alias of the statement that the
    // routine's own query also uses, and a column that the routine's table also has, must still
    // name the statement's row.
    void shouldReadTheRoutinesRowsInPlace_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QString>("expected");
        QTest::newRow("settlement total") << u"SELECT KELVO_PEC.PKG_ACERTO.VALOR_TOTAL_ACERTO(A.ID_ACERTO)"
                                             " FROM KELVO_PEC.ACERTO A ORDER BY A.ID_ACERTO"_s
                                          << u"pkg_acerto__valor_total_acerto"_s << u"900.65;50"_s;
        // ID_ACERTO - 9 turns settlements 10 and 11 into companies 1 and 2. The first has the unit
        // '@' in the fixture, the second has no row and gets "KG".
        QTest::newRow("purchase unit")
            << u"SELECT KELVO_PEC.PKG_PARAM_ORDEM_COMPRA_GADO.UNIDADE_COMPRA(U.ID_ACERTO - 9)"
               " FROM KELVO_PEC.ACERTO U ORDER BY U.ID_ACERTO"_s
            << u"pkg_param_ordem_compra_gado__unidade_compra"_s << u"@;KG"_s;
        // The column has no alias in front. Copied unchanged into a sub-query on the same table,
        // it would name the inner row by SQL's scoping rules, and the total would no longer belong
        // to the outer settlement.
        QTest::newRow("settlement total of a column the routine's table also has")
            << u"SELECT KELVO_PEC.PKG_ACERTO.VALOR_TOTAL_ACERTO(ID_ACERTO) FROM KELVO_PEC.ACERTO ORDER BY ID_ACERTO"_s
            << u"pkg_acerto__valor_total_acerto"_s << u"900.65;50"_s;
        // The inner SELECT renames its result to CODIGO_EMPRESA only to make it clash with the
        // column of the parameter table.
        QTest::newRow("purchase unit of a column the routine's table also has")
            << u"SELECT KELVO_PEC.PKG_PARAM_ORDEM_COMPRA_GADO.UNIDADE_COMPRA(CODIGO_EMPRESA)"
               " FROM (SELECT ID_ACERTO - 9 CODIGO_EMPRESA FROM KELVO_PEC.ACERTO) ORDER BY CODIGO_EMPRESA"_s
            << u"pkg_param_ordem_compra_gado__unidade_compra"_s << u"@;KG"_s;
    }

    // Looks first at the plan, to see that no function call is left, and then at the rows, to see
    // that the rewritten statement still gives the right values.
    void shouldReadTheRoutinesRowsInPlace()
    {
        QFETCH(QString, statement);
        QFETCH(QString, routine);
        QFETCH(QString, expected);
        // VERBOSE makes EXPLAIN print the output expressions. Without it, a function called in the
        // select list would not appear in the plan, and the search for its name would prove
        // nothing.
        const auto plan = m_server->prepare(u"EXPLAIN (VERBOSE) "_s + statement);
        plan->execute();
        QString lines;
        while (plan->next())
            lines += textOf(plan->value(0)) + u'\n';
        // A plan without lines would not contain the routine's name either, so it has to be ruled
        // out.
        QVERIFY2(!lines.isEmpty() && !lines.contains(routine), qPrintable(lines));
        const auto rows = m_server->prepare(statement);
        rows->execute();
        QStringList values;
        while (rows->next()) {
            const backend::Value value = rows->value(0);
            // Doubles are printed here with the default six digits, so the total reads "900.65"
            // whatever its nearest binary value is; textOf() would show all 17 digits.
            values << (std::holds_alternative<double>(value) ? QString::number(std::get<double>(value))
                                                             : textOf(value));
        }
        QCOMPARE(values.join(u';'), expected);
    }

    // The fraction checks that the server neither rounds nor cuts the code differently from the
    // embedded session, and the null that a company set earlier can be cleared.
    void shouldKeepTheCompanyAsTheEmbeddedSession_data()
    {
        QTest::addColumn<backend::Value>("company");
        QTest::newRow("whole code") << backend::Value(7.0);
        QTest::newRow("code with a fraction") << backend::Value(2.5);
        QTest::newRow("no company") << backend::Value();
    }

    // Sets the company in the two shared sessions, through a block on the embedded side and a CALL
    // on the server, and reads it back. The value stays in both sessions afterwards, so a test
    // that depends on the company must set it or open its own connection.
    void shouldKeepTheCompanyAsTheEmbeddedSession()
    {
        QFETCH(backend::Value, company);
        run(*m_embedded, u"BEGIN KELVO.PKG_KELVO.SET_EMPRESA(:1); END;"_s, { company });
        run(*m_server, u"CALL kelvo.pkg_kelvo__set_empresa(:1)"_s, { company });
        QCOMPARE(textOf(firstValue(*m_server, u"SELECT kelvo.pkg_kelvo__get_empresa() FROM DUAL"_s)),
            textOf(firstValue(*m_embedded, u"SELECT KELVO.PKG_KELVO.GET_EMPRESA FROM DUAL"_s)));
    }

    void shouldKeepTheCompanyThroughARollback()
    {
        // Given a session whose company was set
        const auto connection = serverConnection();
        run(*connection, u"CALL kelvo.pkg_kelvo__set_empresa(:1)"_s, { 3.0 });
        // When a transaction sets another company and writes a row, then rolls back
        connection->begin();
        // PostgreSQL takes back a setting changed by SET when its transaction rolls back. The
        // session must answer 4 afterwards and not the 3 set before, so the company has to be kept
        // where a rollback does not reach it.
        run(*connection, u"CALL kelvo.pkg_kelvo__set_empresa(:1)"_s, { 4.0 });
        // The row shows that the rollback really happened; without it, a company of 4 could also
        // mean that the transaction had been committed.
        run(*connection, u"INSERT INTO KELVO_MAT.ESTADO (UF, DESCRICAO) VALUES ('RR', 'Roraima')"_s);
        connection->rollback();
        // Then the row is gone and the company stays, as on the ERP's server
        QCOMPARE(textOf(firstValue(*connection, u"SELECT COUNT(*) FROM KELVO_MAT.ESTADO WHERE UF = 'RR'"_s)),
            u"0"_s);
        QCOMPARE(
            textOf(firstValue(*connection, u"SELECT kelvo.pkg_kelvo__get_empresa() FROM DUAL"_s)), u"4"_s);
        // and another session has none of it
        QCOMPARE(
            textOf(firstValue(*serverConnection(), u"SELECT kelvo.pkg_kelvo__get_empresa() FROM DUAL"_s)),
            u"null"_s);
    }

    // 17 cannot be a month, so a session that read the month first would fail instead of quietly
    // swapping the two. The connection is a new one, which keeps the changed formats out of the
    // shared session.
    void shouldSetTheSessionFormats()
    {
        const auto connection = serverConnection();
        run(*connection, u"CALL kelvo.set_nls_parameters()"_s);
        QCOMPARE(textOf(firstValue(
                     *connection, u"SELECT TO_CHAR(CAST('17/12/2026' AS DATE), 'YYYY-MM-DD') FROM DUAL"_s)),
            u"2026-12-17"_s);
    }

    // Of the two errors only the first is pending. If the handled one were copied as well, LISTAGG
    // would return both texts joined by ';'. The reset must then empty the list and leave no error
    // pending.
    void shouldRecordAndResetInconsistencies()
    {
        run(*m_server,
            u"INSERT INTO KELVO_FIS.CONTABILIZACAO_ONLINE_ERRO (ID_ERRO, CODIGO_EMPRESA, DESCRICAO_ERRO, "
            u"PENDENTE)"
            " VALUES (1, 1, 'CTB_ONLINE: conta', 1), (2, 1, 'tratado', 0)"_s);
        run(*m_server, u"CALL kelvo_fis.pkg_inconsistencia_contabil__grava_inconsistencia()"_s);
        QCOMPARE(textOf(firstValue(*m_server,
                     u"SELECT LISTAGG(DESCRICAO_ERRO, ';') FROM "
                     "KELVO_FIS.INCONSISTENCIA_CONTABILIZACAO"_s)),
            u"CTB_ONLINE: conta"_s);
        run(*m_server, u"CALL kelvo_fis.pkg_inconsistencia_contabil__zera_inconsistencia()"_s);
        QCOMPARE(
            textOf(firstValue(*m_server, u"SELECT COUNT(*) FROM KELVO_FIS.INCONSISTENCIA_CONTABILIZACAO"_s)),
            u"0"_s);
        QCOMPARE(textOf(firstValue(*m_server,
                     u"SELECT COUNT(*) FROM KELVO_FIS.CONTABILIZACAO_ONLINE_ERRO WHERE PENDENTE = 1"_s)),
            u"0"_s);
    }

    // "no error" is the text serverErrorOf() gives when nothing was raised, so success and failure
    // can share one column.
    void shouldCheckTheRolePassword_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("error");
        QTest::newRow("right password") << u"KELVO_USER"_s << rolePassword << u"no error"_s;
        QTest::newRow("wrong password") << u"KELVO_USER"_s << u"PAPEL2025"_s
                                        << u"ORA-01979: missing or invalid password for role 'KELVO_USER'"_s;
        // The role is given in lower case and reported in upper case, so this row also covers the
        // folding of its name.
        QTest::newRow("no password") << u"kelvo_user"_s << QString()
                                     << u"ORA-01979: missing or invalid password for role 'KELVO_USER'"_s;
        QTest::newRow("unknown role")
            << u"KELVO_NADA"_s << rolePassword << u"ORA-01919: role 'KELVO_NADA' does not exist"_s;
        // PG_MONITOR is a role that PostgreSQL itself defines. It exists but is not granted to the
        // ERP user, so the answer must differ from that for an unknown role.
        QTest::newRow("role not granted") << u"PG_MONITOR"_s << rolePassword
                                          << u"ORA-01924: role 'PG_MONITOR' not granted or does not exist"_s;
    }

    void shouldCheckTheRolePassword()
    {
        QFETCH(QString, role);
        QFETCH(QString, password);
        QFETCH(QString, error);
        QCOMPARE(testsupport::serverErrorOf([&] {
            firstValue(*m_server, u"SELECT kelvo.enable_role(:1, :2) FROM DUAL"_s, { role, password });
        }),
            error);
    }

    void shouldHandOverOnlyTheConnectionsOwnRows()
    {
        // Given two hosts logged in as the ERP logs in, with its role, each leaving its
        // hand-over rows at the same time
        const auto first = serverConnection();
        const auto second = serverConnection();
        // The password is part of the statement's text here, in the ERP's own form of SET ROLE.
        // The loop runs over plain pointers because an initializer list copies its elements and a
        // unique_ptr cannot be copied.
        for (backend::Connection* host : { first.get(), second.get() })
            run(*host, u"SET ROLE KELVO_USER IDENTIFIED BY "_s + rolePassword);
        const QString insert
            = u"INSERT INTO kelvo.kelvo_session (name, c_value, n_value) VALUES (:1, :2, :3)"_s;
        run(*first, insert, { u"*BDE*LANGUAGE"_s, u"3"_s, 1.0 });
        run(*first, insert, { u"*BDE*DEFAULT COMPANY"_s, u"2"_s, 2.0 });
        run(*second, insert, { u"*BDE*LANGUAGE"_s, u"1"_s, 1.0 });
        // Ordering by n_value fixes the sequence: the language with 1 comes before the default
        // company with 2, so the first host must read "3" and then "2".
        const QString read = u"select * from kelvo.kelvo_session where name like '*BDE*%' order by n_value"_s;
        // Three rows have been written by now, two by this host and one by the other. Seeing two
        // shows that the separation holds for a plain SELECT without any condition.
        QCOMPARE(sortedRows(*first, u"kelvo.kelvo_session"_s).size(), 2);
        // When each module reads and deletes them
        const auto values = [&](backend::Connection& connection) {
            const auto statement = connection.prepare(read);
            statement->execute();
            QStringList seen;
            while (statement->next())
                seen << textOf(statement->value(1));
            return seen;
        };
        QCOMPARE(values(*first), QStringList({ u"3"_s, u"2"_s }));
        QCOMPARE(values(*second), QStringList({ u"1"_s }));
        // DELETE without FROM is how the module writes it; PostgreSQL's own grammar requires the
        // FROM.
        const auto remove = first->prepare(u"delete kelvo.kelvo_session where name like '*BDE*%'"_s);
        remove->execute();
        // Then each saw and deleted only its own
        QCOMPARE(remove->rowsAffected(), qint64(2));
        // The pattern matches the other host's row too, so its survival shows that the delete was
        // held to the session that ran it.
        QCOMPARE(values(*second), QStringList({ u"1"_s }));
    }

    void shouldFillTheDemoDatabaseWithTheFileRows()
    {
        // Given the embedded demo database and a server database of the same options
        erpdb::DemoOptions options;
        // Both databases are built from these same options, with the seed and the last month
        // fixed, because the rows can only be compared if the two builds generate the same data.
        options.scale = 1;
        options.seed = 42;
        options.lastMonth = QDate(2026, 6, 1);
        QTemporaryDir folder;
        const QString file = folder.filePath(u"demo.db"_s);
        const erpdb::DemoCredentials fileLogin = erpdb::createDemoDatabase(file, options);
        testsupport::ServerDatabase database;
        erpdb::DemoCredentials serverLogin;
        QCOMPARE(testsupport::serverErrorOf([&] {
            serverLogin = pgdb::createServerDemoDatabase(database.uri(), { options, false, {} });
        }),
            u"no error"_s);
        const auto embedded = db::openConnection(file, fileLogin.user, fileLogin.password);
        const auto server = db::openConnection(database.uri(), serverLogin.user, serverLogin.password);
        // Tries the role password that the build handed back, to show that it is the one the role
        // was given.
        QCOMPARE(testsupport::serverErrorOf([&] {
            firstValue(*server, u"SELECT kelvo.enable_role(:1, :2) FROM DUAL"_s,
                { u"KELVO_USER"_s, serverLogin.rolePassword });
        }),
            u"no error"_s);

        // Then every table and view has the file's row count
        for (const QString& table : pgdb::erpTableNames() + reportViews()) {
            const QString count = u"SELECT COUNT(*) FROM "_s + table;
            // The table's name is added to both sides so that a failed comparison says which table
            // differs.
            QCOMPARE(textOf(firstValue(*server, count)) + u' ' + table,
                textOf(firstValue(*embedded, count)) + u' ' + table);
        }
        // Equal counts would also hold for two empty tables, so one of them is checked to have
        // rows.
        QVERIFY(
            textOf(firstValue(*server, u"SELECT COUNT(*) FROM KELVO_PEC.LOTE_ABATE_PRECO"_s)).toInt() > 0);
        // and a few the same rows, logos and measures included
        for (const QString& table :
            { u"KELVO_FIS.EMPRESA"_s, u"KELVO_PEC.ESPECIE_GADO"_s, u"KELVO_PEC.LOTE_ABATE_PRECO"_s,
                u"KELVO_MAT.NOTA_ENTRADA"_s, u"KELVO.MENSAGEM_ERRO"_s, u"KELVO_PEC.V_PRAZO_ORDEM_COMPRA"_s })
            QCOMPARE(sortedRows(*server, table), sortedRows(*embedded, table));

        // and a database that holds the schemas is refused
        const QString refused = testsupport::serverErrorOf([&] {
            // The second option was false for the first build and is true here; the refusal must
            // hold all the same.
            pgdb::createServerDemoDatabase(database.uri(), { options, true, {} });
        });
        QVERIFY2(refused.contains(u"já contém os esquemas do ERP"_s), qPrintable(refused));
    }

    void shouldInstallTheSchemaFromTheCommandLine()
    {
        // Given an empty database and a user of the program's own
        testsupport::ServerDatabase database;
        // The program runs with this folder as its home, so the settings it writes stay out of the
        // real user's configuration and disappear with the folder.
        QTemporaryDir home;
        const QProcessEnvironment environment = testsupport::ownUserEnvironment(home.path());
        const QString program = qEnvironmentVariable("MP_BINARY_DIR") + u"/bin/materia-prima"_s;
        const QStringList arguments { u"demo-db"_s, database.uri(), u"--schema-only"_s, u"--time-zone"_s,
            u"America/Cuiaba"_s };

        // When the schema alone is installed
        const testsupport::ProgramRun installed = testsupport::runProgram(program, arguments, environment);
        QVERIFY2(installed.exitCode == 0, qPrintable(installed.err));

        // Then the login kept for the server logs in, on tables without rows, in the plant's zone
        qputenv("MATERIA_PRIMA_SETTINGS",
            (environment.value(u"XDG_CONFIG_HOME"_s) + u"/materia-prima/settings.ini"_s).toLocal8Bit());
        // The variable set above points this process at the settings file the program has just
        // written. It is removed straight after the lookup and before the check, since a failing
        // check returns at once and would leave it set for later tests.
        const auto login = db::DeploymentSettings::loginFor(database.uri());
        qunsetenv("MATERIA_PRIMA_SETTINGS");
        QVERIFY2(login, qPrintable(installed.out));
        const auto connection = db::openConnection(database.uri(), login->userName, login->password);
        QCOMPARE(textOf(firstValue(*connection, u"SELECT COUNT(*) FROM KELVO_PEC.LOTE_ABATE"_s)), u"0"_s);
        // The error messages are part of the schema, so they are present even when no demo rows
        // are asked for.
        QCOMPARE(textOf(firstValue(*connection, u"SELECT COUNT(*) FROM KELVO.MENSAGEM_ERRO"_s)).toInt(),
            int(erpdb::errorTexts().size()));
        QCOMPARE(textOf(firstValue(*connection, u"SELECT current_setting('TimeZone') FROM DUAL"_s)),
            u"America/Cuiaba"_s);
        // and a second run is refused
        const testsupport::ProgramRun again = testsupport::runProgram(program, arguments, environment);
        QCOMPARE(again.exitCode, 1);
        QVERIFY2(again.err.contains(u"já contém os esquemas do ERP"_s), qPrintable(again.err));
    }

private:
    // Each call opens a new session as the ERP user. Tests that change session state use one of
    // these instead of m_server.
    std::unique_ptr<backend::Connection> serverConnection() const
    {
        return db::openConnection(m_database->uri(), serverUser, serverPassword);
    }

    // Members are destroyed in reverse order, so the database and the file outlive the connections
    // declared after them.
    std::unique_ptr<testsupport::ServerDatabase> m_database;
    testsupport::ErpDatabase m_file;
    std::unique_ptr<backend::Connection> m_server;
    std::unique_ptr<backend::Connection> m_embedded;
};

MP_GUILESS_TEST(TestServerSchema)
#include "tst_server_schema.moc"
