// The module's other statements, as it writes them for the ERP's server, run on a demo
// database: the session hand-over, the shared lookups, the window's lookups, the payment-term
// bands and the error handling's server calls.

#include "backend/server_error.h"
#include "backend/statement.h"
#include "erpdb/connection.h"
#include "erpdb/erp_schema.h"
#include "test_registry.h"

#include <QDate>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

using backend::Value;

namespace {

// Accepts a number held as a double or as a qint64. Null, text or bytes give -1, which no check
// here expects, so a value of the wrong type fails the comparison instead of passing as 0.
double storedNumber(const Value& value)
{
    if (const auto* real = std::get_if<double>(&value))
        return *real;
    if (const auto* whole = std::get_if<qint64>(&value))
        return double(*whole);
    return -1.0;
}

// Gives an empty string for null and for numbers as well as for empty text.
// windowListsShouldOfferAllFirst relies on this to tell a label column from a numeric one.
QString storedText(const Value& value)
{
    const auto* string = std::get_if<QString>(&value);
    return string ? *string : QString();
}

} // namespace

// The slots share one database file and one connection and run in the order declared, so rows and
// session settings left by one slot are seen by the next.
class TestSchemaStatements : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A failure here ends the whole class, since Qt Test runs no test slot after a failed
        // initTestCase; the slots can therefore use m_connection without checking it.
        QVERIFY(m_folder.isValid());
        const QString file = m_folder.filePath(QStringLiteral("demo.db"));
        erpdb::DemoOptions options;
        // A fixed month keeps the demo options the same whatever day the tests run.
        options.lastMonth = QDate(2026, 5, 1);
        const erpdb::DemoCredentials credentials = erpdb::createDemoDatabase(file, options);
        m_connection = erpdb::Connection::open(file, credentials.user, credentials.password);
    }

    void sessionHandOverShouldReadAndConsumeItsRows()
    {
        // The first row has the higher n_value, so the query must sort: SERVER NAME with 1 has to
        // come out ahead of LANGUAGE with 2.
        run(QStringLiteral(
            "insert into kelvo.kelvo_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '3', 2)"));
        run(QStringLiteral("insert into kelvo.kelvo_session (name, c_value, n_value) values ('*BDE*SERVER "
                           "NAME', 'erp', 1)"));
        // This name falls outside the pattern. The select must leave it out and the delete must
        // spare it, which is why the final count is 1 and not 0.
        run(QStringLiteral(
            "insert into kelvo.kelvo_session (name, c_value, n_value) values ('OTHER', 'x', 0)"));
        const auto rows = run(
            QStringLiteral("select * from kelvo.kelvo_session where name like '*BDE*%' order by n_value"));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(storedText(rows[0][0]), QStringLiteral("*BDE*SERVER NAME"));
        // Oracle lets a delete go without FROM, while SQLite's own grammar demands it, so this
        // form has to be accepted by the connection.
        run(QStringLiteral("delete kelvo.kelvo_session where name like '*BDE*%'"));
        QCOMPARE(storedNumber(run(QStringLiteral("select count(*) from kelvo.kelvo_session"))[0][0]), 1.0);
    }

    void lookupsShouldFindNamesByTheCodeBoundAsText_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::newRow("species") << "SELECT DESCRICAO FROM KELVO_PEC.ESPECIE_GADO WHERE ID_ESPECIE_GADO = :1"
                                 << "6"
                                 << "BÚFALO";
        QTest::newRow("city") << "SELECT DESCRICAO FROM kelvo_fin.cidade WHERE codigo = :1"
                              << "1"
                              << "Goiânia";
        // The empty name means that only the presence of a single row is checked for this lookup.
        QTest::newRow("supplier")
            << "SELECT RAZAO_SOCIAL FROM KELVO_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :1"
            << "1"
            << "";
        QTest::newRow("product") << "SELECT DESCRICAO FROM KELVO_VEN.PRODUTO WHERE CODIGO_PRODUTO = :1"
                                 << "104"
                                 << "CARCAÇA BOVINA RESFRIADA";
        QTest::newRow("company") << "select RAZAO_SOCIAL NOME from KELVO_FIS.EMPRESA WHERE Codigo_Empresa=:1"
                                 << "3"
                                 << "Frigorífico São João do Araguaia Ltda";
    }

    void lookupsShouldFindNamesByTheCodeBoundAsText()
    {
        QFETCH(QString, sql);
        QFETCH(QString, key);
        QFETCH(QString, name);
        // The key is bound as text even when it looks like a number, and the parameter is named
        // without its colon: "1" fills :1.
        const auto rows = run(sql, { { QStringLiteral("1"), key } });
        // Must come before the name check, because rows[0] does not exist when the lookup finds
        // nothing.
        QCOMPARE(rows.size(), 1);
        if (!name.isEmpty())
            QCOMPARE(storedText(rows[0][0]), name);
    }

    void windowListsShouldOfferAllFirst_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("first");
        // Code 0 sorts the added entry ahead of the companies. The label pads the code to two
        // digits, so company 3 is listed as "(03) - " and its name.
        QTest::newRow("companies")
            << "select codigo_empresa \"Código\", '(' || lpad(codigo_empresa, 2, '0') || ') - ' || "
               "razao_social "
               "\"Razão Social\" from kelvo_fis.empresa union select 0, '< Todas >' from dual order by 1"
            << "< Todas >";
        // The constant second column does the sorting: 0 for the added entry, 1 for the states,
        // which then follow by uf.
        QTest::newRow("states")
            << "select uf, 1 ordem from kelvo_mat.estado union select '<Todos>', 0 from dual "
               "order by 2, 1"
            << "<Todos>";
        // Sorted by description, so the added entry leads only while "<" sorts before the start of
        // the product descriptions.
        QTest::newRow("products")
            << "select codigo_produto \"Código\", descricao \"Descrição\" from kelvo_ven.produto "
               "union select '0', '<Todos>' from dual order by 2"
            << "<Todos>";
    }

    void windowListsShouldOfferAllFirst()
    {
        QFETCH(QString, sql);
        QFETCH(QString, first);
        const auto rows = run(sql);
        QVERIFY(rows.size() > 3);
        // The label is the second column for companies and products but the first for states.
        // There the second column is the number 0, which storedText turns into an empty string, so
        // the check falls back to the first column.
        QCOMPARE(storedText(rows[0][1]).isEmpty() ? storedText(rows[0][0]) : storedText(rows[0][1]), first);
    }

    void defaultBandsShouldBeStoredByTheBlock()
    {
        // A cursor loop over a union inserts the bands and commits inside the block, so the
        // connection has to run a whole PL/SQL block and not just a single statement.
        run(QStringLiteral(R"(BEGIN
  FOR R IN (SELECT 'À Vista' DESCRICAO, 0 VALOR_INICIAL, 0 VALOR_FINAL FROM DUAL
            UNION ALL SELECT '5 Dias', 1, 5 FROM DUAL
            UNION ALL SELECT 'Acima de 28 Dias', 29, 9999 FROM DUAL) LOOP
    INSERT INTO KELVO_PEC.PARAM_REPORTING_MATERIAPRIMA (DESCRICAO, VALOR_INICIAL, VALOR_FINAL)
    VALUES (R.DESCRICAO, R.VALOR_INICIAL, R.VALOR_FINAL);
  END LOOP;
  COMMIT;
END;)"));
        const auto rows
            = run(QStringLiteral("SELECT DESCRICAO, VALOR_INICIAL, VALOR_FINAL, "
                                 "ROW_NUMBER() OVER (ORDER BY VALOR_INICIAL) LINHA "
                                 "FROM KELVO_PEC.PARAM_REPORTING_MATERIAPRIMA ORDER BY VALOR_INICIAL"));
        // Exactly three rows, so the table must hold no bands before the block runs. Sorted by
        // lower bound they start at 0, 1 and 29, which puts the upper bound 9999 in the last row.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(storedText(rows[0][0]), QStringLiteral("À Vista"));
        QCOMPARE(storedNumber(rows[2][2]), 9999.0);
    }

    void errorHandlingShouldTranslateThroughTheServer()
    {
        // The raw server message goes in as a bound value and comes back as a Portuguese sentence
        // for the user.
        const auto rows = run(QStringLiteral("select kelvo.pkg_erro.mensagem_erro(:1) mensagem from dual"),
            { { QStringLiteral("1"), QStringLiteral("ORA-01476: divisor is equal to zero") } });
        QCOMPARE(storedText(rows[0][0]),
            QStringLiteral("Divisão por zero no cálculo. Verifique as quantidades e os pesos informados."));
    }

    void accountingPathShouldRecordListAndClear()
    {
        run(QStringLiteral("BEGIN  KELVO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;"));
        const auto listed = run(QStringLiteral("select i.*, substr(i.descricao_erro, 1, 250) descricao from "
                                               "kelvo_fis.inconsistencia_contabilizacao i "
                                               "order by data, especie"));
        QCOMPARE(listed.size(), 3);
        bool cut = false;
        // The shortened text is selected after i.*, so it is the last column of the row. One
        // description of exactly 250 characters is enough to show that substr had a long text to
        // cut.
        for (const auto& row : listed)
            cut = cut || storedText(row.last()).size() == 250;
        QVERIFY(cut);
        run(QStringLiteral("BEGIN  KELVO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
                           "KELVO_FIS.INCONSISTENCIA_CONTABILIZACAO;END;"));
        QCOMPARE(storedNumber(run(
                     QStringLiteral("select count(*) from kelvo_fis.inconsistencia_contabilizacao"))[0][0]),
            0.0);
        // Counting right after the delete would only show an empty table. Recording again must add
        // no rows either, so the clearing has to hold for the next run too.
        run(QStringLiteral("BEGIN  KELVO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;"));
        QCOMPARE(storedNumber(run(
                     QStringLiteral("select count(*) from kelvo_fis.inconsistencia_contabilizacao"))[0][0]),
            0.0);
    }

    void logoShouldBeTheSessionCompanysBitmap()
    {
        // The query takes its company from the session and has no parameter, so this call decides
        // which row it finds.
        run(QStringLiteral("BEGIN KELVO.PKG_KELVO.SET_EMPRESA(1); END;"));
        const auto rows = run(QStringLiteral(
            "SELECT LOGOTIPO FROM KELVO_FIS.EMPRESA\n WHERE CODIGO_EMPRESA = KELVO.PKG_KELVO.GET_EMPRESA"));
        QCOMPARE(rows.size(), 1);
        const auto* bitmap = std::get_if<QByteArray>(&rows[0][0]);
        // The pointer is null when the column holds anything but bytes; stopping here keeps the
        // next line from reading through it.
        QVERIFY(bitmap);
        QVERIFY(bitmap->startsWith("BM"));
    }

private:
    // Prepares, binds and executes one statement, then reads its whole result into memory. A
    // statement that is no query gives an empty list, just like a query without rows, so callers
    // check the size before they index.
    QList<QList<Value>> run(const QString& sql, const QHash<QString, Value>& parameters = {})
    {
        QList<QList<Value>> rows;
        try {
            const auto statement = m_connection->prepare(sql);
            for (auto parameter = parameters.cbegin(); parameter != parameters.cend(); ++parameter)
                statement->bind(parameter.key(), parameter.value());
            statement->execute();
            if (!statement->isQuery())
                return rows;
            while (statement->next()) {
                QList<Value> row;
                for (int column = 0; column < statement->columnCount(); ++column)
                    row << statement->value(column);
                rows << row;
            }
        } catch (const backend::ServerError& error) {
            // Logs the server's message, then passes the exception on, so that a failed statement
            // cannot be taken for an empty result.
            qWarning("%s", qPrintable(error.message()));
            throw;
        }
        return rows;
    }

    // Declared before the connection so that it is destroyed after it: the database is closed
    // before its folder is removed.
    QTemporaryDir m_folder;
    std::unique_ptr<erpdb::Connection> m_connection;
};

MP_GUILESS_TEST(TestSchemaStatements)
#include "tst_schema_statements.moc"
