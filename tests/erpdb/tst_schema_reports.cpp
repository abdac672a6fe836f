// The report statements of the raw-material module, as the module writes them for the ERP's
// server, run on a demo database: the synthetic and the analytic report must agree on the same
// data. The synthetic statements are the module's own.

#include "backend/server_error.h"
#include "backend/statement.h"
#include "erpdb/connection.h"
#include "erpdb/erp_schema.h"
#include "erpdb/sql_translator.h"
#include "reports/materia_prima/synthetic_statements.h"
#include "test_registry.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <algorithm>

using backend::Value;
using Row = QHash<QString, Value>;

namespace {

// Reads a result column as a double whether the database returned a real or a whole number. Null,
// text and other kinds count as 0, so they add nothing to the sums built with it.
double number(const Value& value)
{
    if (const auto* real = std::get_if<double>(&value))
        return *real;
    if (const auto* whole = std::get_if<qint64>(&value))
        return double(*whole);
    return 0.0;
}

// Counts days from 30 December 1899, the way the statements compare dates: 31 December 1899 is 1
// and 4 May 2026 is 46146. The result is whole, so it marks the start of the day.
double dayNumber(QDate date)
{
    return double(date.toJulianDay() - QDate(1899, 12, 30).toJulianDay());
}

// The analytic query's two row sources with the columns and window sums these checks need.
const char16_t* const analiticoQuery = uR"(
SELECT Y.*,
       SUM(QTDE_NOTA) OVER (PARTITION BY SEXO) QUANTIDADE_TOTAL_SEXO,
       SUM(PESO_NOTA) OVER (PARTITION BY SEXO) PESO_TOTAL_SEXO,
       SUM(TOTAL) OVER (PARTITION BY SEXO) TOTAL_TOTAL_SEXO,
       SUM(QTDE_NOTA) OVER () QUANTIDADE_TOTAL_GERAL,
       SUM(TOTAL) OVER () TOTAL_TOTAL_GERAL,
       CASE WHEN TIPO = 'A' AND SEXO = 'F' THEN 'FÊMEAS ABATIDAS'
            WHEN TIPO = 'A' AND SEXO = 'M' THEN 'MACHOS ABATIDOS' ELSE 'COMPRAS' END AS QUEBRA
  FROM (SELECT T.SEXO, T.CODIGO_EMPRESA, T.DATA_ABATE DATA, T.CODIGO_PECUARISTA CODIGO_FORNECEDOR,
               T.ID_ORDEM_COMPRA_GADO NOTA, T.PECUARISTA NOME_FORNECEDOR, T.CIDADE CIDADE_FORNECEDOR,
               T.UF UF_FORNECEDOR, T.DESCRICAO_PRODUTO, T.QUANTIDADE QTDE_NOTA, T.PESO PESO_NOTA, T.TOTAL,
               T.VALOR_UNITARIO, T.PRAZO PRAZO_MEDIO, 'A' TIPO, T.PESO / T.QUANTIDADE / 15 ARROBA_CABECA,
               T.VALOR_COMPRA_BRUTO, TRIM(USER) P_USUARIO, '0' CODIGO_PRODUTO
          FROM KELVO_PEC.V_RELACAO_ABATE_ANALITICO T
         WHERE T.CODIGO_PECUARISTA = DECODE(:CODIGO_FORNECEDOR, 0, T.CODIGO_PECUARISTA, :CODIGO_FORNECEDOR)
           AND T.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA, 0, T.CODIGO_EMPRESA, :CODIGO_EMPRESA)
           AND T.CODIGO_CIDADE = DECODE(:CIDADE, 0, T.CODIGO_CIDADE, :CIDADE)
           AND T.ID_ESPECIE_GADO = DECODE(:ID_ESPECIE_GADO, 0, T.ID_ESPECIE_GADO, :ID_ESPECIE_GADO)
           AND T.UF = DECODE(UPPER(:UF), 'E', UPPER(T.UF), UPPER(:UF))
           AND T.DATA_ABATE BETWEEN :DATA_INICIAL AND :DATA_FINAL
        UNION ALL
        SELECT NULL, M.CODIGO_EMPRESA, M.DATA_RECEPCAO, F.CODIGO_FORNECEDOR, M.SEQUENCIAL_NOTA_ENTRADA,
               F.RAZAO_SOCIAL, F.CIDADE, F.UF, M.DESCRICAO_PRODUTO, M.QTDE_NOTA, M.PESO_NOTA, M.VALOR_TOTAL,
               M.VALOR_UNITARIO, M.PRAZO_MEDIO, 'C', 0, ROUND(M.VALOR_UNITARIO * M.PESO_NOTA, 2), TRIM(USER),
               M.CODIGO_PRODUTO
          FROM KELVO_PEC.V_RELACAO_MATPRIMA_ANALITICO M
          JOIN KELVO_MAT.FORNECEDOR F ON M.CODIGO_FORNECEDOR = F.CODIGO_FORNECEDOR
          JOIN KELVO_FIN.CEP CEP ON CEP.CEP = F.CEP
          JOIN KELVO_FIN.CIDADE CID ON CID.CODIGO = CEP.CODIGO_CIDADE
          JOIN KELVO_MAT.ESTADO EST ON EST.UF = CID.UF
         WHERE M.TIPO_RECEPCAO IN ('R', 'C', 'M')
           AND M.DATA_RECEPCAO BETWEEN :DATA_INICIAL AND :DATA_FINAL
           AND M.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA, 0, M.CODIGO_EMPRESA, :CODIGO_EMPRESA)
           AND M.CODIGO_FORNECEDOR = DECODE(:CODIGO_FORNECEDOR, 0, M.CODIGO_FORNECEDOR, :CODIGO_FORNECEDOR)
           AND CID.ID_CIDADE = DECODE(:CIDADE, 0, CID.ID_CIDADE, :CIDADE)
           AND F.UF = DECODE(UPPER(:UF), 'E', UPPER(F.UF), UPPER(:UF))
           AND M.CODIGO_PRODUTO = DECODE(:CODIGO_PRODUTO, 0, M.CODIGO_PRODUTO, :CODIGO_PRODUTO)) Y
 ORDER BY SEXO, DATA, NOME_FORNECEDOR, DESCRICAO_PRODUTO, NOTA)";

// What the analytic report leaves out on purpose: slaughter of ranchers whose state is not
// stored in capitals, and receipts of suppliers without a known postal code or with such a state.
const char16_t* const leftOutSlaughter = uR"(
SELECT T.SEXO, SUM(T.QUANTIDADE) QUANTIDADE, SUM(T.PESO) PESO, SUM(T.TOTAL) TOTAL
  FROM KELVO_PEC.V_RELACAO_ABATE_ANALITICO T
 WHERE T.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA, 0, T.CODIGO_EMPRESA, :CODIGO_EMPRESA)
   AND T.DATA_ABATE BETWEEN :DATA_INICIAL AND :DATA_FINAL AND T.UF <> UPPER(T.UF)
 GROUP BY T.SEXO)";
// The conditions mirror those of analiticoQuery and must change along with them. With :UF set to
// 'E' that query asks for F.UF = UPPER(F.UF), which a state stored as 'mt' does not meet, and its
// inner join to CEP drops suppliers whose postal code is not listed. The OR counts a receipt once
// when both reasons apply. NVL turns the null sum of an empty period into 0.
const char16_t* const leftOutPurchases = uR"(
SELECT NVL(SUM(M.VALOR_TOTAL), 0) TOTAL, NVL(SUM(M.PESO_NOTA), 0) PESO
  FROM KELVO_PEC.V_RELACAO_MATPRIMA_ANALITICO M
  JOIN KELVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = M.CODIGO_FORNECEDOR
 WHERE M.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA, 0, M.CODIGO_EMPRESA, :CODIGO_EMPRESA)
   AND M.DATA_RECEPCAO BETWEEN :DATA_INICIAL AND :DATA_FINAL AND M.TIPO_RECEPCAO IN ('R', 'C', 'M')
   AND (F.UF <> UPPER(F.UF) OR NOT EXISTS (SELECT 1 FROM KELVO_FIN.CEP C WHERE C.CEP = F.CEP)))";
// The value of receipts whose type is not R, C or M. The purchase total of the payment-term
// summary includes them while the purchase statement does not, so the comparison between the two
// needs this difference.
const char16_t* const otherReceiptTypes = uR"(
SELECT NVL(SUM(RM.VALOR_UNITARIO * RM.PESO_NOTA), 0) VALOR
  FROM KELVO_PEC.V_RELACAO_MATERIAPRIMA RM
 WHERE RM.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA, 0, RM.CODIGO_EMPRESA, :CODIGO_EMPRESA)
   AND RM.DATA_RECEPCAO BETWEEN :DATA_INICIAL AND :DATA_FINAL AND RM.TIPO_RECEPCAO NOT IN ('R', 'C', 'M'))";

// How SQLite runs a statement of the server's dialect on the connection's handle.
QString planOf(erpdb::Connection& connection, const QString& sql)
{
    // The schema names that the statements put in front of their tables; the translator is told
    // them here because this path does not go through the connection's own prepare.
    const erpdb::SqlTranslator translator({ QStringLiteral("KELVO"), QStringLiteral("KELVO_FIS"),
        QStringLiteral("KELVO_PEC"), QStringLiteral("KELVO_MAT"), QStringLiteral("KELVO_FIN"),
        QStringLiteral("KELVO_VEN"), QStringLiteral("KELVO_PCP") });
    const QByteArray explain
        = (QStringLiteral("EXPLAIN QUERY PLAN ") + translator.translate(sql).sql.sql).toUtf8();
    sqlite3_stmt* statement = nullptr;
    // On failure the message takes the place of the plan. The caller finds no joined table in it,
    // so its check fails and prints the reason.
    if (sqlite3_prepare_v2(connection.sqliteHandle(), explain.constData(), -1, &statement, nullptr)
        != SQLITE_OK)
        return QString::fromUtf8(sqlite3_errmsg(connection.sqliteHandle()));
    QStringList lines;
    // Column 3 is the readable step. The rows arrive in the order of the plan, which the caller
    // relies on to find the table a join starts from.
    while (sqlite3_step(statement) == SQLITE_ROW)
        lines << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 3)));
    sqlite3_finalize(statement);
    return lines.join(u'\n');
}

} // namespace

// Runs report statements on two demo databases made once for the whole class: m_connection serves
// the comparisons of results, m_tenMonths only the query plans. A test first fills m_parameters
// and then calls run, which takes from it what each statement asks for.
class TestSchemaReports : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        const QString file = m_folder.filePath(QStringLiteral("demo.db"));
        erpdb::DemoOptions options;
        options.seed = 11;
        // The comparisons below look at days of May 2026, so the demo data has to reach that
        // month.
        options.lastMonth = QDate(2026, 5, 1);
        // The credentials returned here are the ones the database is opened with, so the file must
        // be created first and the login needs no fixed name or password.
        const erpdb::DemoCredentials credentials = erpdb::createDemoDatabase(file, options);
        m_connection = erpdb::Connection::open(file, credentials.user, credentials.password);

        const QString tenMonthsFile = m_folder.filePath(QStringLiteral("ten-months.db"));
        erpdb::DemoOptions tenMonths;
        // A larger database, because the choice of the table to start from only matters, and only
        // shows, when the tables differ enough in size.
        tenMonths.scale = 10;
        tenMonths.seed = 2026;
        tenMonths.lastMonth = QDate(2026, 10, 1);
        const erpdb::DemoCredentials tenMonthsLogin = erpdb::createDemoDatabase(tenMonthsFile, tenMonths);
        m_tenMonths = erpdb::Connection::open(tenMonthsFile, tenMonthsLogin.user, tenMonthsLogin.password);
    }

    void slaughterJoinsShouldStartFromThePeriod_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("first");
        // Each statement has its own starting table: this one limits the lot date, so LA must come
        // first, while the next limits the order's slaughter date and must start from OC.
        QTest::newRow("Q_Abate, by lot date") << reports::Q_AbateSQL().join(u'\n') << "SEARCH LA";
        QTest::newRow("Q_ValorPorPrazo, by slaughter date")
            << reports::Q_ValorPorPrazoSQL().join(u'\n') << "SEARCH OC";
    }

    // The slaughter statements join the price lines of a period to their lots, orders,
    // settlements, species, genders and groups. On a database of ten months the join starts from
    // the period's rows and reads each line once; started from the few species, it would read every
    // lot of the period once per species.
    void slaughterJoinsShouldStartFromThePeriod()
    {
        QFETCH(QString, sql);
        QFETCH(QString, first);
        const QString plan = planOf(*m_tenMonths, sql);
        // Finds the first plan line that names one of the joined tables and captures just its
        // start, such as "SEARCH LA", without the index that follows. Multiline mode lets ^ match
        // at each line, so lines about other steps before it are passed over. The \b keeps A from
        // matching the start of AL, and E that of EMP. A "SCAN LA" fails too, since the expected
        // text says SEARCH.
        static const QRegularExpression joinedTable(
            QStringLiteral("^(SCAN|SEARCH) (LA|LO|CA|E|GE|G|OC|EMP|AL|A)\\b"),
            QRegularExpression::MultilineOption);
        QVERIFY2(joinedTable.match(plan).captured() == first, qPrintable(plan));
    }

    void syntheticAndAnalyticShouldAgree_data()
    {
        QTest::addColumn<double>("company");
        // A week from Monday to Sunday: nothing is slaughtered or received on Sundays, so the final
        // date's extension to the end of its day changes nothing.
        QTest::newRow("all companies") << 0.0;
        QTest::newRow("company buying by the arroba") << 1.0;
        QTest::newRow("company buying by the kilogram") << 3.0;
    }

    void syntheticAndAnalyticShouldAgree()
    {
        QFETCH(double, company);
        // One set of parameters serves all the statements, since run binds only the names a
        // statement has. The zeros and the 'E' for the state switch the other filters off, so the
        // reports differ by their own rules alone.
        m_parameters = { { QStringLiteral("CODIGO_EMPRESA"), company },
            { QStringLiteral("DATA_INICIAL"), dayNumber(QDate(2026, 5, 4)) },
            { QStringLiteral("DATA_FINAL"), dayNumber(QDate(2026, 5, 10)) },
            { QStringLiteral("CODIGO_FORNECEDOR"), 0.0 }, { QStringLiteral("ID_ESPECIE_GADO"), 0.0 },
            { QStringLiteral("CIDADE"), 0.0 }, { QStringLiteral("CODIGO_PRODUTO"), 0.0 },
            { QStringLiteral("UF"), QStringLiteral("E") } };

        const QList<Row> abate = run(reports::Q_AbateSQL().join(u'\n'));
        const QList<Row> compras = run(reports::Q_ComprasSQL().join(u'\n'));
        const QList<Row> prazos = run(reports::Q_ValorPorPrazoSQL().join(u'\n'));
        const QList<Row> analitico = run(QString::fromUtf16(analiticoQuery));
        // Empty results would make the sums below agree at 0, so each kind must have rows first.
        QVERIFY(!abate.isEmpty());
        QVERIFY(!compras.isEmpty());
        QVERIFY(!analitico.isEmpty());

        // Slaughter, by sex.
        QHash<QString, std::array<double, 3>> synthetic, analytic;
        for (const Row& row : abate) {
            // A sex seen for the first time starts with three zeros, because QHash inserts a
            // value-initialized array. The rows are slaughter groups, so their figures are added
            // up.
            auto& sums = synthetic[textOf(row.value(QStringLiteral("SEXO")))];
            sums[0] += number(row.value(QStringLiteral("CABECAS")));
            sums[1] += number(row.value(QStringLiteral("PESO_MORTO")));
            sums[2] += number(row.value(QStringLiteral("VALOR_TOTAL")));
        }
        for (const Row& row : analitico) {
            // Purchases have a null SEXO. That gives them a window partition of their own, so
            // their figures are not mixed into the sums of the two sexes.
            if (textOf(row.value(QStringLiteral("TIPO"))) != u"A")
                continue;
            auto& sums = analytic[textOf(row.value(QStringLiteral("SEXO")))];
            // Assigned and not added: the window sums already hold the total of the sex and repeat
            // it on each of its rows. Adding them would give 300 for three rows that each carry a
            // total of 100.
            sums = { number(row.value(QStringLiteral("QUANTIDADE_TOTAL_SEXO"))),
                number(row.value(QStringLiteral("PESO_TOTAL_SEXO"))),
                number(row.value(QStringLiteral("TOTAL_TOTAL_SEXO"))) };
        }
        // Adds back the slaughter that the analytic query drops for the spelling of the state.
        // This must come after the loop above, whose assignment would overwrite it.
        for (const Row& row : run(QString::fromUtf16(leftOutSlaughter))) {
            auto& sums = analytic[textOf(row.value(QStringLiteral("SEXO")))];
            sums[0] += number(row.value(QStringLiteral("QUANTIDADE")));
            sums[1] += number(row.value(QStringLiteral("PESO")));
            sums[2] += number(row.value(QStringLiteral("TOTAL")));
        }
        QVERIFY(synthetic.contains(QStringLiteral("F")) && synthetic.contains(QStringLiteral("M")));
        // Together with the loop below this checks both directions: a sex found only in the
        // analytic result changes the count, and one found only in the synthetic result is
        // compared with zeros.
        QCOMPARE(analytic.keys().size(), synthetic.keys().size());
        for (auto sex = synthetic.cbegin(); sex != synthetic.cend(); ++sex) {
            const auto other = analytic.value(sex.key());
            QCOMPARE(other[0], sex.value()[0]);
            QVERIFY2(qAbs(other[1] - sex.value()[1]) < 0.001, qPrintable(sex.key()));
            // The synthetic query rounds each slaughter group to cents.
            QVERIFY2(qAbs(other[2] - sex.value()[2]) < 0.005 * abate.size() * 10,
                qPrintable(QStringLiteral("%1: %2 %3")
                               .arg(sex.key())
                               .arg(other[2], 0, 'f', 4)
                               .arg(sex.value()[2], 0, 'f', 4)));
        }

        // Purchases.
        double syntheticPurchases = 0, syntheticWeight = 0;
        for (const Row& row : compras) {
            syntheticPurchases += number(row.value(QStringLiteral("VALOR_NOTA")));
            syntheticWeight += number(row.value(QStringLiteral("PESO_NOTA")));
        }
        double analyticPurchases = 0, analyticWeight = 0;
        for (const Row& row : analitico) {
            if (textOf(row.value(QStringLiteral("TIPO"))) != u"C")
                continue;
            // QUEBRA is the heading a row is grouped under. Purchases must fall to its ELSE
            // branch, which their null SEXO and type 'C' lead to.
            QCOMPARE(textOf(row.value(QStringLiteral("QUEBRA"))), QStringLiteral("COMPRAS"));
            // Here the row's own TOTAL is added, not a window sum, so each receipt item counts
            // once.
            analyticPurchases += number(row.value(QStringLiteral("TOTAL")));
            analyticWeight += number(row.value(QStringLiteral("PESO_NOTA")));
        }
        // An aggregate without GROUP BY returns one row. Should the list be empty all the same,
        // value(0) gives an empty row, which number reads as 0.
        const Row leftOut = run(QString::fromUtf16(leftOutPurchases)).value(0);
        // What the analytic report shows plus what it leaves out must equal the synthetic
        // purchases. The allowance covers floating-point error only, with no rounding to cents.
        QVERIFY(qAbs(analyticPurchases + number(leftOut.value(QStringLiteral("TOTAL"))) - syntheticPurchases)
            < 0.001);
        QVERIFY(
            qAbs(analyticWeight + number(leftOut.value(QStringLiteral("PESO"))) - syntheticWeight) < 0.001);

        // The payment-term summary's period totals.
        QVERIFY(!prazos.isEmpty());
        double slaughterTotal = 0;
        for (const Row& row : abate)
            slaughterTotal += number(row.value(QStringLiteral("VALOR_TOTAL")));
        // The two totals cover the whole period and not the row's payment term, so the first row
        // is enough to read them.
        const Row first = prazos.first();
        QVERIFY(qAbs(number(first.value(QStringLiteral("VALOR_TOTAL_ABATE"))) - slaughterTotal) < 0.001);
        const double others
            = number(run(QString::fromUtf16(otherReceiptTypes)).value(0).value(QStringLiteral("VALOR")));
        // The summary counts receipts of all types, so the value of the other types is taken off
        // before it is compared with the purchase statement.
        QVERIFY(qAbs(number(first.value(QStringLiteral("VALOR_TOTAL_COMPRA"))) - syntheticPurchases - others)
            < 0.001);
        // Starting from infinity lets the first row pass whatever its term is. The strict
        // comparison then demands falling terms without repeats: 30, 14, 0 passes, while 30, 30
        // fails because one term would have been split over two rows.
        double previous = std::numeric_limits<double>::infinity();
        for (const Row& row : prazos) {
            const double term = number(row.value(QStringLiteral("PRAZO_MEDIO")));
            QVERIFY(term < previous);
            previous = term;
        }
    }

    void analyticFiltersShouldReachTheViews_data()
    {
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<Value>("value");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("slaughterKept");
        QTest::addColumn<bool>("purchasesKept");
        // The product is compared only in the purchase half of the query, so the slaughter rows
        // must stay as they were. The species in the next row is the reverse case, while state and
        // city narrow both halves.
        QTest::newRow("product keeps the slaughter") << "CODIGO_PRODUTO" << Value(104.0) << "CODIGO_PRODUTO"
                                                     << "104" << true << false;
        QTest::newRow("species keeps the purchases") << "ID_ESPECIE_GADO" << Value(2.0) << "DESCRICAO_PRODUTO"
                                                     << "VACA GORDA" << false << true;
        // Given in small letters and expected in capitals, since the query applies UPPER to the
        // parameter.
        QTest::newRow("state") << "UF" << Value(QStringLiteral("mt")) << "UF_FORNECEDOR"
                               << "MT" << false << false;
        QTest::newRow("city") << "CIDADE" << Value(9.0) << "CIDADE_FORNECEDOR"
                              << "Cuiabá" << false << false;
    }

    void analyticFiltersShouldReachTheViews()
    {
        QFETCH(QString, parameter);
        QFETCH(Value, value);
        QFETCH(QString, column);
        QFETCH(QString, expected);
        QFETCH(bool, slaughterKept);
        QFETCH(bool, purchasesKept);
        m_parameters = { { QStringLiteral("CODIGO_EMPRESA"), 0.0 },
            { QStringLiteral("DATA_INICIAL"), dayNumber(QDate(2026, 5, 1)) },
            { QStringLiteral("DATA_FINAL"), dayNumber(QDate(2026, 5, 31)) },
            { QStringLiteral("CODIGO_FORNECEDOR"), 0.0 }, { QStringLiteral("ID_ESPECIE_GADO"), 0.0 },
            { QStringLiteral("CIDADE"), 0.0 }, { QStringLiteral("CODIGO_PRODUTO"), 0.0 },
            { QStringLiteral("UF"), QStringLiteral("E") } };
        // The unfiltered rows are the yardstick, so this run must come before the parameter is
        // replaced.
        const QList<Row> all = run(QString::fromUtf16(analiticoQuery));
        m_parameters[parameter] = value;
        const QList<Row> filtered = run(QString::fromUtf16(analiticoQuery));

        auto count = [](const QList<Row>& rows, const char16_t* type) {
            return std::count_if(rows.cbegin(), rows.cend(), [type](const Row& row) {
                return textOf(row.value(QStringLiteral("TIPO"))) == QStringView(type);
            });
        };
        // The filter must find rows of the kind it narrows, or the check below sees none.
        QVERIFY(slaughterKept || count(filtered, u"A") > 0);
        QVERIFY(purchasesKept || count(filtered, u"C") > 0);
        // A half that is kept must have as many rows as before, and one that is narrowed must have
        // a different number. With the checks above, a narrowed half therefore has some rows left
        // but has also lost some.
        QCOMPARE(count(filtered, u"A") == count(all, u"A"), slaughterKept);
        QCOMPARE(count(filtered, u"C") == count(all, u"C"), purchasesKept);
        for (const Row& row : filtered) {
            const bool kept
                = textOf(row.value(QStringLiteral("TIPO"))) == u"A" ? slaughterKept : purchasesKept;
            // Rows of a kept half are passed over, because the filter does not reach them and
            // their column may hold any value. The comparison goes through textOf, so the product
            // code must arrive as the text "104"; a number would read as an empty string.
            if (!kept)
                QCOMPARE(textOf(row.value(column)), expected);
        }
    }

private:
    // Null and numbers give an empty string, so rows without a sex gather under the key "" instead
    // of stopping the test.
    static QString textOf(const Value& value)
    {
        const auto* text = std::get_if<QString>(&value);
        return text ? *text : QString();
    }

    // Prepares the statement on m_connection, binds its parameters from m_parameters, executes it
    // and returns the rows in the order they arrive. Each row is keyed by column name, so a name
    // that occurs twice in a result would keep only the later value.
    QList<Row> run(const QString& sql)
    {
        QList<Row> rows;
        try {
            const auto statement = m_connection->prepare(sql);
            // Going by the statement's own names lets one map serve statements with different
            // parameters. A name missing from the map is bound to a default-constructed Value
            // without a warning, so a new parameter must be added to the maps in the tests.
            for (const QString& name : statement->parameterNames())
                statement->bind(name, m_parameters.value(name));
            statement->execute();
            while (statement->next()) {
                Row row;
                for (int column = 0; column < statement->columnCount(); ++column)
                    row.insert(statement->columnName(column), statement->value(column));
                rows << row;
            }
        } catch (const backend::ServerError& error) {
            // Logged before it is thrown on, so that the server's message appears in the test
            // output along with the failure.
            qWarning("%s", qPrintable(error.message()));
            throw;
        }
        return rows;
    }

    // Declared before the connections, so it is destroyed after them: the files are removed once
    // both databases are closed.
    QTemporaryDir m_folder;
    std::unique_ptr<erpdb::Connection> m_connection;
    std::unique_ptr<erpdb::Connection> m_tenMonths;
    // Shared by the tests through run. Each test that calls run first assigns the whole map, so a
    // filter set by an earlier row of data does not carry over.
    QHash<QString, Value> m_parameters;
};

MP_GUILESS_TEST(TestSchemaReports)
#include "tst_schema_reports.moc"
