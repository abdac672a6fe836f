/*
 * Checks the conversion between day numbers and dates, in which 0 is 30/12/1899 and the fraction
 * is the time of day. The main test takes each row through both directions and then through text
 * formatting and parsing, and the others cover rounding at midnight and ISO literals.
 */
#include "erpdb_fixture.h"
#include "test_registry.h"

#include "backend/date_time.h"

using namespace erpdbtest;
using namespace Qt::StringLiterals;

// The day numbers that the server stores and the client reads: one conversion for both.
class TestDateTime : public QObject {
    Q_OBJECT
private slots:
    void shouldConvertDayNumbersBothWays_data()
    {
        QTest::addColumn<double>("days");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("serverText");

        QTest::newRow("day zero") << 0.0 << QDate(1899, 12, 30) << QTime(0, 0) << u"30/12/1899 00:00"_s;
        QTest::newRow("after day zero")
            << 1.25 << QDate(1899, 12, 31) << QTime(6, 0) << u"31/12/1899 06:00"_s;
        QTest::newRow("whole day before day zero")
            << -1.0 << QDate(1899, 12, 29) << QTime(0, 0) << u"29/12/1899 00:00"_s;
        // The whole part gives the day and the fraction counts forward from its midnight: -1 is
        // 29/12 and .25 is 06:00. Plain arithmetic on the number line would give 28/12 at 18:00.
        QTest::newRow("fraction before day zero is still the time of day")
            << -1.25 << QDate(1899, 12, 29) << QTime(6, 0) << u"29/12/1899 06:00"_s;
        QTest::newRow("evening two days before day zero")
            << -2.75 << QDate(1899, 12, 28) << QTime(18, 0) << u"28/12/1899 18:00"_s;
        // Midnight of that day does not exist on the local clock of Sao Paulo.
        QTest::newRow("start of daylight saving time")
            << 43408.0 << QDate(2018, 11, 4) << QTime(0, 0) << u"04/11/2018 00:00"_s;
        // One millisecond is 1/86,400,000 of a day. It must survive the conversion to QTime,
        // although the text shows minutes only.
        QTest::newRow("milliseconds") << 45366.5 + 1.0 / 86'400'000 << QDate(2024, 3, 15)
                                      << QTime(12, 0, 0, 1) << u"15/03/2024 12:00"_s;
    }

    void shouldConvertDayNumbersBothWays()
    {
        QFETCH(double, days);
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        QFETCH(QString, serverText);

        QCOMPARE(backend::toDayNumber(date, time), days);
        // UTC has no daylight saving gap, so midnight of 04/11/2018 stays a valid time here.
        QCOMPARE(backend::toDayNumber(QDateTime(date, time, Qt::UTC)), days);
        const QDateTime back = backend::fromDayNumber(days);
        QCOMPARE(back.date(), date);
        QCOMPARE(back.time(), time);
        QCOMPARE(backend::formatDayNumber(days, u"DD/MM/YYYY HH24:MI"_s), serverText);
        // The format drops seconds and milliseconds, so the parsed value is compared with the time
        // cut to the minute.
        QCOMPARE(backend::parseDayNumber(serverText, u"DD/MM/YYYY HH24:MI"_s),
            backend::toDayNumber(date, QTime(time.hour(), time.minute())));
    }

    void shouldTakeAFractionJustUnderMidnightForTheNextDay()
    {
        // The value is about 0.009 milliseconds short of -1, so it rounds to midnight of day -1,
        // which is 29/12 and not 31/12.
        const QDateTime next = backend::fromDayNumber(-0.9999999999);
        QCOMPARE(next.date(), QDate(1899, 12, 29));
        QCOMPARE(next.time(), QTime(0, 0));
        QCOMPARE(
            backend::fromDayNumber(45366.9999999999), QDateTime(QDate(2024, 3, 16), QTime(0, 0), Qt::UTC));
    }

    void shouldReadDateLiteralsOnADaylightSavingDay()
    {
        QCOMPARE(backend::parseIsoDate(u"2018-11-04"_s), std::optional<double>(43408.0));
        // Half an hour is 1/48 of a day.
        QCOMPARE(backend::parseIsoDate(u"2018-11-04 00:30:00"_s), std::optional<double>(43408.0 + 1.0 / 48));
        // A day that the month lacks is refused, not carried over into March.
        QCOMPARE(backend::parseIsoDate(u"2018-02-30"_s), std::nullopt);
    }
};

MP_GUILESS_TEST(TestDateTime)
#include "tst_date_time.moc"
