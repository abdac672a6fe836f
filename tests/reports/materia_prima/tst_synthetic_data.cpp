// The synthetic report's statements, run on small hand-made databases: each test adds only the
// rows that the rule it pins needs.

#include "synthetic_fixture.h"
#include "test_registry.h"

#include "db/field.h"
#include "db/query.h"
#include "reports/materia_prima/synthetic_data.h"

#include <QDate>
#include <QTest>
#include <QTime>
#include <QVariant>
#include <QVariantMap>

using reports::SyntheticData;
using reports::SyntheticPeriod;
using testsupport::inPeriod;
using testsupport::SyntheticFixture;
using testsupport::weekEnd;
using testsupport::weekStart;

namespace {

// The rows of an open dataset, each a map from field name to value.
QList<QVariantMap> rowsOf(db::Query& query)
{
    // Rows keep the dataset's own order, which tests rely on when they read rows[0] and rows[1].
    // An open dataset without records gives an empty list.
    QList<QVariantMap> rows;
    // Going back to the first record lets a dataset be read whatever its current position, but
    // leaves it at the end afterwards.
    for (query.First(); !query.Eof(); query.Next()) {
        QVariantMap row;
        for (int field = 0; field < query.FieldCount(); ++field)
            row.insert(query.Fields(field).FieldName(), query.Fields(field).Value());
        rows << row;
    }
    return rows;
}

// A slaughter lot of ORDER (company COMPANY) with one price line of KIND, settled for TOTAL.
void slaughter(const SyntheticFixture& fixture, int order, int company, int kind, double total,
    double lotDate = inPeriod(), double slaughterDate = inPeriod())
{
    // The default dates put both the lot and the slaughter inside the week, so a test passes dates
    // only when it is about them. The two dates are separate because the slaughter rows go by the
    // lot's date and the values by term go by the slaughter's.
    fixture.slaughter(order, company, kind, total, lotDate, slaughterDate);
}

} // namespace

// Qt Test calls init() before and cleanup() after each test function, and again for each row of
// its _data function, so no record passes from one case to the next. A test first adds its records
// through m_fixture, then calls open(), and reads the values by term last through valuesByTerm(),
// since a dataset shows what was there when it was opened.
class tst_synthetic_data : public QObject {
    Q_OBJECT

private:
    // Declared before m_data so that it is also destroyed after it, the same order that cleanup()
    // follows.
    std::unique_ptr<SyntheticFixture> m_fixture;
    std::unique_ptr<SyntheticData> m_data;

    // Opens the report for the fixed test week; company 0 stands for all companies. The reference
    // returned is good until cleanup() releases m_data.
    SyntheticData& open(double company = 0)
    {
        m_data->open(SyntheticPeriod { company, weekStart, weekEnd });
        return *m_data;
    }

    // The values by payment term, opened for the period of the last open().
    QList<QVariantMap> valuesByTerm(double company = 0)
    {
        // This dataset is opened here by its own call, apart from open(). The company given to
        // open() is not remembered, so a test that filters on one must pass it again.
        reports::openForPeriod(m_data->Q_ValorPorPrazo(), SyntheticPeriod { company, weekStart, weekEnd });
        return rowsOf(m_data->Q_ValorPorPrazo());
    }

private slots:
    void init()
    {
        // The fixture has to exist before the report data that is opened over its records.
        m_fixture = std::make_unique<SyntheticFixture>();
        m_data = std::make_unique<SyntheticData>();
    }

    void cleanup()
    {
        // Released in the reverse order of init(), so the datasets are gone before the fixture
        // they read from.
        m_data.reset();
        m_fixture.reset();
    }

    void shouldOwnTheDatasetsUnderTheirComponentNames()
    {
        QCOMPARE(m_data->Q_Relatorio().objectName(), QStringLiteral("Q_Relatorio"));
        QCOMPARE(m_data->Q_Abate().objectName(), QStringLiteral("Q_Abate"));
        QCOMPARE(m_data->Q_Compras().objectName(), QStringLiteral("Q_Compras"));
        QCOMPARE(m_data->Q_ValorPorPrazo().objectName(), QStringLiteral("Q_ValorPorPrazo"));
        QCOMPARE(
            m_data->Q_ResumoPorPrazoPagamento().objectName(), QStringLiteral("Q_ResumoPorPrazoPagamento"));
        // findChildren() also looks below direct children, so the count fails as soon as a dataset
        // is added, or one is no longer owned by the data object.
        QCOMPARE(m_data->findChildren<db::Query*>().size(), 5);
    }

    void shouldNameTheCompanyAndThePeriodInTheHeader_data()
    {
        QTest::addColumn<double>("company");
        QTest::addColumn<QVariant>("caption");
        QTest::newRow("all companies") << 0.0 << QVariant(QStringLiteral("0 - Todas"));
        QTest::newRow("one company") << 1.0 << QVariant(QStringLiteral("1 - FRIGORIFICO UM"));
        // An unknown company still gives a header row, only without a caption: the test expects
        // one row in this case too.
        QTest::newRow("unknown company") << 99.0 << QVariant();
    }

    void shouldNameTheCompanyAndThePeriodInTheHeader()
    {
        QFETCH(double, company);
        QFETCH(QVariant, caption);
        const QList<QVariantMap> rows = rowsOf(open(company).Q_Relatorio());
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value(QStringLiteral("P_EMPRESA")), caption);
        QCOMPARE(
            rows[0].value(QStringLiteral("P_PERIODO")).toString(), QStringLiteral("04/05/2026 a 10/05/2026"));
        QCOMPARE(rows[0].value(QStringLiteral("P_USUARIO")).toString(), QStringLiteral("TESTER"));
    }

    // The lot below has a dead weight line of 10 heads and a live weight line of 12. The order's
    // basis picks which one is counted; adding them to 22 would count the same animals twice.
    void shouldCountHeadsOnTheOrdersPricingBasis_data()
    {
        QTest::addColumn<bool>("deadWeight");
        QTest::addColumn<double>("heads");
        QTest::newRow("priced on dead weight") << true << 10.0;
        QTest::newRow("priced on live weight") << false << 12.0;
    }

    void shouldCountHeadsOnTheOrdersPricingBasis()
    {
        QFETCH(bool, deadWeight);
        QFETCH(double, heads);
        m_fixture->order(1, 2, inPeriod(), deadWeight);
        m_fixture->settlement(1, 1, 1000);
        m_fixture->lot(1, 1, inPeriod(), 1);
        // The "M" line carries the dead weight and the "V" line the live weight. Both weights are
        // reported whatever the basis, so only the head count and the weight per head change
        // between the two cases.
        m_fixture->priceLine(1, 1, SyntheticFixture::boi, "M", 10, 2500, 10);
        m_fixture->priceLine(2, 1, SyntheticFixture::boi, "V", 12, 4500, 0);
        // A line without heads is no line.
        m_fixture->priceLine(3, 1, SyntheticFixture::boi, "M", 0, 999, 10);

        const QList<QVariantMap> rows = rowsOf(open().Q_Abate());
        QCOMPARE(rows.size(), 1);
        // The line of 0 heads must leave no trace: had it been taken, the dead weight below would
        // be 3499 instead of 2500.
        QCOMPARE(rows[0].value(QStringLiteral("CABECAS")).toDouble(), heads);
        QCOMPARE(rows[0].value(QStringLiteral("PESO_VIVO")).toDouble(), 4500.0);
        QCOMPARE(rows[0].value(QStringLiteral("PESO_MORTO")).toDouble(), 2500.0);
        // Dead weight less live weight, 2500 - 4500, so a loss is negative.
        QCOMPARE(rows[0].value(QStringLiteral("QUEBRA_RENDIMENTO")).toDouble(), -2000.0);
        // Dead weight per counted head, rounded to three decimals: 2500 / 10 = 250 on dead weight,
        // 2500 / 12 = 208.333 on live weight.
        QCOMPARE(
            rows[0].value(QStringLiteral("PESO_CABECA")).toDouble(), qRound(2500.0 / heads * 1000) / 1000.0);
        QCOMPARE(rows[0].value(QStringLiteral("TIPO_SEXO")).toString(), QStringLiteral("MACHOS"));
        // With a single species in the period, the total of its sex equals its own heads.
        QCOMPARE(rows[0].value(QStringLiteral("TOTAL_CABECAS_SEXO")).toDouble(), heads);
    }

    void shouldTakeTheSettledTermOverTheOrderedTerm_data()
    {
        QTest::addColumn<QList<int>>("titleDays"); // one settlement payment per entry; -1: by form
        QTest::addColumn<int>("settlementForm");
        QTest::addColumn<QList<int>>("orderForms");
        QTest::addColumn<double>("term");
        // The mean of 20 and 31 is 25.5, which rounds up to 26. The ordered form of 30 days is
        // ignored because settled payments exist.
        QTest::newRow("titles of the settlement") << QList<int> { 20, 31 } << 0 << QList<int> { 7 } << 26.0;
        // Without title days the term comes from the settlement's payment form, 5, which runs 45
        // days, and still wins over the ordered 30.
        QTest::newRow("payment form without title") << QList<int> { -1 } << 5 << QList<int> { 7 } << 45.0;
        // With no settled payment the ordered forms are averaged: (30 + 40) / 2 = 35.
        QTest::newRow("ordered term without settled rows")
            << QList<int> {} << 0 << QList<int> { 7, 8 } << 35.0;
        // Only the 30 days of form 7 count. Were the 0 days of form 9 averaged in, the term would
        // be 15.
        QTest::newRow("ordered forms of 0 or no days drop out")
            << QList<int> {} << 0 << QList<int> { 7, 9, 10 } << 30.0;
        // A slaughter without a usable term keeps its row and its value under term 0, so its money
        // is not lost from the report.
        QTest::newRow("no term at all") << QList<int> {} << 0 << QList<int> { 9 } << 0.0;
    }

    void shouldTakeTheSettledTermOverTheOrderedTerm()
    {
        QFETCH(QList<int>, titleDays);
        QFETCH(int, settlementForm);
        QFETCH(QList<int>, orderForms);
        QFETCH(double, term);
        m_fixture->paymentForm(5, 45);
        m_fixture->paymentForm(7, 30);
        m_fixture->paymentForm(8, 40);
        m_fixture->paymentForm(9, 0);
        m_fixture->paymentForm(10, std::nullopt);
        slaughter(*m_fixture, 1, 2, SyntheticFixture::boi, 1000);
        // One counter numbers both the settlement payments and the order payments, so no id is
        // used twice within a case.
        int id = 0;
        // A negative entry passes the payment form along with it; other entries pass form 0, so
        // that only the title's days can decide the term.
        for (int days : titleDays)
            m_fixture->settlementPayment(++id, 1, days < 0 ? settlementForm : 0, days);
        for (int form : orderForms)
            m_fixture->orderPayment(++id, 1, form);

        open();
        const QList<QVariantMap> rows = valuesByTerm();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value(QStringLiteral("PRAZO_MEDIO")).toDouble(), term);
        QCOMPARE(rows[0].value(QStringLiteral("VALOR_ABATE")).toDouble(), 1000.0);
    }

    void shouldCountACancelledSettlementInTheTermOnly()
    {
        // Given a lot settled twice, once by a cancelled settlement whose title runs 60 days
        m_fixture->paymentForm(7, 30);
        // This settles the lot for 1000 through settlement 1, the one that stays valid.
        slaughter(*m_fixture, 1, 2, SyntheticFixture::boi, 1000);
        m_fixture->settlement(2, 1, 5000, true);
        // The link row ties the same lot to settlement 2 as well. Without it the cancelled
        // settlement would not reach the lot and the test would prove nothing.
        m_fixture->exec(QStringLiteral(R"(INSERT INTO "KELVO_PEC.ACERTO_LOTE" VALUES (2, 1))"));
        m_fixture->settlementPayment(1, 1, 0, 20);
        m_fixture->settlementPayment(2, 2, 0, 60);

        // Then the cancelled settlement adds no line and no value, but its title counts in the term
        const QList<QVariantMap> abate = rowsOf(open().Q_Abate());
        QCOMPARE(abate.size(), 1);
        // Still 10 heads, not 20: the second link must not double the lot's lines.
        QCOMPARE(abate[0].value(QStringLiteral("CABECAS")).toDouble(), 10.0);
        QCOMPARE(abate[0].value(QStringLiteral("VALOR_TOTAL")).toDouble(), 1000.0);
        const QList<QVariantMap> terms = valuesByTerm();
        QCOMPARE(terms.size(), 1);
        // The mean of both titles, (20 + 60) / 2. Leaving out the cancelled one would give 20.
        QCOMPARE(terms[0].value(QStringLiteral("PRAZO_MEDIO")).toDouble(), 40.0);
    }

    void shouldApportionTheSettlementByNominalValue_data()
    {
        QTest::addColumn<int>("maleCompany");
        QTest::addColumn<double>("settlementTotal");
        QTest::addColumn<double>("unitPrice");
        QTest::addColumn<double>("males");
        QTest::addColumn<double>("females");
        // Both lines weigh 300 kg at 10 the unit.
        QTest::newRow("both companies by the kilogram") << 2 << 3200.0 << 10.0 << 1600.0 << 1600.0;
        // 300 kg are 20 arrobas: 200 against 3000 nominal.
        QTest::newRow("males bought by the arroba") << 1 << 3200.0 << 10.0 << 200.0 << 3000.0;
        // Nothing to share out, so both lines get 0 although their nominal values are not 0.
        QTest::newRow("settlement without value") << 1 << 0.0 << 10.0 << 0.0 << 0.0;
        // At unit price 0 the nominal values add up to 0 and give no proportion to share 3200 by;
        // the rows stay, with value 0.
        QTest::newRow("lines without nominal value") << 1 << 3200.0 << 0.0 << 0.0 << 0.0;
    }

    void shouldApportionTheSettlementByNominalValue()
    {
        QFETCH(int, maleCompany);
        QFETCH(double, settlementTotal);
        QFETCH(double, unitPrice);
        QFETCH(double, males);
        QFETCH(double, females);
        // Given one settlement over a lot of males and a lot of females of two orders
        m_fixture->order(1, maleCompany, inPeriod());
        m_fixture->order(2, 2, inPeriod());
        // The total belongs to the settlement as a whole. Both lots below name settlement 1, so
        // each row can only get its share of it, never the full amount.
        m_fixture->settlement(1, 1, settlementTotal);
        m_fixture->lot(1, 1, inPeriod(), 1);
        m_fixture->lot(2, 2, inPeriod(), 1);
        m_fixture->priceLine(1, 1, SyntheticFixture::boi, "M", 1, 300, unitPrice);
        m_fixture->priceLine(2, 2, SyntheticFixture::vaca, "M", 1, 300, unitPrice);

        const QList<QVariantMap> rows = rowsOf(open().Q_Abate());
        // One row per sex, since the two lots hold different species.
        QCOMPARE(rows.size(), 2);
        // Females sort first.
        QCOMPARE(rows[0].value(QStringLiteral("SEXO")).toString(), QStringLiteral("F"));
        QCOMPARE(rows[0].value(QStringLiteral("VALOR_TOTAL")).toDouble(), females);
        QCOMPARE(rows[1].value(QStringLiteral("VALOR_TOTAL")).toDouble(), males);
        QCOMPARE(rows[0].value(QStringLiteral("TIPO_SEXO")).toString(), QStringLiteral("FÊMEAS"));
    }

    void shouldFilterEachQueryOnItsOwnDate()
    {
        // Given a lot late on the final day of an order slaughtered then, a lot before the period
        // of an order slaughtered inside it, and receipts late on the final day and inside
        slaughter(*m_fixture, 1, 2, SyntheticFixture::boi, 1000, SyntheticFixture::day(weekEnd, QTime(18, 0)),
            SyntheticFixture::day(weekEnd, QTime(18, 0)));
        // The slaughter date is left at its default inside the week, so this lot is outside the
        // period by one date and inside by the other.
        slaughter(
            *m_fixture, 2, 2, SyntheticFixture::vaca, 500, SyntheticFixture::day(weekStart.addDays(-1)));
        m_fixture->receipt(1, 2, SyntheticFixture::day(weekEnd, QTime(18, 0)), "R", 1, 1, 100, 2);
        m_fixture->receipt(2, 2, inPeriod(), "R", 2, 1, 100, 3);

        // Then the slaughter and purchases extend the final day to its end, the values by term do not
        SyntheticData& data = open();
        const QList<QVariantMap> abate = rowsOf(data.Q_Abate());
        // Only the males' lot remains: the slaughter rows go by the lot's date, and 18:00 on the
        // final day still counts.
        QCOMPARE(abate.size(), 1);
        QCOMPARE(abate[0].value(QStringLiteral("SEXO")).toString(), QStringLiteral("M"));
        QCOMPARE(rowsOf(data.Q_Compras()).size(), 2);
        const QList<QVariantMap> terms = valuesByTerm();
        QCOMPARE(terms.size(), 1);
        // The values by term go by the slaughter date and end where the final day begins. That
        // drops the 1000 slaughtered at 18:00 and keeps the 500 whose lot came before the period.
        QCOMPARE(terms[0].value(QStringLiteral("VALOR_TOTAL_ABATE")).toDouble(), 500.0);
        // For the same reason the receipt of 18:00, worth 100 x 2 = 200, is left out and the other
        // gives 100 x 3 = 300.
        QCOMPARE(terms[0].value(QStringLiteral("VALOR_TOTAL_COMPRA")).toDouble(), 300.0);
        QCOMPARE(terms[0].value(QStringLiteral("VALOR_TOTAL_RESUMO")).toDouble(), 800.0);
    }

    void shouldCountPurchasesOfTheReceiptTypesOnly()
    {
        // The four receipts share product, weight and price and differ in type and quantity, so
        // the sums show which types were taken.
        m_fixture->receipt(1, 2, inPeriod(), "R", 1, 2, 100, 2);
        m_fixture->receipt(2, 2, inPeriod(), "C", 1, 3, 100, 2);
        m_fixture->receipt(3, 2, inPeriod(), "M", 1, 0, 100, 2);
        m_fixture->receipt(4, 2, inPeriod(), "D", 1, 7, 100, 2);

        SyntheticData& data = open();
        const QList<QVariantMap> compras = rowsOf(data.Q_Compras());
        QCOMPARE(compras.size(), 1);
        QCOMPARE(compras[0].value(QStringLiteral("CODIGO_PRODUTO")).toString(), QStringLiteral("P1"));
        // 2 + 3 + 0 from types R, C and M; the 7 of type D stay out. The M receipt adds no
        // quantity, but its weight and value count below.
        QCOMPARE(compras[0].value(QStringLiteral("QTDE_NOTA")).toDouble(), 5.0);
        QCOMPARE(compras[0].value(QStringLiteral("PESO_NOTA")).toDouble(), 300.0);
        QCOMPARE(compras[0].value(QStringLiteral("VALOR_NOTA")).toDouble(), 600.0);
        // The values by term take every receipt type.
        const QList<QVariantMap> terms = valuesByTerm();
        QCOMPARE(terms.size(), 1);
        // Four receipts of 100 x 2 each, type D included, against 600 in the purchases.
        QCOMPARE(terms[0].value(QStringLiteral("VALOR_COMPRA")).toDouble(), 800.0);
    }

    void shouldFilterOnTheCompany_data()
    {
        QTest::addColumn<double>("company");
        QTest::addColumn<int>("slaughterRows");
        QTest::addColumn<int>("purchaseRows");
        QTest::newRow("all companies") << 0.0 << 2 << 2;
        QTest::newRow("one company") << 1.0 << 1 << 1;
        QTest::newRow("unknown company") << 99.0 << 0 << 0;
    }

    void shouldFilterOnTheCompany()
    {
        QFETCH(double, company);
        QFETCH(int, slaughterRows);
        QFETCH(int, purchaseRows);
        // The companies get different species and products, so their records cannot merge into one
        // row when all companies are taken.
        slaughter(*m_fixture, 1, 1, SyntheticFixture::boi, 1000);
        slaughter(*m_fixture, 2, 2, SyntheticFixture::vaca, 500);
        m_fixture->receipt(1, 1, inPeriod(), "R", 1, 1, 100, 2);
        m_fixture->receipt(2, 2, inPeriod(), "R", 2, 1, 100, 2);

        SyntheticData& data = open(company);
        QCOMPARE(data.Q_Abate().RecordCount(), slaughterRows);
        QCOMPARE(data.Q_Compras().RecordCount(), purchaseRows);
        // The report counts as empty when neither slaughter nor purchases have rows, as for the
        // unknown company.
        QCOMPARE(data.isEmpty(), slaughterRows + purchaseRows == 0);
    }
};

// The .moc include that follows is needed because a class with Q_OBJECT is defined in a source
// file; without it the class's meta-object code would be missing at link time.
MP_TEST(tst_synthetic_data)
#include "tst_synthetic_data.moc"
