// The payment-term summary: the values by term of small hand-made databases collected into the
// bands of a band dataset, with their whole-number shares.

#include "synthetic_fixture.h"
#include "test_registry.h"

#include "db/field.h"
#include "db/query.h"
#include "reports/materia_prima/synthetic_data.h"

#include <QDate>
#include <QSignalSpy>
#include <QTest>

using reports::SyntheticData;
using reports::SyntheticPeriod;
using testsupport::SyntheticFixture;

namespace {

// Both ends of a band belong to it, and each band starts the day after the one before ends: 28
// days falls in the fourth band, 29 in the last. A negative term lies in none.
const QString defaultBands
    = QStringLiteral("À Vista|0|0;5 Dias|1|5;10 Dias|6|10;28 Dias|11|28;Acima de 28 Dias|29|9999");

// A summary row as "DESCRICAO|VALOR_ABATE|PERCENTUAL_ABATE|VALOR_COMPRA|PERCENTUAL_COMPRA|
// VALOR_RESUMO|PERCENTUAL_RESUMO".
QString rowText(db::Query& summary)
{
    QStringList cells { summary.FieldByName(u"DESCRICAO").AsString() };
    // QString::number writes a double with up to six significant digits and no trailing zeros, so
    // 750.0 reads "750". From 1,000,000 on it turns to exponents, which is why the values in the
    // test rows stay small.
    for (const char16_t* field : { u"VALOR_ABATE", u"PERCENTUAL_ABATE", u"VALOR_COMPRA", u"PERCENTUAL_COMPRA",
             u"VALOR_RESUMO", u"PERCENTUAL_RESUMO" })
        cells << QString::number(summary.FieldByName(field).AsFloat());
    return cells.join(u'|');
}

} // namespace

class tst_payment_term_summary : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<SyntheticFixture> m_fixture;
    std::unique_ptr<SyntheticData> m_data;
    std::unique_ptr<db::Query> m_bands;
    // Shared by slaughter and purchases, so every value of a test has an id of its own.
    int m_ids = 0;

    // BANDS: "DESCRICAO|VALOR_INICIAL|VALOR_FINAL" separated by semicolons, in grid order.
    void storeBands(const QString& bands)
    {
        for (const QString& band : bands.split(u';')) {
            const QStringList parts = band.split(u'|');
            // The three texts are put in at once, so a "%2" in a caption would stay as it is. The
            // limits go in unquoted, which lets a row give 28.5 or a number beyond 32 bits.
            m_fixture->exec(QStringLiteral(
                R"(INSERT INTO "KELVO_PEC.PARAM_REPORTING_MATERIAPRIMA" VALUES ('%1', %2, %3))")
                                .arg(parts[0], parts[1], parts[2]));
        }
        // Opened after the last insert, so that the dataset holds every band.
        m_bands->Open();
    }

    // VALUES: "A|term|value" for slaughter, "C|term|value" for purchases, in the period.
    void addValues(const QStringList& values)
    {
        // Inside the period that build() opens, 4 to 10 May 2026; the two must be changed
        // together.
        const double day = SyntheticFixture::day(QDate(2026, 5, 6));
        for (const QString& entry : values) {
            const QStringList parts = entry.split(u'|');
            const int term = parts[1].toInt();
            const double value = parts[2].toDouble();
            const int id = ++m_ids;
            // The payment form's code is derived from the term: 30 days gets 1030, -3 gets 997. No
            // test row here repeats a term, so no code is entered twice.
            m_fixture->paymentForm(1000 + term, term);
            if (parts[0] == u"C") {
                // A quantity of 1 makes the unit price the whole value of the purchase.
                m_fixture->receipt(id, 2, day, "R", 1, 1, 1, value, 1000 + term);
                continue;
            }
            // Slaughter takes no payment form itself; its term comes through the order payment
            // added next under the same id.
            m_fixture->slaughter(id, 2, SyntheticFixture::boi, value, day, day);
            m_fixture->orderPayment(id, id, 1000 + term);
        }
    }

    QStringList build()
    {
        // The period's data must be open before the summary is built from it.
        m_data->open(SyntheticPeriod { 0, QDate(2026, 5, 4), QDate(2026, 5, 10) });
        m_data->MontarResumoPorPrazo(*m_bands);
        db::Query& summary = m_data->Q_ResumoPorPrazoPagamento();
        QStringList rows;
        for (summary.First(); !summary.Eof(); summary.Next()) {
            // ORDEM has to run 1, 2, 3 without gaps: rows still lacks the current one, hence the +
            // 1. The text returned otherwise equals no expected summary, so the comparison fails
            // and shows it.
            if (summary.FieldByName(u"ORDEM").AsInteger() != rows.size() + 1)
                return { QStringLiteral("out of order") };
            rows << rowText(summary);
        }
        return rows;
    }

private slots:
    void init()
    {
        m_fixture = std::make_unique<SyntheticFixture>();
        m_data = std::make_unique<SyntheticData>();
        m_bands = SyntheticFixture::bandDataset();
        m_ids = 0;
    }

    void cleanup()
    {
        // The datasets go first and the fixture with the database last, the reverse of init().
        m_bands.reset();
        m_data.reset();
        m_fixture.reset();
    }

    void shouldCollectValuesIntoBands_data()
    {
        QTest::addColumn<QString>("bands");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("summary");
        QTest::newRow("default bands with terms 30, 7, 3 and 0")
            << defaultBands << QStringList { "C|30|100", "C|7|100", "C|3|100", "C|0|100" }
            << QStringList { "À Vista|0|0|100|25|100|25", "5 Dias|0|0|100|25|100|25",
                   "10 Dias|0|0|100|25|100|25", "28 Dias|0|0|0|0|0|0", "Acima de 28 Dias|0|0|100|25|100|25" };
        // 125 of 1000 is 12.5%, rounded to the even 12 for both later bands. The first band gets
        // 100 - 12 - 12 = 76 instead of its own 75, so the shares add up to 100.
        QTest::newRow("first band takes the remainder of 12 and 12")
            << QStringLiteral("Curto|0|10;Medio|11|20;Longo|21|30")
            << QStringList { "A|5|750", "A|15|125", "A|25|125" }
            << QStringList { "Curto|750|76|0|0|750|76", "Medio|125|12|0|0|125|12",
                   "Longo|125|12|0|0|125|12" };
        QTest::newRow("one band only")
            << QStringLiteral("Todos|0|9999") << QStringList { "C|40|300", "A|10|100" }
            << QStringList { "Todos|100|100|300|100|400|100" };
        // The slaughter total is zero here, and its shares have to come out as 0.
        QTest::newRow("purchases without slaughter")
            << defaultBands << QStringList { "C|3|50", "C|40|150" }
            << QStringList { "À Vista|0|0|0|0|0|0", "5 Dias|0|0|50|25|50|25", "10 Dias|0|0|0|0|0|0",
                   "28 Dias|0|0|0|0|0|0", "Acima de 28 Dias|0|0|150|75|150|75" };
        // The remainder goes to the first band only if that has a value. Here it has none, so
        // three times 33 stays at 99.
        QTest::newRow("first band without value: 99")
            << QStringLiteral("Zero|0|0;X|1|10;Y|11|20;Z|21|30")
            << QStringList { "C|5|100", "C|15|100", "C|25|100" }
            << QStringList { "Zero|0|0|0|0|0|0", "X|0|0|100|33|100|33", "Y|0|0|100|33|100|33",
                   "Z|0|0|100|33|100|33" };
        // 100 of 600 is 16.67% and 400 is 66.67%: 17 + 17 + 67 makes 101, and an empty first band
        // is not given -1 to make up for it.
        QTest::newRow("first band without value: 101")
            << QStringLiteral("Zero|0|0;X|1|10;Y|11|20;Z|21|30")
            << QStringList { "C|5|100", "C|15|100", "C|25|400" }
            << QStringList { "Zero|0|0|0|0|0|0", "X|0|0|100|17|100|17", "Y|0|0|100|17|100|17",
                   "Z|0|0|400|67|400|67" };
        // The value in no band still counts in the total: 100 of 200 gives "5 Dias" 50%, not 100%.
        QTest::newRow("negative term in no band")
            << defaultBands << QStringList { "C|-3|100", "C|3|100" }
            << QStringList { "À Vista|0|0|0|0|0|0", "5 Dias|0|0|100|50|100|50", "10 Dias|0|0|0|0|0|0",
                   "28 Dias|0|0|0|0|0|0", "Acima de 28 Dias|0|0|0|0|0|0" };
        QTest::newRow("caption of 35 characters cut to 30")
            << QStringLiteral("Prazo de pagamento muito longo 1234|0|9999") << QStringList { "C|40|300" }
            << QStringList { "Prazo de pagamento muito longo|0|0|300|100|300|100" };
        // 28.5 ends the first band at 28 and 29.5 starts the second at 30: 29 fits neither.
        QTest::newRow("band ends 28.5 and 29.5 round to even")
            << QStringLiteral("Ate 28|0|28.5;De 30|29.5|9999")
            << QStringList { "C|28|100", "C|29|100", "C|30|100" }
            << QStringList { "Ate 28|0|0|100|67|100|67", "De 30|0|0|100|33|100|33" };
        // The terms 25 and 7 match no band but count in the total of 400. B has 25%, and A, as the
        // first band, takes the other 75 with only 100 of its own.
        QTest::newRow("terms above the last band and in a gap are passed over")
            << QStringLiteral("A|0|5;B|10|20") << QStringList { "C|25|100", "C|7|100", "C|15|100", "C|3|100" }
            << QStringList { "A|0|0|100|75|100|75", "B|0|0|100|25|100|25" };
        // A 32-bit integer ends at 2147483647, so limits narrowed without care would put these
        // terms in the wrong band or in none.
        QTest::newRow("band ends beyond the range of a 32-bit integer")
            << QStringLiteral("Antecipado|-99999999999|-1;Sem limite|0|99999999999")
            << QStringList { "C|40000|300", "C|-3|100" }
            << QStringList { "Antecipado|0|0|100|25|100|25", "Sem limite|0|0|300|75|300|75" };
        // With nothing to share out, the first band must show 0 and not a remainder of 100.
        QTest::newRow("no values in the period") << QStringLiteral("A|0|5;B|6|20") << QStringList {}
                                                 << QStringList { "A|0|0|0|0|0|0", "B|0|0|0|0|0|0" };
    }

    void shouldCollectValuesIntoBands()
    {
        QFETCH(QString, bands);
        QFETCH(QStringList, values);
        QFETCH(QStringList, summary);
        storeBands(bands);
        addValues(values);
        QCOMPARE(build(), summary);
    }

    void shouldRebuildFromEmptyOnEveryRun()
    {
        storeBands(defaultBands);
        addValues({ QStringLiteral("C|3|100") });
        QCOMPARE(build().size(), 5);
        // Rows appended to those of the first run would make ten.
        QCOMPARE(build().size(), 5);
    }

    void shouldHoldTheBandViewsStillDuringTheWalk()
    {
        storeBands(defaultBands);
        addValues({ QStringLiteral("C|3|100"), QStringLiteral("C|30|100") });
        // Away from the first band, so that the walk's return there is a move. The spy is set up
        // afterwards and does not count this one.
        m_bands->setRecNo(3);
        QSignalSpy moves(m_bands.get(), &db::Query::currentRowChanged);
        QVERIFY(!build().isEmpty());
        QVERIFY(m_bands->RecordCount() == 5);
        // The views hear of the cursor once, where the walk leaves it: on the first band.
        QCOMPARE(moves.count(), 1);
        QCOMPARE(moves.first().first().toInt(), 0);
        // Controls left disabled would keep the grid from following the dataset after a run.
        QVERIFY(!m_bands->ControlsDisabled());
    }
};

MP_TEST(tst_payment_term_summary)
#include "tst_payment_term_summary.moc"
