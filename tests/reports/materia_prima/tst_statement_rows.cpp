// The report's statements give, row for row and column for column, what the statements first
// written for the reports gave: the slaughter by species, the purchases by product, the values by
// payment term and the analytic lines with their sums and averages, over demo databases of several
// seeds and a hand-made database of the cases the other tests pin.

#include "analytic_fixture.h"
#include "demo_fixture.h"
#include "earlier_statements.h"
#include "test_registry.h"

#include "db/field.h"
#include "db/query.h"
#include "reports/materia_prima/analytic_data.h"
#include "reports/materia_prima/synthetic_data.h"

#include <QDate>
#include <QMetaType>
#include <QTest>
#include <QTime>
#include <QVariant>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;
using testsupport::AnalyticFixture;
using testsupport::inPeriod;
using testsupport::SyntheticFixture;
using testsupport::weekEnd;
using testsupport::weekStart;

namespace {

// The cases of the report's tests in one database: orders on dead and live weight of a company
// that buys by the arroba and one that buys by the kilogram, a lot settled twice (once cancelled),
// a settlement over lots of two orders, a settlement without value, a line without heads, lots on
// the period's edges, quartered lots, terms of every kind, and receipts of every type.
void addCraftedRows(const AnalyticFixture& fixture)
{
    const double late = SyntheticFixture::day(weekEnd, QTime(18, 0));
    fixture.slaughterFrom(1, 7, SyntheticFixture::boi, 1000, inPeriod());
    fixture.slaughterFrom(2, 8, SyntheticFixture::vaca, 500, late, 4, 1500);

    fixture.order(3, 2, inPeriod(), false);
    fixture.settlement(3, 3, 2000);
    fixture.settlement(4, 3, 900, true);
    fixture.lot(3, 3, inPeriod(), 3);
    fixture.exec(uR"(INSERT INTO "KELVO_PEC.ACERTO_LOTE" VALUES (4, 3))"_s);
    fixture.priceLine(13, 3, SyntheticFixture::boi, "V", 12, 4500, 8);
    fixture.priceLine(14, 3, SyntheticFixture::boi, "M", 10, 2500, 10);
    fixture.priceLine(15, 3, SyntheticFixture::novilha, "M", 0, 100, 10);
    fixture.priceLine(16, 3, SyntheticFixture::vaca, "M", 5, 1200, 9.5);

    fixture.order(5, 1, inPeriod());
    fixture.order(6, 2, inPeriod());
    fixture.settlement(5, 5, 3200);
    fixture.lot(5, 5, inPeriod(), 5);
    fixture.lot(6, 6, inPeriod(), 5);
    fixture.priceLine(17, 5, SyntheticFixture::boi, "M", 1, 300, 10);
    fixture.priceLine(18, 6, SyntheticFixture::vaca, "M", 1, 300, 10);

    fixture.slaughter(7, 2, SyntheticFixture::boi, 0, inPeriod(), inPeriod());
    fixture.slaughter(
        8, 2, SyntheticFixture::vaca, 700, SyntheticFixture::day(weekStart.addDays(-1)), inPeriod());

    for (int quarter = 1; quarter <= 10; ++quarter) {
        const int lot = quarter <= 6 ? 1 : 3;
        const int register_ = (quarter + 1) / 2;
        fixture.exec(uR"(INSERT OR IGNORE INTO "KELVO_PEC.REGISTRO_ABATE" (ID_REGISTRO_ABATE, ID_LOTE_ABATE)
            VALUES (%1, %2);
            INSERT INTO "KELVO_PCP.QUARTEIO" (ID_QUARTEIO, ID_REGISTRO_ABATE, PESO) VALUES (%3, %1, %4))"_s
                         .arg(register_)
                         .arg(lot)
                         .arg(quarter)
                         .arg(60 + quarter * 1.5));
    }

    fixture.paymentForm(5, 45);
    fixture.paymentForm(7, 30);
    fixture.paymentForm(8, 40);
    fixture.paymentForm(9, 0);
    fixture.paymentForm(10, std::nullopt);
    fixture.settlementPayment(1, 1, 0, 20);
    fixture.settlementPayment(2, 1, 0, 31);
    fixture.settlementPayment(3, 3, 5);
    fixture.settlementPayment(4, 4, 0, 60);
    fixture.orderPayment(5, 5, 7);
    fixture.orderPayment(6, 5, 8);
    fixture.orderPayment(7, 6, 9);
    fixture.orderPayment(8, 6, 10);

    fixture.receiptFrom(1, 7, inPeriod(), 123, 100);
    fixture.receiptFrom(2, 8, late, 123, 50, 3.5);
    fixture.receiptFrom(3, 6, inPeriod(), 1, 40);
    fixture.receipt(4, 2, inPeriod(), "C", 2, 3, 100, 2, 5);
    fixture.receipt(5, 2, inPeriod(), "D", 2, 7, 100, 2);
    fixture.receipt(6, 1, inPeriod(), "M", 1, 0, 100, 2, 7);
}

// The database of a data row: a demo database of SEED, or the hand-made one when SEED is 0.
class Database {
public:
    explicit Database(int seed)
    {
        if (seed == 0) {
            m_crafted = std::make_unique<AnalyticFixture>();
            addCraftedRows(*m_crafted);
            return;
        }
        erpdb::DemoOptions options;
        options.scale = 2;
        options.seed = seed;
        options.lastMonth = QDate(2026, 5, 1);
        m_demo = std::make_unique<testsupport::DemoFixture>(options);
    }

private:
    std::unique_ptr<testsupport::DemoFixture> m_demo;
    std::unique_ptr<AnalyticFixture> m_crafted;
};

// The earlier statement SQL, open on PARAMETERS (name and value).
std::unique_ptr<db::Query> openEarlier(
    const char16_t* sql, const QList<std::pair<QString, QVariant>>& parameters)
{
    auto query = std::make_unique<db::Query>();
    query->setDatabaseName(u"Data_Base"_s);
    query->setSQL(QString::fromUtf16(sql).split(u'\n'));
    query->declareField(u"DATA"_s, db::FieldType::Date);
    for (const auto& [name, value] : parameters) {
        if (value.typeId() == QMetaType::QDate)
            query->ParamByName(name).setAsDate(value.toDate());
        else if (value.typeId() == QMetaType::QString)
            query->ParamByName(name).setAsString(value.toString());
        else
            query->ParamByName(name).setAsFloat(value.toDouble());
    }
    query->Open();
    return query;
}

bool sameValue(const QVariant& expected, const QVariant& actual, double relativeTolerance)
{
    if (expected.typeId() == QMetaType::Double && actual.typeId() == QMetaType::Double) {
        const double a = expected.toDouble();
        const double b = actual.toDouble();
        return a == b || std::fabs(a - b) <= relativeTolerance * std::max(std::fabs(a), std::fabs(b));
    }
    return expected == actual;
}

// The first difference between two open datasets, in their columns or in any cell; empty when
// they hold the same rows. Numbers may differ by RELATIVE_TOLERANCE.
QString firstDifference(db::Query& expected, db::Query& actual, double relativeTolerance)
{
    QStringList expectedNames;
    QStringList actualNames;
    for (int field = 0; field < expected.FieldCount(); ++field)
        expectedNames << expected.Fields(field).FieldName();
    for (int field = 0; field < actual.FieldCount(); ++field)
        actualNames << actual.Fields(field).FieldName();
    if (expectedNames != actualNames)
        return u"columns %1 instead of %2"_s.arg(actualNames.join(u' '), expectedNames.join(u' '));
    if (expected.RecordCount() != actual.RecordCount())
        return u"%1 rows instead of %2"_s.arg(actual.RecordCount()).arg(expected.RecordCount());
    expected.First();
    actual.First();
    for (int row = 1; !expected.Eof(); ++row, expected.Next(), actual.Next()) {
        for (int field = 0; field < expected.FieldCount(); ++field) {
            const QVariant want = expected.Fields(field).Value();
            const QVariant got = actual.Fields(field).Value();
            if (!sameValue(want, got, relativeTolerance))
                return u"row %1, %2: %3 instead of %4"_s.arg(row).arg(
                    expectedNames[field], got.toString(), want.toString());
        }
    }
    return {};
}

} // namespace

class TestStatementRows : public QObject {
    Q_OBJECT

private slots:
    void shouldGiveTheRowsOfTheEarlierStatements_data()
    {
        QTest::addColumn<int>("seed");
        QTest::addColumn<double>("company");
        QTest::addColumn<QDate>("initial");
        QTest::addColumn<QDate>("final");
        QTest::newRow("demo seed 1, every company, whole period")
            << 1 << 0.0 << QDate(2000, 1, 1) << QDate(2026, 12, 31);
        QTest::newRow("demo seed 2, company 1, whole period")
            << 2 << 1.0 << QDate(2000, 1, 1) << QDate(2026, 12, 31);
        QTest::newRow("demo seed 3, every company, a fortnight")
            << 3 << 0.0 << QDate(2026, 5, 10) << QDate(2026, 5, 24);
        QTest::newRow("hand-made, every company") << 0 << 0.0 << weekStart << weekEnd;
        QTest::newRow("hand-made, company 1") << 0 << 1.0 << weekStart << weekEnd;
    }

    void shouldGiveTheRowsOfTheEarlierStatements()
    {
        QFETCH(int, seed);
        QFETCH(double, company);
        QFETCH(QDate, initial);
        QFETCH(QDate, final);
        const Database database(seed);

        reports::SyntheticData synthetic;
        synthetic.open(reports::SyntheticPeriod { company, initial, final });
        reports::openForPeriod(
            synthetic.Q_ValorPorPrazo(), reports::SyntheticPeriod { company, initial, final });
        reports::AnalyticData analytic;
        reports::AnalyticFilter filter;
        filter.codigoEmpresa = company;
        filter.dataInicial = initial;
        filter.dataFinal = final;
        analytic.open(filter);

        const QList<std::pair<QString, QVariant>> period = { { u"CODIGO_EMPRESA"_s, company },
            { u"DATA_INICIAL"_s, initial }, { u"DATA_FINAL"_s, final } };
        const auto abate = openEarlier(testsupport::earlier::Q_Abate, period);
        const auto compras = openEarlier(testsupport::earlier::Q_Compras, period);
        const auto valorPorPrazo = openEarlier(testsupport::earlier::Q_ValorPorPrazo, period);
        const auto analitico = openEarlier(testsupport::earlier::Q_Analitico,
            period
                + QList<std::pair<QString, QVariant>> { { u"CODIGO_FORNECEDOR"_s, 0.0 },
                    { u"ID_ESPECIE_GADO"_s, 0.0 }, { u"CODIGO_PRODUTO"_s, 0.0 }, { u"CIDADE"_s, 0.0 },
                    { u"UF"_s, u"E"_s } });
        QVERIFY(abate->RecordCount() > 1);
        QVERIFY(compras->RecordCount() > 1);
        QVERIFY(valorPorPrazo->RecordCount() > 1);
        QVERIFY(analitico->RecordCount() > 1);

        // A sum of doubles taken in another order may differ in its last digit.
        const double lastDigit = 1e-12;
        QCOMPARE(firstDifference(*abate, synthetic.Q_Abate(), lastDigit), QString());
        QCOMPARE(firstDifference(*compras, synthetic.Q_Compras(), lastDigit), QString());
        QCOMPARE(firstDifference(*valorPorPrazo, synthetic.Q_ValorPorPrazo(), lastDigit), QString());
        QCOMPARE(firstDifference(*analitico, analytic.Q_Analitico(), lastDigit), QString());
    }
};

MP_TEST(TestStatementRows)
#include "tst_statement_rows.moc"
