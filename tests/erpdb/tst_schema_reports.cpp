// The report statements of the raw-material module, as the module writes them for the ERP's
// server, run on a demo database: the synthetic and the analytic report must agree on the same
// data.

#include "erpdb/connection.h"
#include "erpdb/erp_schema.h"
#include "erpdb/server_error.h"
#include "erpdb/statement.h"

#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using erpdb::Value;
using Row = QHash<QString, Value>;

namespace {

double number(const Value& value)
{
    if (const auto* real = std::get_if<double>(&value))
        return *real;
    if (const auto* whole = std::get_if<qint64>(&value))
        return double(*whole);
    return 0.0;
}

double dayNumber(QDate date)
{
    return double(date.toJulianDay() - QDate(1899, 12, 30).toJulianDay());
}

// The average payment term of the lot's purchase order: settled, else ordered, else 0.
const char* const termOfOrder = R"(ROUND(NVL(NVL(
       (SELECT AVG(NVL(TP.DATA_VENCIMENTO_ORIGINAL - TP.DATA_EMISSAO, FP.DIAS))
          FROM KELVO_PEC.ACERTO A2
          JOIN KELVO_PEC.ACERTO_FORMA_PAGAMENTO AFP ON AFP.ID_ACERTO = A2.ID_ACERTO
          LEFT JOIN KELVO_FIN.TITULO_PAGAR TP ON TP.SEQUENCIAL_TITULO_PAGAR = AFP.SEQUENCIAL_TITULO_PAGAR
          LEFT JOIN KELVO_MAT.FORMA_PAGAMENTO FP ON FP.CODIGO_FORMA_PAGAMENTO = AFP.CODIGO_FORMA_PAGAMENTO
         WHERE A2.ID_ORDEM_COMPRA_GADO = OC.ID_ORDEM_COMPRA_GADO),
       (SELECT AVG(FP2.DIAS)
          FROM KELVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA PO
          JOIN KELVO_MAT.FORMA_PAGAMENTO FP2 ON FP2.CODIGO_FORMA_PAGAMENTO = PO.CODIGO_FORMA_PAGAMENTO
         WHERE PO.ID_ORDEM_COMPRA_GADO = OC.ID_ORDEM_COMPRA_GADO AND FP2.DIAS <> 0)), 0)))";

// The slaughter groups shared by Q_Abate and Q_ValorPorPrazo, with their own period filter.
QString slaughterGroups(const QString& periodFilter)
{
    return QStringLiteral(R"(
SELECT CODIGO_EMPRESA, DATA, ID_GRUPO_ESPECIE, DESCRICAO_GENERO, ID_GENERO, SEXO, DESCRICAO_GRUPO_ESPECIE,
       DATA_ABATE, RAZAO_SOCIAL, PRAZO_MEDIO, SUM(CABECAS) CABECAS, SUM(PESO_VIVO) PESO_VIVO,
       SUM(PESO_MORTO) PESO_MORTO, SUM(PESO_BRUTO) PESO_BRUTO, SUM(PESO_QUARTEIO) PESO_QUARTEIO,
       ROUND(SUM(VALOR_TOTAL), 2) VALOR_TOTAL
  FROM (SELECT L.*,
               CASE WHEN SUM(L.VALOR_NOMINAL) OVER (PARTITION BY L.ID_ACERTO) * L.VALOR_ACERTO = 0 THEN 0
                    ELSE L.VALOR_NOMINAL / SUM(L.VALOR_NOMINAL) OVER (PARTITION BY L.ID_ACERTO) * L.VALOR_ACERTO
               END AS VALOR_TOTAL
          FROM (SELECT OC.CODIGO_EMPRESA, LA.DATA, G.ID_GENERO, G.DESCRICAO DESCRICAO_GENERO, E.SEXO,
                       GE.ID_GRUPO_ESPECIE, GE.DESCRICAO DESCRICAO_GRUPO_ESPECIE, OC.DATA_ABATE, EMP.RAZAO_SOCIAL,
                       CASE WHEN (OC.PESO_MORTO = 1 AND LO.TIPO_PESO = 'M') OR (OC.PESO_MORTO = 0 AND LO.TIPO_PESO = 'V')
                            THEN LO.QUANTIDADE ELSE 0 END AS CABECAS,
                       DECODE(LO.TIPO_PESO, 'V', LO.PESO, 0) PESO_VIVO,
                       DECODE(LO.TIPO_PESO, 'V', 0, LO.PESO) PESO_MORTO,
                       DECODE(LO.TIPO_PESO, 'M', LO.PESO, 0) PESO_BRUTO,
                       NVL((SELECT SUM(Q.PESO) FROM KELVO_PCP.QUARTEIO Q
                              JOIN KELVO_PEC.REGISTRO_ABATE RA ON RA.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE
                             WHERE RA.ID_LOTE_ABATE = LA.ID_LOTE_ABATE), 0) PESO_QUARTEIO,
                       %1 PRAZO_MEDIO,
                       A.ID_ACERTO,
                       DECODE(KELVO_PEC.PKG_PARAM_ORDEM_COMPRA_GADO.UNIDADE_COMPRA(OC.CODIGO_EMPRESA), '@',
                              LO.PESO / 15, LO.PESO) * LO.VALOR_UNITARIO VALOR_NOMINAL,
                       kelvo_pec.pkg_acerto.valor_total_acerto(A.ID_ACERTO) VALOR_ACERTO
                  FROM KELVO_PEC.LOTE_ABATE_PRECO LO
                  JOIN KELVO_PEC.LOTE_ABATE LA ON LA.ID_LOTE_ABATE = LO.ID_LOTE_ABATE
                  JOIN KELVO_PEC.CLASSIFICACAO_PESAGEM CA ON CA.ID_CLASSIFICACAO_PESAGEM = LO.ID_CLASSIFICACAO_PESAGEM
                  JOIN KELVO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = CA.ID_ESPECIE_GADO
                  JOIN KELVO_PEC.GRUPO_ESPECIE GE ON GE.ID_GRUPO_ESPECIE = E.ID_GRUPO_ESPECIE
                  JOIN KELVO_PEC.GENERO G ON G.ID_GENERO = E.ID_GENERO
                  JOIN KELVO_PEC.ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO
                  JOIN KELVO_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = OC.CODIGO_EMPRESA
                  JOIN KELVO_PEC.ACERTO_LOTE AL ON AL.ID_LOTE_ABATE = LA.ID_LOTE_ABATE
                  JOIN KELVO_PEC.ACERTO A ON A.ID_ACERTO = AL.ID_ACERTO
                 WHERE OC.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA, 0, OC.CODIGO_EMPRESA, :CODIGO_EMPRESA)
                   AND A.CANCELADO = 0
                   AND LO.QUANTIDADE > 0
                   AND %2) L)
 GROUP BY CODIGO_EMPRESA, DATA, ID_GRUPO_ESPECIE, DESCRICAO_GENERO, ID_GENERO, SEXO, DESCRICAO_GRUPO_ESPECIE,
          DATA_ABATE, RAZAO_SOCIAL, PRAZO_MEDIO)")
        .arg(QLatin1StringView(termOfOrder), periodFilter);
}

QString abateQuery()
{
    return QStringLiteral(R"(
SELECT ID_GRUPO_ESPECIE, DESCRICAO_GRUPO_ESPECIE, ID_GENERO, SEXO, DESCRICAO_GENERO, CABECAS, PESO_VIVO, PESO_MORTO,
       QUEBRA_RENDIMENTO, PESO_CABECA, ARROBA_CABECA, VALOR_TOTAL, VALOR_CABECA, VALOR_ARROBA, VALOR_PESO,
       PESO_QUEBRA_FRIO, PERCENTUAL_QUEBRA_FRIO,
       DECODE(SEXO, 'F', 'FÊMEAS', 'M', 'MACHOS', NULL) TIPO_SEXO,
       SUM(CABECAS) OVER (PARTITION BY SEXO) TOTAL_CABECAS_SEXO
  FROM (SELECT ID_GRUPO_ESPECIE, SEXO, DESCRICAO_GRUPO_ESPECIE, ID_GENERO, DESCRICAO_GENERO,
               SUM(CABECAS) CABECAS, SUM(PESO_VIVO) PESO_VIVO, SUM(PESO_MORTO) PESO_MORTO,
               SUM(QUEBRA_RENDIMENTO) QUEBRA_RENDIMENTO,
               DECODE(SUM(CABECAS), 0, 0, ROUND(SUM(PESO_BRUTO) / SUM(CABECAS), 3)) PESO_CABECA,
               DECODE(SUM(CABECAS), 0, 0, ROUND(SUM(PESO_BRUTO) / SUM(CABECAS) / 15, 2)) ARROBA_CABECA,
               SUM(VALOR_TOTAL) VALOR_TOTAL,
               DECODE(SUM(CABECAS), 0, 0, ROUND(SUM(VALOR_TOTAL) / SUM(CABECAS), 2)) VALOR_CABECA,
               DECODE(SUM(PESO_BRUTO), 0, 0, ROUND(SUM(VALOR_TOTAL) / (SUM(PESO_BRUTO) / 15), 2)) VALOR_ARROBA,
               DECODE(SUM(PESO_BRUTO), 0, 0, ROUND(SUM(VALOR_TOTAL) / SUM(PESO_BRUTO), 2)) VALOR_PESO,
               SUM(PESO_QUEBRA_FRIO) PESO_QUEBRA_FRIO,
               DECODE(SUM(PESO_BRUTO), 0, 0,
                      ROUND((SUM(PESO_BRUTO) - SUM(PESO_QUARTEIO)) * 100 / SUM(PESO_BRUTO))) PERCENTUAL_QUEBRA_FRIO
          FROM (SELECT GR.*, CASE WHEN GR.PESO_VIVO > 0 THEN GR.PESO_MORTO - GR.PESO_VIVO ELSE 0 END AS QUEBRA_RENDIMENTO,
                       GR.PESO_QUARTEIO PESO_QUEBRA_FRIO
                  FROM (%1) GR)
         GROUP BY ID_GRUPO_ESPECIE, SEXO, DESCRICAO_GRUPO_ESPECIE, ID_GENERO, DESCRICAO_GENERO)
 ORDER BY SEXO, ID_GRUPO_ESPECIE, DESCRICAO_GRUPO_ESPECIE, ID_GENERO, DESCRICAO_GENERO)")
        .arg(slaughterGroups(QStringLiteral("LA.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL + 0.99999")));
}

const char16_t* const comprasQuery = uR"(
SELECT RM.SEQUENCIAL_PRODUTO, RM.CODIGO_PRODUTO, RM.DESCRICAO_PRODUTO,
       SUM(RM.QTDE_NOTA) QTDE_NOTA, SUM(RM.PESO_NOTA) PESO_NOTA, SUM(RM.VALOR_UNITARIO * RM.PESO_NOTA) VALOR_NOTA,
       SUM(RM.QTDE_RECEPCAO) QTDE_RECEPCAO, SUM(RM.PESO_RECEPCAO) PESO_RECEPCAO,
       SUM(RM.VALOR_UNITARIO * RM.PESO_RECEPCAO) VALOR_RECEPCAO,
       SUM(RM.QTDE_NOTA) - SUM(RM.QTDE_RECEPCAO) QTDE_DIFERENCA,
       SUM(RM.PESO_NOTA) - SUM(RM.PESO_RECEPCAO) PESO_DIFERENCA,
       SUM(RM.VALOR_UNITARIO * RM.PESO_NOTA) - SUM(RM.VALOR_UNITARIO * RM.PESO_RECEPCAO) VALOR_DIFERENCA
  FROM KELVO_PEC.V_RELACAO_MATERIAPRIMA RM
 WHERE RM.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA, 0, RM.CODIGO_EMPRESA, :CODIGO_EMPRESA)
   AND RM.DATA_RECEPCAO BETWEEN :DATA_INICIAL AND :DATA_FINAL + 0.99999
   AND RM.TIPO_RECEPCAO IN ('R', 'C', 'M')
 GROUP BY RM.DESCRICAO_PRODUTO, RM.CODIGO_PRODUTO, RM.SEQUENCIAL_PRODUTO)";

QString valorPorPrazoQuery()
{
    return QStringLiteral(R"(
SELECT PRAZO_MEDIO, SUM(VALOR_ABATE) VALOR_ABATE, SUM(VALOR_COMPRA) VALOR_COMPRA,
       SUM(VALOR_COMPRA) + SUM(VALOR_ABATE) VALOR_RESUMO,
       SUM(SUM(VALOR_ABATE)) OVER () VALOR_TOTAL_ABATE,
       SUM(SUM(VALOR_COMPRA)) OVER () VALOR_TOTAL_COMPRA,
       SUM(SUM(VALOR_COMPRA) + SUM(VALOR_ABATE)) OVER () VALOR_TOTAL_RESUMO
  FROM (SELECT GR.VALOR_TOTAL VALOR_ABATE, 0 VALOR_COMPRA, NVL(GR.PRAZO_MEDIO, 0) PRAZO_MEDIO FROM (%1) GR
        UNION ALL
        SELECT 0, RM.VALOR_UNITARIO * RM.PESO_NOTA, NVL(RM.PRAZO_MEDIO, 0)
          FROM KELVO_PEC.V_RELACAO_MATERIAPRIMA RM
         WHERE RM.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA, 0, RM.CODIGO_EMPRESA, :CODIGO_EMPRESA)
           AND RM.DATA_RECEPCAO BETWEEN :DATA_INICIAL AND :DATA_FINAL)
 GROUP BY PRAZO_MEDIO
 ORDER BY PRAZO_MEDIO DESC)")
        .arg(slaughterGroups(QStringLiteral("OC.DATA_ABATE BETWEEN :DATA_INICIAL AND :DATA_FINAL")));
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
const char16_t* const leftOutPurchases = uR"(
SELECT NVL(SUM(M.VALOR_TOTAL), 0) TOTAL, NVL(SUM(M.PESO_NOTA), 0) PESO
  FROM KELVO_PEC.V_RELACAO_MATPRIMA_ANALITICO M
  JOIN KELVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = M.CODIGO_FORNECEDOR
 WHERE M.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA, 0, M.CODIGO_EMPRESA, :CODIGO_EMPRESA)
   AND M.DATA_RECEPCAO BETWEEN :DATA_INICIAL AND :DATA_FINAL AND M.TIPO_RECEPCAO IN ('R', 'C', 'M')
   AND (F.UF <> UPPER(F.UF) OR NOT EXISTS (SELECT 1 FROM KELVO_FIN.CEP C WHERE C.CEP = F.CEP)))";
const char16_t* const otherReceiptTypes = uR"(
SELECT NVL(SUM(RM.VALOR_UNITARIO * RM.PESO_NOTA), 0) VALOR
  FROM KELVO_PEC.V_RELACAO_MATERIAPRIMA RM
 WHERE RM.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA, 0, RM.CODIGO_EMPRESA, :CODIGO_EMPRESA)
   AND RM.DATA_RECEPCAO BETWEEN :DATA_INICIAL AND :DATA_FINAL AND RM.TIPO_RECEPCAO NOT IN ('R', 'C', 'M'))";

} // namespace

class TestSchemaReports : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        const QString file = m_folder.filePath(QStringLiteral("demo.db"));
        erpdb::DemoOptions options;
        options.seed = 11;
        options.lastMonth = QDate(2026, 5, 1);
        const erpdb::DemoCredentials credentials = erpdb::createDemoDatabase(file, options);
        m_connection = erpdb::Connection::open(file, credentials.user, credentials.password);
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
        m_parameters = { { QStringLiteral("CODIGO_EMPRESA"), company },
            { QStringLiteral("DATA_INICIAL"), dayNumber(QDate(2026, 5, 4)) },
            { QStringLiteral("DATA_FINAL"), dayNumber(QDate(2026, 5, 10)) },
            { QStringLiteral("CODIGO_FORNECEDOR"), 0.0 }, { QStringLiteral("ID_ESPECIE_GADO"), 0.0 },
            { QStringLiteral("CIDADE"), 0.0 }, { QStringLiteral("CODIGO_PRODUTO"), 0.0 },
            { QStringLiteral("UF"), QStringLiteral("E") } };

        const QList<Row> abate = run(abateQuery());
        const QList<Row> compras = run(QString::fromUtf16(comprasQuery));
        const QList<Row> prazos = run(valorPorPrazoQuery());
        const QList<Row> analitico = run(QString::fromUtf16(analiticoQuery));
        QVERIFY(!abate.isEmpty());
        QVERIFY(!compras.isEmpty());
        QVERIFY(!analitico.isEmpty());

        // Slaughter, by sex.
        QHash<QString, std::array<double, 3>> synthetic, analytic;
        for (const Row& row : abate) {
            auto& sums = synthetic[textOf(row.value(QStringLiteral("SEXO")))];
            sums[0] += number(row.value(QStringLiteral("CABECAS")));
            sums[1] += number(row.value(QStringLiteral("PESO_MORTO")));
            sums[2] += number(row.value(QStringLiteral("VALOR_TOTAL")));
        }
        for (const Row& row : analitico) {
            if (textOf(row.value(QStringLiteral("TIPO"))) != u"A")
                continue;
            auto& sums = analytic[textOf(row.value(QStringLiteral("SEXO")))];
            sums = { number(row.value(QStringLiteral("QUANTIDADE_TOTAL_SEXO"))),
                number(row.value(QStringLiteral("PESO_TOTAL_SEXO"))),
                number(row.value(QStringLiteral("TOTAL_TOTAL_SEXO"))) };
        }
        for (const Row& row : run(QString::fromUtf16(leftOutSlaughter))) {
            auto& sums = analytic[textOf(row.value(QStringLiteral("SEXO")))];
            sums[0] += number(row.value(QStringLiteral("QUANTIDADE")));
            sums[1] += number(row.value(QStringLiteral("PESO")));
            sums[2] += number(row.value(QStringLiteral("TOTAL")));
        }
        QVERIFY(synthetic.contains(QStringLiteral("F")) && synthetic.contains(QStringLiteral("M")));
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
            QCOMPARE(textOf(row.value(QStringLiteral("QUEBRA"))), QStringLiteral("COMPRAS"));
            analyticPurchases += number(row.value(QStringLiteral("TOTAL")));
            analyticWeight += number(row.value(QStringLiteral("PESO_NOTA")));
        }
        const Row leftOut = run(QString::fromUtf16(leftOutPurchases)).value(0);
        QVERIFY(qAbs(analyticPurchases + number(leftOut.value(QStringLiteral("TOTAL"))) - syntheticPurchases)
            < 0.001);
        QVERIFY(
            qAbs(analyticWeight + number(leftOut.value(QStringLiteral("PESO"))) - syntheticWeight) < 0.001);

        // The payment-term summary's period totals.
        QVERIFY(!prazos.isEmpty());
        double slaughterTotal = 0;
        for (const Row& row : abate)
            slaughterTotal += number(row.value(QStringLiteral("VALOR_TOTAL")));
        const Row first = prazos.first();
        QVERIFY(qAbs(number(first.value(QStringLiteral("VALOR_TOTAL_ABATE"))) - slaughterTotal) < 0.001);
        const double others
            = number(run(QString::fromUtf16(otherReceiptTypes)).value(0).value(QStringLiteral("VALOR")));
        QVERIFY(qAbs(number(first.value(QStringLiteral("VALOR_TOTAL_COMPRA"))) - syntheticPurchases - others)
            < 0.001);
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
        QTest::newRow("product keeps the slaughter") << "CODIGO_PRODUTO" << Value(104.0) << "CODIGO_PRODUTO"
                                                     << "104" << true << false;
        QTest::newRow("species keeps the purchases") << "ID_ESPECIE_GADO" << Value(2.0) << "DESCRICAO_PRODUTO"
                                                     << "VACA GORDA" << false << true;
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
        QCOMPARE(count(filtered, u"A") == count(all, u"A"), slaughterKept);
        QCOMPARE(count(filtered, u"C") == count(all, u"C"), purchasesKept);
        for (const Row& row : filtered) {
            const bool kept
                = textOf(row.value(QStringLiteral("TIPO"))) == u"A" ? slaughterKept : purchasesKept;
            if (!kept)
                QCOMPARE(textOf(row.value(column)), expected);
        }
    }

private:
    static QString textOf(const Value& value)
    {
        const auto* text = std::get_if<QString>(&value);
        return text ? *text : QString();
    }

    QList<Row> run(const QString& sql)
    {
        QList<Row> rows;
        try {
            const auto statement = m_connection->prepare(sql);
            for (const QString& name : statement->parameterNames())
                statement->bind(name, m_parameters.value(name));
            statement->execute();
            while (statement->next()) {
                Row row;
                for (int column = 0; column < statement->columnCount(); ++column)
                    row.insert(statement->columnName(column), statement->value(column));
                rows << row;
            }
        } catch (const erpdb::ServerError& error) {
            qWarning("%s", qPrintable(error.message()));
            throw;
        }
        return rows;
    }

    QTemporaryDir m_folder;
    std::unique_ptr<erpdb::Connection> m_connection;
    QHash<QString, Value> m_parameters;
};

QTEST_GUILESS_MAIN(TestSchemaReports)
#include "tst_schema_reports.moc"
