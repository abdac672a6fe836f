/*
 * Fills in-memory databases with generated demo data and checks that the result is repeatable,
 * covers the right month, grows with the scale and contains the cases that reports have to handle.
 * One database of scale 1 and seed 42 is built before the first test and shared by all of them,
 * which only read it. Tests that need another scale or seed build their own through
 * demoDatabase(). Most cases are plain COUNT queries that must find at least one row.
 */
#include "erpdb/demo_generator.h"
#include "erpdb/erp_schema.h"
#include "erpdb/schema_sqlite.h"
#include "memory_database.h"
#include "test_registry.h"

#include <QCryptographicHash>
#include <QDate>
#include <QTest>

#include <sqlite3.h>

#include <memory>

using erpdb::schema::SqliteStatement;
using erpdbtest::Database;
using erpdbtest::openMemory;
using erpdbtest::scalar;

namespace {

// A fixed date keeps the data independent of the day on which the tests run. It lies in mid-month,
// yet the period test expects data from 1 May up to the last days of May: the month counts, not
// the day.
const QDate lastMonth(2026, 5, 20);

// Creates the schema first, since the generator needs the tables, and hands the caller the
// database that owns the handle.
Database demoDatabase(int scale, std::uint64_t seed)
{
    Database database = openMemory();
    sqlite3* handle = database.get();
    erpdb::createErpSchema(handle);
    // One transaction spans the whole filling; otherwise SQLite would commit each statement by
    // itself. The commit has to come before the database is returned.
    erpdb::schema::SqliteTransaction transaction(handle);
    erpdb::demo::fillDemoData(handle, scale, seed, lastMonth);
    transaction.commit();
    return database;
}

// Every row of every table, in storage order, as one digest.
QByteArray contentDigest(sqlite3* handle)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    SqliteStatement tables(handle, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    while (tables.next()) {
        const QByteArray name = tables.textValue(0).toUtf8();
        // The table's name goes into the digest too, so an empty table leaves a trace and rows
        // that move to another table change the result.
        hash.addData(name);
        // The schema prefix and its dot are part of a single table name, hence the quotes. The
        // order by rowid makes the digest independent of the plan that SQLite chooses.
        const QByteArray sql = "SELECT * FROM \"" + name + "\" ORDER BY rowid";
        sqlite3_stmt* rows = nullptr;
        sqlite3_prepare_v2(handle, sql.constData(), -1, &rows, nullptr);
        while (sqlite3_step(rows) == SQLITE_ROW) {
            for (int column = 0; column < sqlite3_column_count(rows); ++column) {
                // SQLite gives numbers as their text here, and null for NULL or a blob of no
                // length. The length is asked for after the pointer, because fetching the blob may
                // convert the value and so change its size.
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(rows, column));
                hash.addData(QByteArrayView(bytes, sqlite3_column_bytes(rows, column)));
                // The separator marks the column ends: without it, the values 'ab' and 'c' would
                // add the same bytes as 'a' and 'bc'.
                hash.addData(QByteArrayView("|"));
            }
        }
        // SQLite does not close a database that still has open statements, so each table's
        // statement is released before the next one is prepared.
        sqlite3_finalize(rows);
    }
    return hash.result();
}

} // namespace

class TestDemo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { m_demo = demoDatabase(1, 42); }

    void shouldGiveTheSameRowsForTheSameSeed()
    {
        const QByteArray first = contentDigest(m_demo.get());
        // The temporary database lives until the end of the full expression, so its handle is
        // valid while the digest is taken.
        QCOMPARE(contentDigest(demoDatabase(1, 42).get()), first);
        QVERIFY(contentDigest(demoDatabase(1, 43).get()) != first);
    }

    void shouldCoverTheMonthEndingWithTheLastMonth()
    {
        const double first = scalar(
            m_demo.get(), QStringLiteral(R"(SELECT MIN(DATA_ABATE) FROM "KELVO_PEC.ORDEM_COMPRA_GADO")"));
        const double last = scalar(
            m_demo.get(), QStringLiteral(R"(SELECT MAX(DATA_RECEPCAO) FROM "KELVO_MAT.NOTA_ENTRADA")"));
        QCOMPARE(first, erpdb::demo::dayNumber(QDate(2026, 5, 1)));
        // The last receipt may fall on 30 or 31 May. The upper bound is the midnight that starts 1
        // June and is itself excluded, so any time of day on 31 May still passes.
        QVERIFY(last >= erpdb::demo::dayNumber(QDate(2026, 5, 30)));
        QVERIFY(last < erpdb::demo::dayNumber(QDate(2026, 6, 1)));
    }

    void shouldGrowLinearlyWithTheScale()
    {
        const Database larger = demoDatabase(3, 42);
        const QString orders = QStringLiteral(R"(SELECT COUNT(*) FROM "KELVO_PEC.ORDEM_COMPRA_GADO")");
        const double ratio = scalar(larger.get(), orders) / scalar(m_demo.get(), orders);
        // Three times the scale should give about three times the orders. The margin of 0.4 to
        // either side leaves room for counts that are not exact multiples.
        QVERIFY2(ratio > 2.6 && ratio < 3.4, qPrintable(QString::number(ratio)));
    }

    void shouldHoldTheCasesTheReportsMeet_data()
    {
        QTest::addColumn<QString>("sql");
        // A bitmap begins with the bytes 'BM'. The cast is needed because SQLite never holds a
        // blob equal to a text, even when the bytes agree.
        QTest::newRow("a company logo that is a Windows bitmap")
            << R"(SELECT COUNT(*) FROM "KELVO_FIS.EMPRESA" WHERE SUBSTR(LOGOTIPO, 1, 2) = CAST('BM' AS BLOB))";
        QTest::newRow("a company without logo")
            << R"(SELECT COUNT(*) FROM "KELVO_FIS.EMPRESA" WHERE LOGOTIPO IS NULL)";
        QTest::newRow("slaughter of a company buying by the arroba")
            << R"(SELECT COUNT(*) FROM "KELVO_PEC.ORDEM_COMPRA_GADO" OC JOIN "KELVO_PEC.PARAM_ORDEM_COMPRA_GADO" U
                  ON U.CODIGO_EMPRESA = OC.CODIGO_EMPRESA WHERE U.UNIDADE_COMPRA = '@')";
        QTest::newRow("slaughter of a company buying by the kilogram")
            << R"(SELECT COUNT(*) FROM "KELVO_PEC.ORDEM_COMPRA_GADO" OC JOIN "KELVO_PEC.PARAM_ORDEM_COMPRA_GADO" U
                  ON U.CODIGO_EMPRESA = OC.CODIGO_EMPRESA WHERE U.UNIDADE_COMPRA = 'KG')";
        QTest::newRow("orders priced by live weight")
            << R"(SELECT COUNT(*) FROM "KELVO_PEC.ORDEM_COMPRA_GADO" WHERE PESO_MORTO = 0)";
        QTest::newRow("orders priced by dead weight")
            << R"(SELECT COUNT(*) FROM "KELVO_PEC.ORDEM_COMPRA_GADO" WHERE PESO_MORTO = 1)";
        QTest::newRow("females slaughtered")
            << R"(SELECT COUNT(*) FROM "KELVO_PEC.V_RELACAO_ABATE_ANALITICO" WHERE SEXO = 'F')";
        QTest::newRow("males slaughtered")
            << R"(SELECT COUNT(*) FROM "KELVO_PEC.V_RELACAO_ABATE_ANALITICO" WHERE SEXO = 'M')";
        // A null SEXO does not satisfy NOT IN, so this asks for a stored value other than 'F' and
        // 'M'.
        QTest::newRow("animals of another sex")
            << R"(SELECT COUNT(*) FROM "KELVO_PEC.V_RELACAO_ABATE_ANALITICO" WHERE SEXO NOT IN ('F', 'M'))";
        QTest::newRow("cancelled settlements")
            << R"(SELECT COUNT(*) FROM "KELVO_PEC.ACERTO" WHERE CANCELADO = 1)";
        QTest::newRow("payments by title")
            << R"(SELECT COUNT(*) FROM "KELVO_PEC.ACERTO_FORMA_PAGAMENTO" WHERE SEQUENCIAL_TITULO_PAGAR IS NOT NULL)";
        QTest::newRow("payments without title")
            << R"(SELECT COUNT(*) FROM "KELVO_PEC.ACERTO_FORMA_PAGAMENTO" WHERE SEQUENCIAL_TITULO_PAGAR IS NULL)";
        QTest::newRow("quartering") << R"(SELECT COUNT(*) FROM "KELVO_PCP.QUARTEIO")";
        for (const char* type : { "R", "C", "M", "D", "T" })
            QTest::addRow("receipts of type %s", type) << QStringLiteral(
                R"(SELECT COUNT(*) FROM "KELVO_MAT.NOTA_ENTRADA" WHERE TIPO_RECEPCAO = '%1')")
                                                              .arg(QLatin1StringView(type));
        // The cast cuts off the fraction, which is the time of day, so equality means exactly
        // midnight.
        QTest::newRow("a receipt at midnight")
            << R"(SELECT COUNT(*) FROM "KELVO_MAT.NOTA_ENTRADA" WHERE DATA_RECEPCAO = CAST(DATA_RECEPCAO AS INTEGER))";
        QTest::newRow("suppliers with the state in lower case")
            << R"(SELECT COUNT(*) FROM "KELVO_MAT.FORNECEDOR" WHERE UF <> UPPER(UF))";
        // The postal code must be filled in and still have no match in the CEP table; suppliers
        // without a code do not count.
        QTest::newRow("suppliers whose postal code is unknown")
            << R"(SELECT COUNT(*) FROM "KELVO_MAT.FORNECEDOR" F WHERE F.CEP IS NOT NULL
                  AND NOT EXISTS (SELECT 1 FROM "KELVO_FIN.CEP" C WHERE C.CEP = F.CEP))";
        // The doubled quote inside the SQL literal stands for one, so the pattern looks for a
        // single quote anywhere in the name.
        QTest::newRow("a name with a single quote")
            << R"(SELECT COUNT(*) FROM "KELVO_MAT.FORNECEDOR" WHERE RAZAO_SOCIAL LIKE '%''%')";
        // GLOB tells capitals apart and the set lists small letters only, so a name whose accents
        // are all on capitals does not count.
        QTest::newRow("names with accents")
            << R"(SELECT COUNT(*) FROM "KELVO_MAT.FORNECEDOR" WHERE RAZAO_SOCIAL GLOB '*[ãâáàçéêíóôõúü]*')";
        // The six conditions leave no gap between whole-number terms: below 0, 0, 1 to 5, 6 to 10,
        // 11 to 28, and 29 or more. Each needs at least one row.
        for (const auto& [name, condition] : std::initializer_list<std::pair<const char*, const char*>> {
                 { "cattle term 0", "PRAZO = 0" }, { "cattle term of 1 to 5 days", "PRAZO BETWEEN 1 AND 5" },
                 { "cattle term of 6 to 10 days", "PRAZO BETWEEN 6 AND 10" },
                 { "cattle term of 11 to 28 days", "PRAZO BETWEEN 11 AND 28" },
                 { "cattle term above 28 days", "PRAZO >= 29" },
                 { "cattle term below every band", "PRAZO < 0" } })
            QTest::newRow(name) << QStringLiteral(
                R"(SELECT COUNT(*) FROM "KELVO_PEC.V_RELACAO_ABATE_ANALITICO" WHERE %1)")
                                       .arg(QLatin1StringView(condition));
        // A fractional average differs from its rounded value, for example 5.5 from 6, and so lies
        // between bands that are bounded by whole days.
        QTest::newRow("raw-material term between two bands")
            << R"(SELECT COUNT(*) FROM "KELVO_PEC.V_RELACAO_MATERIAPRIMA" WHERE PRAZO_MEDIO <> ROUND(PRAZO_MEDIO))";
        QTest::newRow("pending accounting errors")
            << R"(SELECT COUNT(*) FROM "KELVO_FIS.CONTABILIZACAO_ONLINE_ERRO" WHERE PENDENTE = 1)";
    }

    void shouldHoldTheCasesTheReportsMeet()
    {
        QFETCH(QString, sql);
        // On failure the query itself is printed, which shows what the generator no longer
        // produces.
        QVERIFY2(scalar(m_demo.get(), sql) > 0, qPrintable(sql));
    }

private:
    // Built once in initTestCase(). A test that changed it would alter what the later tests read,
    // so it has to stay as generated.
    Database m_demo;
};

MP_GUILESS_TEST(TestDemo)
#include "tst_demo.moc"
