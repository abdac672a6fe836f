// The analytic report's statement: the two row sources, each filter, the sums per sex and overall,
// the averages, and the order of the lines.

#include "db/query.h"
#include "reports/materia_prima/analytic_data.h"

#include "analytic_fixture.h"
#include "test_registry.h"

#include <QTest>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;
using reports::AnalyticFilter;
using testsupport::inPeriod;
using testsupport::SyntheticFixture;
using testsupport::weekEnd;
using testsupport::weekStart;

namespace {

// "QUEBRA NOME_FORNECEDOR DESCRICAO_PRODUTO" per row, in the dataset's order.
QStringList linesOf(db::Query& query)
{
    QStringList lines;
    // The walk ends at Eof, so a caller that reads single rows afterwards must first move the
    // cursor, as the first test does with First() and Last().
    for (query.First(); !query.Eof(); query.Next())
        lines << u"%1 %2 %3"_s.arg(query.FieldByName(u"QUEBRA").AsString(),
            query.FieldByName(u"NOME_FORNECEDOR").AsString(),
            query.FieldByName(u"DESCRICAO_PRODUTO").AsString());
    return lines;
}

// Only the period is set and the other fields keep their defaults. A test that narrows the result
// starts from here and changes one field.
AnalyticFilter neutral()
{
    AnalyticFilter filter;
    filter.dataInicial = weekStart;
    filter.dataFinal = weekEnd;
    return filter;
}

} // namespace

// Each test starts from the same three slaughter lines and five receipts, opens the data with one
// filter and reads the rows back from Q_Analitico(). With the neutral filter five of the eight
// records come back: the heifer of supplier 6, the receipt of supplier 9 and the evening receipt
// stay out. They are there to show what the statement excludes, so a change to them alters no
// expected list as long as they remain excluded.
class TestAnalyticData : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_fixture = std::make_unique<testsupport::AnalyticFixture>();
        // The data object is made after the fixture and released before it, so it does not outlive
        // the database rows it reads.
        m_data = std::make_unique<reports::AnalyticData>();
        // Slaughter: a bull from São Paulo, a cow from Goiás, a heifer of the supplier in small letters.
        slaughter(1, 7, SyntheticFixture::boi, 1000);
        // Supplier, kind and total differ from line to line, so each expected row can be traced
        // back to one record.
        slaughter(2, 8, SyntheticFixture::vaca, 2000);
        slaughter(3, 6, SyntheticFixture::novilha, 3000);
        // Receipts: salt from São Paulo, a product from Goiás, one of the supplier without postal
        // code, and two on the final day, at midnight and in the evening.
        receipt(1, 7, inPeriod(), 123, 100);
        // Product 5 has no name of its own in the results and appears as "PRODUTO 5", while 123
        // appears as "SAL MINERAL".
        receipt(2, 8, inPeriod(), 5, 200);
        receipt(3, 9, inPeriod(), 123, 300);
        receipt(4, 7, SyntheticFixture::day(weekEnd), 5, 400);
        // The period ends at midnight of its final day, so 18:00 on that day lies beyond it and
        // receipt 4 is the last one listed.
        receipt(5, 7, SyntheticFixture::day(weekEnd, QTime(18, 0)), 5, 500);
    }

    void cleanup()
    {
        m_data.reset();
        m_fixture.reset();
    }

    void shouldListEverySlaughterLineAndReceiptWithTheFiltersNeutral()
    {
        m_data->open(neutral());
        db::Query& query = m_data->Q_Analitico();

        // The groups come as females, males, purchases. The last purchase line could be receipt 4
        // or 5 by its text alone; the date checked at the end tells them apart.
        QCOMPARE(linesOf(query),
            (QStringList { u"FÊMEAS ABATIDAS FAZENDA GO VACA GORDA"_s,
                u"MACHOS ABATIDOS AGROPECUARIA SP BOI GORDO"_s, u"COMPRAS AGROPECUARIA SP SAL MINERAL"_s,
                u"COMPRAS FAZENDA GO PRODUTO 5"_s, u"COMPRAS AGROPECUARIA SP PRODUTO 5"_s }));
        // The position of the fields is part of what is tested: 33 columns of the row (0 to 32),
        // 13 totals per sex (33 to 45), 13 overall totals (46 to 58), QUEBRA at 59 and six
        // averages (60 to 65). A column added in front shifts all the indexes below.
        QCOMPARE(query.FieldCount(), 33 + 26 + 1 + 6);
        QCOMPARE(query.Fields(32).FieldName(), u"CODIGO_PRODUTO"_s);
        QCOMPARE(query.Fields(33).FieldName(), u"QUANTIDADE_TOTAL_SEXO"_s);
        QCOMPARE(query.Fields(46).FieldName(), u"QUANTIDADE_TOTAL_GERAL"_s);
        QCOMPARE(query.Fields(59).FieldName(), u"QUEBRA"_s);
        QCOMPARE(query.Fields(60).FieldName(), u"MEDIA_VALOR_CABECA_TOTAL_SEXO"_s);
        QCOMPARE(query.Fields(61).FieldName(), u"MEDIA_VALOR_CABECA_TOTAL_GERAL"_s);
        QCOMPARE(query.Fields(65).FieldName(), u"MEDIA_VALOR_KG_TOTAL_GERAL"_s);
        query.First();
        QCOMPARE(query.FieldByName(u"TIPO").AsString(), u"A"_s);
        QCOMPARE(query.FieldByName(u"DATA").AsDateTime(), inPeriod());
        query.Last();
        QCOMPARE(query.FieldByName(u"TIPO").AsString(), u"C"_s);
        // A receipt has no sex. The per-sex totals therefore treat the purchases as a group of
        // their own.
        QVERIFY(query.FieldByName(u"SEXO").IsNull());
        // Midnight, not 18:00: this is receipt 4, and the evening receipt was left out.
        QCOMPARE(query.FieldByName(u"DATA").AsDateTime(), SyntheticFixture::day(weekEnd));
    }

    void shouldApplyEachFilterToItsSource_data()
    {
        // The first column names the filter to set, the second its value. The expected lines leave
        // QUEBRA out, since the supplier and product are enough to tell the source.
        QTest::addColumn<QString>("filter");
        QTest::addColumn<double>("value");
        QTest::addColumn<QStringList>("suppliersAndProducts");
        // Product 123 narrows the receipts to the salt and leaves the cow and the bull, because
        // slaughter lines are not tested against a product code.
        QTest::newRow("a product keeps every slaughter line")
            << u"produto"_s << 123.0
            << QStringList { u"FAZENDA GO VACA GORDA"_s, u"AGROPECUARIA SP BOI GORDO"_s,
                   u"AGROPECUARIA SP SAL MINERAL"_s };
        // Species 2 is the cow's, so the bull goes and the three receipts stay.
        QTest::newRow("a species keeps every receipt")
            << u"especie"_s << 2.0
            << QStringList { u"FAZENDA GO VACA GORDA"_s, u"AGROPECUARIA SP SAL MINERAL"_s,
                   u"FAZENDA GO PRODUTO 5"_s, u"AGROPECUARIA SP PRODUTO 5"_s };
        QTest::newRow("a supplier") << u"fornecedor"_s << 8.0
                                    << QStringList { u"FAZENDA GO VACA GORDA"_s, u"FAZENDA GO PRODUTO 5"_s };
        // One filter field serves two keys: 10 matches the city code of the slaughter lines and
        // 100 the identifier on the receipts' side, so each value empties the other source.
        QTest::newRow("the city's code: slaughter only")
            << u"cidade"_s << 10.0 << QStringList { u"AGROPECUARIA SP BOI GORDO"_s };
        QTest::newRow("the city's identifier: receipts only")
            << u"cidade"_s << 100.0
            << QStringList { u"AGROPECUARIA SP SAL MINERAL"_s, u"AGROPECUARIA SP PRODUTO 5"_s };
        QTest::newRow("a company without rows") << u"empresa"_s << 2.0 << QStringList {};
    }

    void shouldApplyEachFilterToItsSource()
    {
        QFETCH(QString, filter);
        QFETCH(double, value);
        QFETCH(QStringList, suppliersAndProducts);
        AnalyticFilter chosen = neutral();
        // The name from the data table picks the field to overwrite. Whatever is not one of the
        // four names sets the company, so a new filter needs a branch of its own here.
        double* field = filter == u"produto" ? &chosen.codigoProduto
            : filter == u"especie"           ? &chosen.idEspecieGado
            : filter == u"fornecedor"        ? &chosen.codigoFornecedor
            : filter == u"cidade"            ? &chosen.cidade
                                             : &chosen.codigoEmpresa;
        *field = value;

        m_data->open(chosen);

        QCOMPARE(suppliersAndProductsOf(m_data->Q_Analitico()), suppliersAndProducts);
    }

    void shouldFilterTheStateInCapitals_data()
    {
        // A supplier is repeated for each of its rows, so the list also checks how many rows
        // remain and in what order.
        QTest::addColumn<QString>("uf");
        QTest::addColumn<QStringList>("suppliers");
        QTest::newRow("E: every state stored in capitals")
            << u"E"_s
            << QStringList { u"FAZENDA GO"_s, u"AGROPECUARIA SP"_s, u"AGROPECUARIA SP"_s, u"FAZENDA GO"_s,
                   u"AGROPECUARIA SP"_s };
        QTest::newRow("e in small letters as well")
            << u"e"_s
            << QStringList { u"FAZENDA GO"_s, u"AGROPECUARIA SP"_s, u"AGROPECUARIA SP"_s, u"FAZENDA GO"_s,
                   u"AGROPECUARIA SP"_s };
        // Three rows belong to SP: the bull, the salt and the midnight receipt. The heifer's
        // supplier has its state in small letters and is not among them.
        QTest::newRow("SP: not the state stored as sp")
            << u"SP"_s << QStringList { u"AGROPECUARIA SP"_s, u"AGROPECUARIA SP"_s, u"AGROPECUARIA SP"_s };
        // The chosen text matches whatever its case, so "go" finds the cow and the receipt stored
        // under GO.
        QTest::newRow("go chosen in small letters")
            << u"go"_s << QStringList { u"FAZENDA GO"_s, u"FAZENDA GO"_s };
    }

    void shouldFilterTheStateInCapitals()
    {
        QFETCH(QString, uf);
        QFETCH(QStringList, suppliers);
        AnalyticFilter chosen = neutral();
        chosen.uf = uf;

        m_data->open(chosen);

        QStringList found;
        db::Query& query = m_data->Q_Analitico();
        for (query.First(); !query.Eof(); query.Next())
            found << query.FieldByName(u"NOME_FORNECEDOR").AsString();
        QCOMPARE(found, suppliers);
    }

    void shouldSumPerSexAndOverallAndAverageEachScope()
    {
        m_data->open(neutral());
        db::Query& query = m_data->Q_Analitico();
        QCOMPARE(query.RecordCount(), 5);

        double weight = 0;
        QMap<QString, double> weightBySex;
        // The first pass adds up the weights independently of the statement. The second pass can
        // then compare, because each row carries the totals of its sex and of the whole result.
        // Receipts share one key of the map, as they have no sex.
        for (query.First(); !query.Eof(); query.Next()) {
            weight += query.FieldByName(u"PESO_NOTA").AsFloat();
            weightBySex[query.FieldByName(u"SEXO").AsString()] += query.FieldByName(u"PESO_NOTA").AsFloat();
        }
        for (query.First(); !query.Eof(); query.Next()) {
            const QString sex = query.FieldByName(u"SEXO").AsString();
            QCOMPARE(query.FieldByName(u"PESO_TOTAL_SEXO").AsFloat(), weightBySex.value(sex));
            QCOMPARE(query.FieldByName(u"PESO_TOTAL_GERAL").AsFloat(), weight);
            // The averages rest on the full cost: gross purchase value plus freight plus
            // commission.
            const double cost = query.FieldByName(u"VALOR_COMPRA_BRUTO_TOTAL_GERAL").AsFloat()
                + query.FieldByName(u"VALOR_FRETE_TOTAL_GERAL").AsFloat()
                + query.FieldByName(u"COMISSAO_TOTAL_GERAL").AsFloat();
            // The average is rounded to two decimals, so the expected value is too: a cost of 1000
            // over 300 kg gives 3.333, times 100 and rounded 333, and thus 3.33.
            QCOMPARE(query.FieldByName(u"MEDIA_VALOR_KG_TOTAL_GERAL").AsFloat(),
                std::round(cost / weight * 100) / 100);
            // An arroba is 15 kg, so 300 kg count as 20 arrobas and the cost is divided by 20.
            QCOMPARE(query.FieldByName(u"MEDIA_VALOR_ARROBA_TOTAL_GERAL").AsFloat(),
                std::round(cost / (weight / 15) * 100) / 100);
        }
        // The bull's line: 3,000 kg over 10 heads is 20 arrobas a head.
        query.setRecNo(2);
        QCOMPARE(query.FieldByName(u"ARROBA_CABECA").AsFloat(), 20.0);
        QCOMPARE(query.FieldByName(u"QUANTIDADE_TOTAL_SEXO").AsFloat(), 10.0);
        // The bull is the only male line, so the heads of its sex are its own 10 and the divisor
        // can be written out.
        QCOMPARE(query.FieldByName(u"MEDIA_VALOR_CABECA_TOTAL_SEXO").AsFloat(),
            std::round((query.FieldByName(u"VALOR_COMPRA_BRUTO_TOTAL_SEXO").AsFloat()
                           + query.FieldByName(u"VALOR_FRETE_TOTAL_SEXO").AsFloat()
                           + query.FieldByName(u"COMISSAO_TOTAL_SEXO").AsFloat())
                / 10 * 100)
                / 100);
    }

    // The replaced view yields one male line with weight 300 and quantity 0, so each value per
    // head would divide by zero; the expected result is 0. Its date is written with six fixed
    // decimals, as the default format keeps only six significant digits and would cut the time of
    // day.
    void shouldGiveALineWithoutHeadsNoArrobasPerHead()
    {
        // A slaughter view that holds a line without heads.
        m_fixture->exec(uR"(DROP VIEW "KELVO_PEC.V_RELACAO_ABATE_ANALITICO";
CREATE VIEW "KELVO_PEC.V_RELACAO_ABATE_ANALITICO" AS
SELECT 'M' AS SEXO, 1 AS CODIGO_EMPRESA, %1 AS DATA_ABATE, 7 AS CODIGO_PECUARISTA, 1 AS ID_ORDEM_COMPRA_GADO,
       'AGROPECUARIA SP' AS PECUARISTA, 10 AS CODIGO_CIDADE, 'SÃO PAULO' AS CIDADE, 'SP' AS UF, 'N' AS RASTREADO,
       1 AS ID_ESPECIE_GADO, 'BOI GORDO' AS DESCRICAO_PRODUTO, 0 AS QUANTIDADE, 300 AS PESO, 0 AS VALOR_ICMS,
       0 AS VALOR_FRETE, 100 AS TOTAL, 10 AS VALOR_UNITARIO, 0 AS PRAZO, 100 AS VALOR_COMPRA, 0 AS KM_NEGOCIADO,
       NULL AS ASSESSOR, 0 AS COMISSAO, 0 AS VALOR_CABECA, 5 AS VALOR_ARROBA, 0.33 AS VALOR_KG,
       100 AS VALOR_COMPRA_BRUTO)"_s.arg(inPeriod(), 0, 'f', 6));

        m_data->open(neutral());

        // The rows are read straight after open(), which leaves the cursor on the first one. With
        // no female line in the view, that is the males' line.
        db::Query& query = m_data->Q_Analitico();
        QCOMPARE(query.FieldByName(u"QUEBRA").AsString(), u"MACHOS ABATIDOS"_s);
        QCOMPARE(query.FieldByName(u"QTDE_NOTA").AsFloat(), 0.0);
        QCOMPARE(query.FieldByName(u"ARROBA_CABECA").AsFloat(), 0.0);
        QCOMPARE(query.FieldByName(u"MEDIA_VALOR_CABECA_TOTAL_SEXO").AsFloat(), 0.0);
    }

private:
    // The date is fixed inside the period, since only the receipts test its edge.
    void slaughter(int order, int supplier, int kind, double total)
    {
        m_fixture->slaughterFrom(order, supplier, kind, total, inPeriod());
    }

    void receipt(int id, int supplier, double date, int code, double weight)
    {
        m_fixture->receiptFrom(id, supplier, date, code, weight);
    }

    // Like linesOf but without QUEBRA, for the tests that check which rows remain rather than
    // their grouping.
    static QStringList suppliersAndProductsOf(db::Query& query)
    {
        QStringList lines;
        for (query.First(); !query.Eof(); query.Next())
            lines << u"%1 %2"_s.arg(query.FieldByName(u"NOME_FORNECEDOR").AsString(),
                query.FieldByName(u"DESCRICAO_PRODUTO").AsString());
        return lines;
    }

    std::unique_ptr<testsupport::AnalyticFixture> m_fixture;
    std::unique_ptr<reports::AnalyticData> m_data;
};

// The .moc file is included below because the Q_OBJECT class lives in a .cpp file, so its
// meta-object code has to be compiled along with it.
MP_TEST(TestAnalyticData)
#include "tst_analytic_data.moc"
