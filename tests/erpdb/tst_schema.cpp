#include "erpdb/demo_generator.h"
#include "erpdb/erp_schema.h"
#include "erpdb/schema_sqlite.h"

#include <QtTest>

#include <sqlite3.h>

#include <memory>

using erpdb::schema::SqliteStatement;

namespace {

struct CloseDatabase {
    void operator()(sqlite3* handle) const { sqlite3_close_v2(handle); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;

Database openMemory()
{
    sqlite3* handle = nullptr;
    sqlite3_open(":memory:", &handle);
    return Database(handle);
}

QString prepareError(sqlite3* handle, const QString& sql)
{
    sqlite3_stmt* statement = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int result = sqlite3_prepare_v2(handle, utf8.constData(), -1, &statement, nullptr);
    const QString error = result == SQLITE_OK ? QString() : QString::fromUtf8(sqlite3_errmsg(handle));
    sqlite3_finalize(statement);
    return error;
}

double scalar(sqlite3* handle, const QString& sql)
{
    const QByteArray utf8 = sql.toUtf8();
    SqliteStatement query(handle, utf8.constData());
    return query.next() ? query.doubleValue(0) : 0.0;
}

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
        m_demo = openMemory();
        erpdb::createErpSchema(m_demo.get());
        erpdb::schema::SqliteTransaction transaction(m_demo.get());
        erpdb::demo::fillDemoData(m_demo.get(), 1, 7, QDate(2026, 3, 1));
        transaction.commit();
        erpdb::schema::execute(m_demo.get(), "ANALYZE");
    }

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
        const QString sql = QStringLiteral("SELECT %1 FROM \"%2\" WHERE 0").arg(columns, object);
        QCOMPARE(prepareError(m_demo.get(), sql), QString());
    }

    void shouldSelectEveryRowOfEveryView()
    {
        SqliteStatement views(
            m_demo.get(), "SELECT name FROM sqlite_master WHERE type = 'view' ORDER BY name");
        int count = 0;
        while (views.next()) {
            const QByteArray sql = "SELECT * FROM \"" + views.textValue(0).toUtf8() + "\"";
            SqliteStatement rows(m_demo.get(), sql.constData());
            int read = 0;
            while (rows.next())
                ++read;
            QVERIFY2(read > 0, sql.constData());
            ++count;
        }
        QVERIFY(count >= 3);
    }

    // Whole weights must not turn the module's divisions into integer divisions.
    void shouldKeepWholeMeasuresAsFloatingPoint()
    {
        const Database database = openMemory();
        erpdb::createErpSchema(database.get());
        erpdb::schema::execute(
            database.get(), R"(INSERT INTO "KELVO_PEC.LOTE_ABATE_PRECO" VALUES (1, 1, 1, 'M', 4, 450, 300))");
        QCOMPARE(scalar(database.get(),
                     QStringLiteral(R"(SELECT PESO / QUANTIDADE / 15 FROM "KELVO_PEC.LOTE_ABATE_PRECO")")),
            7.5);
    }

    void shouldSearchPeriodsThroughAnIndex_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("index");
        QTest::newRow("slaughter view by slaughter date")
            << R"(SELECT * FROM "KELVO_PEC.V_RELACAO_ABATE_ANALITICO" T WHERE T.DATA_ABATE BETWEEN ?1 AND ?2
                  AND T.CODIGO_EMPRESA = CASE WHEN ?3 = 0 THEN T.CODIGO_EMPRESA ELSE ?3 END)"
            << "IX_ORDEM_COMPRA_GADO_DATA_ABATE";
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
        QVERIFY(settled > 100000);
        QVERIFY2(qAbs(viewTotal - settled) < 0.01,
            qPrintable(QStringLiteral("%1 %2").arg(viewTotal, 0, 'f', 4).arg(settled, 0, 'f', 4)));

        // Heads: the lines priced on the order's basis, counted once.
        const double viewHeads = scalar(m_demo.get(),
            QStringLiteral(
                R"(SELECT SUM(QUANTIDADE) FROM "KELVO_PEC.V_RELACAO_ABATE_ANALITICO" WHERE DATA_ABATE %1)")
                .arg(period));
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

private:
    Database m_demo;
};

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
