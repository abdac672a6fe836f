/*
 * Checks the ERP schema as plain SQLite, without the SQL translator: that the listed columns
 * exist, that the views return rows and add up to their base tables, and that period searches use
 * the intended indexes. initTestCase builds one demo database in memory, and the tests that share
 * it only read from it. Tests that need exact figures open an empty database of their own, insert
 * a handful of rows and compare the views with results worked out by hand. prepareError and planOf
 * let SQLite compile or explain a statement without fetching its rows.
 */
#include "erpdb/demo_generator.h"
#include "erpdb/erp_schema.h"
#include "erpdb/schema_sqlite.h"
#include "memory_database.h"
#include "test_registry.h"

#include <QDate>
#include <QTest>

#include <sqlite3.h>

#include <memory>

using erpdb::schema::SqliteStatement;
using erpdbtest::Database;
using erpdbtest::openMemory;
using erpdbtest::scalar;

namespace {

// Returns SQLite's message when the statement does not compile and an empty string when it does,
// so a caller can compare with QString() and see the reason on failure. Nothing is stepped, so no
// data is read or changed.
QString prepareError(sqlite3* handle, const QString& sql)
{
    sqlite3_stmt* statement = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int result = sqlite3_prepare_v2(handle, utf8.constData(), -1, &statement, nullptr);
    // The message belongs to the latest call on the handle, so it is copied into a QString before
    // the statement is finalized.
    const QString error = result == SQLITE_OK ? QString() : QString::fromUtf8(sqlite3_errmsg(handle));
    // After a failed prepare the pointer is null, which sqlite3_finalize accepts as a no-op, so
    // both outcomes share this path.
    sqlite3_finalize(statement);
    return error;
}

// Puts EXPLAIN QUERY PLAN in front of the statement and joins the resulting lines. Column 3 holds
// the readable step, such as a SEARCH or SCAN with the table's alias and index. The parameters may
// stay unbound, because the explained statement itself is not run.
QString planOf(sqlite3* handle, const QString& sql)
{
    const QByteArray utf8 = (QStringLiteral("EXPLAIN QUERY PLAN ") + sql).toUtf8();
    SqliteStatement query(handle, utf8.constData());
    QStringList lines;
    while (query.next())
        lines << query.textValue(3);
    return lines.join(u'\n');
}

} // namespace

class TestSchema : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The order matters: the tables must exist before they are filled, and the statistics are
        // gathered after the commit so that they describe the filled tables and not empty ones.
        // The plans checked in shouldSearchPeriodsThroughAnIndex are made on this state.
        m_demo = openMemory();
        erpdb::createErpSchema(m_demo.get());
        erpdb::schema::SqliteTransaction transaction(m_demo.get());
        // The date must stay in step with shouldApportionEachSettlementWhole, which looks at 2 to
        // 14 March 2026 and needs settlements there.
        erpdb::demo::fillDemoData(m_demo.get(), 1, 7, QDate(2026, 3, 1));
        transaction.commit();
        erpdb::gatherStatistics(m_demo.get());
    }

    // Each row pairs a table or view with a column list that is pasted into a SELECT as it stands.
    // A column the module starts to use belongs in the list of its object, or its absence from the
    // schema goes unnoticed here.
    void shouldHaveEveryColumnTheModuleUses_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("columns");
        QTest::newRow("session table") << "KELVO.KELVO_SESSION"
                                       << "NAME, C_VALUE, N_VALUE";
        QTest::newRow("companies") << "KELVO_FIS.EMPRESA"
                                   << "CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO";
        QTest::newRow("accounting inconsistencies")
            << "KELVO_FIS.INCONSISTENCIA_CONTABILIZACAO"
            << "CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO";
        QTest::newRow("payment-term bands") << "KELVO_PEC.PARAM_REPORTING_MATERIAPRIMA"
                                            << "DESCRICAO, VALOR_INICIAL, VALOR_FINAL";
        QTest::newRow("states") << "KELVO_MAT.ESTADO"
                                << "UF";
        QTest::newRow("cities") << "KELVO_FIN.CIDADE"
                                << "CODIGO, ID_CIDADE, DESCRICAO, UF";
        QTest::newRow("postal codes") << "KELVO_FIN.CEP"
                                      << "CEP, CODIGO_CIDADE";
        QTest::newRow("suppliers") << "KELVO_MAT.FORNECEDOR"
                                   << "CODIGO_FORNECEDOR, RAZAO_SOCIAL, CEP, CIDADE, UF";
        QTest::newRow("products") << "KELVO_VEN.PRODUTO"
                                  << "CODIGO_PRODUTO, DESCRICAO";
        QTest::newRow("species") << "KELVO_PEC.ESPECIE_GADO"
                                 << "ID_ESPECIE_GADO, DESCRICAO, SEXO, ID_GENERO, ID_GRUPO_ESPECIE";
        QTest::newRow("species groups") << "KELVO_PEC.GRUPO_ESPECIE"
                                        << "ID_GRUPO_ESPECIE, DESCRICAO";
        QTest::newRow("genera") << "KELVO_PEC.GENERO"
                                << "ID_GENERO, DESCRICAO";
        QTest::newRow("weighing classes") << "KELVO_PEC.CLASSIFICACAO_PESAGEM"
                                          << "ID_CLASSIFICACAO_PESAGEM, ID_ESPECIE_GADO";
        QTest::newRow("lot price lines")
            << "KELVO_PEC.LOTE_ABATE_PRECO"
            << "ID_LOTE_ABATE, ID_CLASSIFICACAO_PESAGEM, QUANTIDADE, TIPO_PESO, PESO, VALOR_UNITARIO";
        QTest::newRow("lots") << "KELVO_PEC.LOTE_ABATE"
                              << "ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, DATA";
        QTest::newRow("purchase orders") << "KELVO_PEC.ORDEM_COMPRA_GADO"
                                         << "ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, PESO_MORTO, DATA_ABATE";
        QTest::newRow("settlement lots") << "KELVO_PEC.ACERTO_LOTE"
                                         << "ID_LOTE_ABATE, ID_ACERTO";
        QTest::newRow("settlements") << "KELVO_PEC.ACERTO"
                                     << "ID_ACERTO, CANCELADO, ID_ORDEM_COMPRA_GADO";
        QTest::newRow("settlement payments") << "KELVO_PEC.ACERTO_FORMA_PAGAMENTO"
                                             << "ID_ACERTO, SEQUENCIAL_TITULO_PAGAR, CODIGO_FORMA_PAGAMENTO";
        QTest::newRow("payable titles") << "KELVO_FIN.TITULO_PAGAR"
                                        << "SEQUENCIAL_TITULO_PAGAR, DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL";
        QTest::newRow("payment forms") << "KELVO_MAT.FORMA_PAGAMENTO"
                                       << "CODIGO_FORMA_PAGAMENTO, DIAS";
        QTest::newRow("ordered payment forms") << "KELVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA"
                                               << "ID_ORDEM_COMPRA_GADO, CODIGO_FORMA_PAGAMENTO";
        QTest::newRow("slaughter registers") << "KELVO_PEC.REGISTRO_ABATE"
                                             << "ID_REGISTRO_ABATE, ID_LOTE_ABATE";
        QTest::newRow("quartering") << "KELVO_PCP.QUARTEIO"
                                    << "ID_REGISTRO_ABATE, PESO";
        QTest::newRow("raw material, synthetic")
            << "KELVO_PEC.V_RELACAO_MATERIAPRIMA"
            << "CODIGO_EMPRESA, DATA_RECEPCAO, TIPO_RECEPCAO, DESCRICAO_PRODUTO, CODIGO_PRODUTO, "
               "SEQUENCIAL_PRODUTO, "
               "QTDE_NOTA, PESO_NOTA, VALOR_UNITARIO, QTDE_RECEPCAO, PESO_RECEPCAO, PRAZO_MEDIO";
        QTest::newRow("raw material, analytic")
            << "KELVO_PEC.V_RELACAO_MATPRIMA_ANALITICO"
            << "CODIGO_FORNECEDOR, TIPO_RECEPCAO, DATA_RECEPCAO, CODIGO_EMPRESA, CODIGO_PRODUTO, "
               "SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_PRODUTO, DESCRICAO_PRODUTO, NUMERO_NOTA_ENTRADA, "
               "QTDE_NOTA, "
               "PESO_NOTA, QTDE_RECEPCAO, PESO_RECEPCAO, VALOR_ICMS, FRETE, VALOR_TOTAL, VALOR_UNITARIO, "
               "PRAZO_MEDIO";
        QTest::newRow("slaughter, analytic")
            << "KELVO_PEC.V_RELACAO_ABATE_ANALITICO"
            << "CODIGO_PECUARISTA, CODIGO_EMPRESA, CODIGO_CIDADE, ID_ESPECIE_GADO, UF, DATA_ABATE, SEXO, "
               "ID_ORDEM_COMPRA_GADO, PECUARISTA, CIDADE, RASTREADO, DESCRICAO_PRODUTO, QUANTIDADE, PESO, "
               "VALOR_ICMS, VALOR_FRETE, TOTAL, VALOR_UNITARIO, PRAZO, VALOR_COMPRA, KM_NEGOCIADO, ASSESSOR, "
               "COMISSAO, VALOR_CABECA, VALOR_ARROBA, VALOR_KG, VALOR_COMPRA_BRUTO";
    }

    void shouldHaveEveryColumnTheModuleUses()
    {
        QFETCH(QString, object);
        QFETCH(QString, columns);
        // The quotes make the dotted name one identifier, because the tables are stored under
        // names like "KELVO_MAT.ESTADO" and not in attached databases. The columns stay unquoted
        // on purpose: SQLite may take an unknown name in double quotes for a string, which would
        // hide a missing column. For the states the result is SELECT UF FROM "KELVO_MAT.ESTADO"
        // WHERE 0.
        const QString sql = QStringLiteral("SELECT %1 FROM \"%2\" WHERE 0").arg(columns, object);
        QCOMPARE(prepareError(m_demo.get(), sql), QString());
    }

    void shouldSelectEveryRowOfEveryView()
    {
        // The views are listed from the database itself, so a view added to the schema is covered
        // without a change here.
        SqliteStatement views(
            m_demo.get(), "SELECT name FROM sqlite_master WHERE type = 'view' ORDER BY name");
        int count = 0;
        while (views.next()) {
            const QByteArray sql = "SELECT * FROM \"" + views.textValue(0).toUtf8() + "\"";
            // Reading to the end matters, since preparing a view proves only that its names
            // resolve; an expression can still fail on a particular row.
            SqliteStatement rows(m_demo.get(), sql.constData());
            int read = 0;
            while (rows.next())
                ++read;
            // A view without rows fails too: a join that matches nothing would otherwise pass
            // unseen. The demo data must therefore feed each view.
            QVERIFY2(read > 0, sql.constData());
            ++count;
        }
        // Without this check the test would pass on a schema that had lost its views, because the
        // loop would not run at all.
        QVERIFY(count >= 3);
    }

    // Whole weights must not turn the module's divisions into integer divisions.
    void shouldKeepWholeMeasuresAsFloatingPoint()
    {
        const Database database = openMemory();
        erpdb::createErpSchema(database.get());
        // With 450 kg and 4 heads, 450 / 4 / 15 is 112.5 / 15 = 7.5. Were both columns kept as
        // integers, SQLite would cut 450 / 4 to 112 and 112 / 15 to 7.
        erpdb::schema::execute(
            database.get(), R"(INSERT INTO "KELVO_PEC.LOTE_ABATE_PRECO" VALUES (1, 1, 1, 'M', 4, 450, 300))");
        QCOMPARE(scalar(database.get(),
                     QStringLiteral(R"(SELECT PESO / QUANTIDADE / 15 FROM "KELVO_PEC.LOTE_ABATE_PRECO")")),
            7.5);
    }

    // Each row pairs a query with the index its plan must name. Table aliases matter here, because
    // the plan prints them and the check looks for them.
    void shouldSearchPeriodsThroughAnIndex_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("index");
        // The CASE makes company 0 mean all companies: it then compares the row's company with
        // itself. The search must still start from the slaughter date, as that comparison narrows
        // nothing.
        QTest::newRow("slaughter view by slaughter date")
            << R"(SELECT * FROM "KELVO_PEC.V_RELACAO_ABATE_ANALITICO" T WHERE T.DATA_ABATE BETWEEN ?1 AND ?2
                  AND T.CODIGO_EMPRESA = CASE WHEN ?3 = 0 THEN T.CODIGO_EMPRESA ELSE ?3 END)"
            << "IX_ORDEM_COMPRA_GADO_DATA_ABATE";
        // Day numbers carry the time as a fraction, so adding 0.99999 takes in the last day almost
        // to its end: with a last day of 46000, a receipt at 46000.5 still counts. The sum is on
        // the bound and not on the column, which leaves the column's index usable.
        QTest::newRow("raw-material view by receipt date")
            << R"(SELECT * FROM "KELVO_PEC.V_RELACAO_MATERIAPRIMA" RM WHERE RM.DATA_RECEPCAO BETWEEN ?1 AND ?2 + 0.99999)"
            << "IX_NOTA_ENTRADA_RECEPCAO";
        QTest::newRow("analytic raw-material view by receipt date")
            << R"(SELECT * FROM "KELVO_PEC.V_RELACAO_MATPRIMA_ANALITICO" M WHERE M.DATA_RECEPCAO BETWEEN ?1 AND ?2)"
            << "IX_NOTA_ENTRADA_RECEPCAO";
        QTest::newRow("lots by lot date") << R"(SELECT LO.PESO FROM "KELVO_PEC.LOTE_ABATE_PRECO" LO
                  JOIN "KELVO_PEC.LOTE_ABATE" LA ON LA.ID_LOTE_ABATE = LO.ID_LOTE_ABATE
                  JOIN "KELVO_PEC.ORDEM_COMPRA_GADO" OC ON OC.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO
                  JOIN "KELVO_PEC.ACERTO_LOTE" AL ON AL.ID_LOTE_ABATE = LA.ID_LOTE_ABATE
                  JOIN "KELVO_PEC.ACERTO" A ON A.ID_ACERTO = AL.ID_ACERTO
                  WHERE LA.DATA BETWEEN ?1 AND ?2 + 0.99999 AND A.CANCELADO = 0 AND LO.QUANTIDADE > 0)"
                                          << "IX_LOTE_ABATE_DATA";
        // No period here: the lot leads to its slaughter registers, and the index must then find
        // the quartering rows of each register.
        QTest::newRow("quartered weight of a lot") << R"(SELECT SUM(Q.PESO) FROM "KELVO_PCP.QUARTEIO" Q
                  JOIN "KELVO_PEC.REGISTRO_ABATE" RA ON RA.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE
                  WHERE RA.ID_LOTE_ABATE = ?1)"
                                                   << "IX_QUARTEIO_REGISTRO";
    }

    void shouldSearchPeriodsThroughAnIndex()
    {
        QFETCH(QString, sql);
        QFETCH(QString, index);
        const QString plan = planOf(m_demo.get(), sql);
        QVERIFY2(plan.contains(index), qPrintable(plan));
        // A SCAN walks a whole table or index, so these tables must be reached by SEARCH even when
        // the expected index appears elsewhere in the plan. The match is on part of the text:
        // "SCAN LA USING INDEX" is rejected as well, and so is a scan of any alias that begins
        // with one of these.
        for (const char* large : { "SCAN LA", "SCAN LO", "SCAN OC", "SCAN NE", "SCAN Q", "SCAN IT" })
            QVERIFY2(!plan.contains(QLatin1StringView(large)), qPrintable(plan));
    }

    // Every not cancelled settlement of the period reaches the analytic view with its whole
    // total, split over its lots: the same total that the synthetic query apportions.
    void shouldApportionEachSettlementWhole()
    {
        const double first = erpdb::demo::dayNumber(QDate(2026, 3, 2));
        const double last = erpdb::demo::dayNumber(QDate(2026, 3, 14));
        const QString period = QStringLiteral("BETWEEN %1 AND %2").arg(first).arg(last);
        // Both totals pick their rows by the order's slaughter date and not by the date of the lot
        // or settlement. Otherwise a settlement near the edge of the period could fall into one
        // sum and not the other.
        const double viewTotal = scalar(m_demo.get(),
            QStringLiteral(
                R"(SELECT SUM(TOTAL) FROM "KELVO_PEC.V_RELACAO_ABATE_ANALITICO" WHERE DATA_ABATE %1)")
                .arg(period));
        const double settled = scalar(m_demo.get(),
            QStringLiteral(R"(
            SELECT SUM(A.VALOR_BRUTO - A.VALOR_DESCONTO + A.VALOR_ACRESCIMO) FROM "KELVO_PEC.ACERTO" A
              JOIN "KELVO_PEC.ORDEM_COMPRA_GADO" OC ON OC.ID_ORDEM_COMPRA_GADO = A.ID_ORDEM_COMPRA_GADO
             WHERE A.CANCELADO = 0 AND OC.DATA_ABATE %1)")
                .arg(period));
        // Two empty results would agree at 0, so the period must hold a real amount before the
        // comparison means anything.
        QVERIFY(settled > 100000);
        // The view's total is a sum of many quotients, so it may differ from the settled sum by
        // floating-point error, but not by a cent.
        QVERIFY2(qAbs(viewTotal - settled) < 0.01,
            qPrintable(QStringLiteral("%1 %2").arg(viewTotal, 0, 'f', 4).arg(settled, 0, 'f', 4)));

        // Heads: the lines priced on the order's basis, counted once.
        const double viewHeads = scalar(m_demo.get(),
            QStringLiteral(
                R"(SELECT SUM(QUANTIDADE) FROM "KELVO_PEC.V_RELACAO_ABATE_ANALITICO" WHERE DATA_ABATE %1)")
                .arg(period));
        // A lot can have a 'V' and an 'M' line for the same animals, so the order's PESO_MORTO
        // picks one of the two. Without that condition a lot of 10 heads with both lines would
        // count as 20. Joining only settlements that are not cancelled keeps a lot settled a
        // second time from being counted twice.
        const double lineHeads = scalar(m_demo.get(),
            QStringLiteral(R"(
            SELECT SUM(LO.QUANTIDADE) FROM "KELVO_PEC.LOTE_ABATE_PRECO" LO
              JOIN "KELVO_PEC.LOTE_ABATE" LA ON LA.ID_LOTE_ABATE = LO.ID_LOTE_ABATE
              JOIN "KELVO_PEC.ORDEM_COMPRA_GADO" OC ON OC.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO
              JOIN "KELVO_PEC.ACERTO_LOTE" AL ON AL.ID_LOTE_ABATE = LA.ID_LOTE_ABATE
              JOIN "KELVO_PEC.ACERTO" A ON A.ID_ACERTO = AL.ID_ACERTO AND A.CANCELADO = 0
             WHERE OC.DATA_ABATE %1 AND LO.TIPO_PESO = CASE OC.PESO_MORTO WHEN 1 THEN 'M' ELSE 'V' END)")
                .arg(period));
        QCOMPARE(viewHeads, lineHeads);
    }

    void shouldListEachReceiptItemOnce()
    {
        // Counted from the item table without the views' other joins. A lower count in a view
        // means a join that drops items, for instance for lack of a partner row, and a higher one
        // means a join that multiplies them. Items of cancelled receipts belong in neither view.
        const double items = scalar(m_demo.get(), QStringLiteral(R"(
            SELECT COUNT(*) FROM "KELVO_MAT.NOTA_ENTRADA_ITEM" IT
              JOIN "KELVO_MAT.NOTA_ENTRADA" NE ON NE.SEQUENCIAL_NOTA_ENTRADA = IT.SEQUENCIAL_NOTA_ENTRADA
             WHERE NE.CANCELADA = 0)"));
        QCOMPARE(scalar(m_demo.get(),
                     QStringLiteral(R"(SELECT COUNT(*) FROM "KELVO_PEC.V_RELACAO_MATERIAPRIMA")")),
            items);
        QCOMPARE(scalar(m_demo.get(),
                     QStringLiteral(R"(SELECT COUNT(*) FROM "KELVO_PEC.V_RELACAO_MATPRIMA_ANALITICO")")),
            items);
    }

    // The order's term: the settled one (titles, else the payment form's days; cancelled
    // settlements too), else the ordered one (forms with days other than 0), else 0; rounded half
    // away from zero.
    void termOfAnOrderShouldFollowItsPayments_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<double>("term");
        // Order 1: (30 + 45) / 2 = 37.5, rounded to 38. Its ordered form of 0 days plays no part,
        // because the settlement comes first.
        QTest::newRow("titles of 30 and 45 days") << 1 << 38.0;
        // Order 2: 28 days from the form without a title and 0 from the title of the cancelled
        // settlement, so (28 + 0) / 2 = 14. Leaving the cancelled one out would give 28.
        QTest::newRow("form without title, and a cancelled settlement") << 2 << 14.0;
        // Order 3 has no settlement. Of its ordered forms, those with 0 days, with null days and
        // with no form code are left out, and 30 remains. Counting the 0 as well would give 15.
        QTest::newRow("ordered forms, those without days left out") << 3 << 30.0;
        QTest::newRow("nothing known") << 4 << 0.0;
        // Order 5: the title falls due on 45998 and was issued on 46000, so the term is -2.
        // Negative terms must not be cut to 0.
        QTest::newRow("paid in advance") << 5 << -2.0;
        // Order 6: titles of 7 and 14 days average 10.5, which becomes 11. Their payment form says
        // 30 days, which a title overrides.
        QTest::newRow("half a day rounds up") << 6 << 11.0;
    }

    void termOfAnOrderShouldFollowItsPayments()
    {
        QFETCH(int, order);
        QFETCH(double, term);
        // An empty database for each row of data, so that the fixed identifiers below do not clash
        // with demo rows.
        const Database database = openMemory();
        erpdb::createErpSchema(database.get());
        erpdb::schema::execute(database.get(), R"(
            INSERT INTO "KELVO_PEC.ORDEM_COMPRA_GADO" (ID_ORDEM_COMPRA_GADO) VALUES (1), (2), (3), (4), (5), (6);
            INSERT INTO "KELVO_MAT.FORMA_PAGAMENTO" VALUES (1, 'A VISTA', 0), (2, '28 DIAS', 28), (3, '30 DIAS', 30),
                   (4, 'A COMBINAR', NULL);
            INSERT INTO "KELVO_PEC.ACERTO" (ID_ACERTO, ID_ORDEM_COMPRA_GADO, CANCELADO)
            VALUES (1, 1, 0), (2, 2, 0), (3, 2, 1), (5, 5, 0), (6, 6, 0);
            INSERT INTO "KELVO_FIN.TITULO_PAGAR" (SEQUENCIAL_TITULO_PAGAR, DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL)
            VALUES (1, 46000, 46030), (2, 46000, 46045), (3, 46000, 46000), (4, 46000, 45998), (5, 46000, 46007),
                   (6, 46000, 46014);
            INSERT INTO "KELVO_PEC.ACERTO_FORMA_PAGAMENTO"
                   (ID_ACERTO_FORMA_PAGAMENTO, ID_ACERTO, CODIGO_FORMA_PAGAMENTO, SEQUENCIAL_TITULO_PAGAR)
            VALUES (1, 1, 4, 1), (2, 1, 4, 2), (3, 2, 2, NULL), (4, 3, 1, 3), (5, 5, 1, 4), (6, 6, 3, 5), (7, 6, 3, 6);
            INSERT INTO "KELVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA"
                   (ID_FORMA_PAGAMENTO_ORDEM, ID_ORDEM_COMPRA_GADO, CODIGO_FORMA_PAGAMENTO)
            VALUES (1, 3, 3), (2, 3, 1), (3, 3, 4), (4, 3, NULL), (5, 1, 1))");
        QCOMPARE(
            scalar(database.get(),
                QStringLiteral(
                    R"(SELECT PRAZO_MEDIO FROM "KELVO_PEC.V_PRAZO_ORDEM_COMPRA" WHERE ID_ORDEM_COMPRA_GADO = %1)")
                    .arg(order)),
            term);
    }

    // One order priced by the live weight of a company buying by the arroba, settled once after a
    // cancelled settlement, and one priced by the dead weight of a company buying by the kilogram.
    void slaughterViewShouldPriceOnTheOrdersBasis()
    {
        const Database database = openMemory();
        erpdb::createErpSchema(database.get());
        erpdb::schema::execute(database.get(), R"(
            INSERT INTO "KELVO_PEC.PARAM_ORDEM_COMPRA_GADO" VALUES (1, '@'), (3, 'KG');
            INSERT INTO "KELVO_FIS.EMPRESA" (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'A'), (3, 'B');
            INSERT INTO "KELVO_MAT.FORNECEDOR" (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CODIGO_CIDADE, CIDADE, UF)
            VALUES (7, 'Zélia Araújo', 1, 'Goiânia', 'GO');
            INSERT INTO "KELVO_PEC.GRUPO_ESPECIE" VALUES (1, 'BOVINOS');
            INSERT INTO "KELVO_PEC.GENERO" VALUES (1, 'BOI');
            INSERT INTO "KELVO_PEC.ESPECIE_GADO" VALUES (1, 'BOI GORDO', 'M', 1, 1);
            INSERT INTO "KELVO_PEC.CLASSIFICACAO_PESAGEM" VALUES (11, 'BOI', 1);
            INSERT INTO "KELVO_PEC.ORDEM_COMPRA_GADO"
                   (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, CODIGO_PECUARISTA, DATA_ABATE, PESO_MORTO, VALOR_FRETE, VALOR_COMISSAO)
            VALUES (1, 1, 7, 46000, 0, 100, 50), (2, 3, 7, 46001, 1, 0, 0);
            INSERT INTO "KELVO_PEC.LOTE_ABATE" (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, DATA)
            VALUES (1, 1, 1, 46000.3), (2, 1, 2, 46000.4), (3, 2, 1, 46001.5);
            INSERT INTO "KELVO_PEC.LOTE_ABATE_PRECO" VALUES
                   (1, 1, 11, 'V', 10, 5000, 150), (2, 1, 11, 'M', 10, 2650, 0),
                   (3, 2, 11, 'V', 5, 2400, 150), (4, 2, 11, 'M', 5, 1270, 0),
                   (5, 3, 11, 'M', 4, 1000, 20), (6, 3, 11, 'M', 0, 0, 0);
            INSERT INTO "KELVO_PEC.ACERTO" (ID_ACERTO, ID_ORDEM_COMPRA_GADO, CANCELADO, VALOR_BRUTO, VALOR_DESCONTO, VALOR_ACRESCIMO)
            VALUES (1, 1, 1, 70000, 0, 0), (2, 1, 0, 74000, 1110, 0), (3, 2, 0, 20000, 0, 0);
            INSERT INTO "KELVO_PEC.ACERTO_LOTE" VALUES (1, 1), (1, 2), (2, 1), (2, 2), (3, 3))");

        SqliteStatement rows(database.get(), R"(SELECT ID_LOTE_ABATE, QUANTIDADE, PESO, VALOR_UNITARIO,
            VALOR_COMPRA_BRUTO, TOTAL, VALOR_FRETE, COMISSAO, VALOR_ARROBA, SEXO, UF
            FROM "KELVO_PEC.V_RELACAO_ABATE_ANALITICO" ORDER BY ID_LOTE_ABATE)");
        QVERIFY(rows.next());
        // Lot 1 has 10 heads on its 'V' line and 10 on its 'M' line; the view must report 10, not
        // 20.
        QCOMPARE(rows.doubleValue(1), 10.0);
        // The dead weight, although this order is priced on the live 5000 kg: the weight shown and
        // the weight priced come from different lines.
        QCOMPARE(rows.doubleValue(2), 2650.0);
        QCOMPARE(rows.doubleValue(3), 150.0);
        QCOMPARE(rows.doubleValue(4), 50000.0); // 5000 kg live / 15 * 150
        // The settled amount is 74000 - 1110 = 72890, and each lot takes the share that its gross
        // value has in 74000.
        QCOMPARE(rows.doubleValue(5), 49250.0); // 50000 / 74000 * 72890
        // Freight and commission belong to the whole order and are split by the same share: lot 1
        // carries about 67.57 of the 100 and 33.78 of the 50. The quotients do not come out even,
        // hence the tolerance.
        QVERIFY(qAbs(rows.doubleValue(6) - 100.0 * 50000 / 74000) < 1e-9);
        QVERIFY(qAbs(rows.doubleValue(7) - 50.0 * 50000 / 74000) < 1e-9);
        QCOMPARE(rows.textValue(9), QStringLiteral("M"));
        QCOMPARE(rows.textValue(10), QStringLiteral("GO"));
        QVERIFY(rows.next());
        QCOMPARE(rows.doubleValue(1), 5.0);
        // With the 49250 of lot 1 this makes 72890, so the split loses nothing of the settlement.
        QCOMPARE(rows.doubleValue(5), 23640.0); // 24000 / 74000 * 72890
        QVERIFY(rows.next());
        QCOMPARE(rows.doubleValue(1), 4.0);
        QCOMPARE(rows.doubleValue(4), 20000.0); // 1000 kg dead * 20
        QCOMPARE(rows.doubleValue(5), 20000.0);
        // The price per arroba is worked out even though this company buys by the kilogram: 1000
        // kg are 66.67 arrobas of 15 kg.
        QCOMPARE(rows.doubleValue(8), 300.0); // 20000 / (1000 / 15)
        // Three lots give exactly three rows; a fourth would come from the cancelled settlement or
        // from the price line without heads.
        QVERIFY(!rows.next());
    }

private:
    // Filled once in initTestCase and then only read. A test that inserts rows must open a
    // database of its own, or the totals and counts of the others would shift.
    Database m_demo;
};

MP_GUILESS_TEST(TestSchema)
#include "tst_schema.moc"
