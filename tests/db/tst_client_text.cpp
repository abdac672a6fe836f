// Pure rules of the client: parameter lists, bind names in statements, numbers and dates as text.

#include "backend/date_time.h"
#include "db/parameter_list.h"
#include "db/sql_parameters.h"
#include "db/value_text.h"

#include "test_locale.h"
#include "test_registry.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Calls the functions directly with tables of inputs and expected results, with no database or
// window. The one shared state is the locale, which must be pinned before any number or date is
// turned into text.
class TestClientText : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other tests. The expected texts use a decimal comma and
    // day/month/year, so under the machine's own locale they could differ.
    void initTestCase() { testsupport::pinBrazilianLocale(); }

    void shouldLookParametersUpByName_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("value");

        // One list serves most rows and holds the awkward cases together: a name given twice in
        // different case, a value with "=" in it, a name without a value, a line without "=" and a
        // name with blanks around it.
        const QStringList params { u"SERVER NAME=erp.db"_s, u"user name=KELVO"_s, u"PASSWORD=a=b=c"_s,
            u"LANGUAGE=3"_s, u"language=2"_s, u"DEFAULT COMPANY="_s, u"NET PROTOCOL"_s, u" BLANKED =x"_s };
        QTest::newRow("exact name") << params << u"SERVER NAME"_s << true << u"erp.db"_s;
        QTest::newRow("name in another case") << params << u"USER NAME"_s << true << u"KELVO"_s;
        // Only the first "=" separates name from value, so "a=b=c" comes back whole.
        QTest::newRow("value with '=' inside") << params << u"password"_s << true << u"a=b=c"_s;
        QTest::newRow("first line with the name wins") << params << u"Language"_s << true << u"3"_s;
        // An empty value counts as found, which callers can tell apart from a missing name.
        QTest::newRow("empty value") << params << u"DEFAULT COMPANY"_s << true << QString();
        QTest::newRow("line without '=' names nothing") << params << u"NET PROTOCOL"_s << false << QString();
        QTest::newRow("missing") << params << u"ROLE"_s << false << QString();
        QTest::newRow("blanks are part of the name") << params << u"BLANKED"_s << false << QString();
        QTest::newRow("empty list") << QStringList() << u"LANGUAGE"_s << false << QString();
    }

    void shouldLookParametersUpByName()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, name);
        QFETCH(bool, found);
        QFETCH(QString, value);

        const std::optional<QString> result = db::parameterValue(lines, name);
        QCOMPARE(result.has_value(), found);
        // The optional is read only when a value is expected, since dereferencing an empty one is
        // undefined.
        if (found)
            QCOMPARE(*result, value);
    }

    void shouldFindBindNamesOnceEach_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("names");

        // Names come back in capitals, in order of first appearance and without the colon; a
        // number is a name too.
        QTest::newRow("named and numbered")
            << u"SELECT * FROM T WHERE A = :empresa AND B = :1"_s << QStringList { u"EMPRESA"_s, u"1"_s };
        // Both spellings become CODIGO_EMPRESA, so one entry is left.
        QTest::newRow("repeated in other cases")
            << u"WHERE C = DECODE(:Codigo_Empresa, 0, C, :CODIGO_EMPRESA)"_s
            << QStringList { u"CODIGO_EMPRESA"_s };
        // The line break ends the "--" comment; without it, the rest of the statement, :YES
        // included, would belong to the comment.
        QTest::newRow("quotes and comments passed over")
            << u"SELECT ':NO', \"A:NO\" FROM T -- :NO\n/* :NO */ WHERE X = :YES"_s
            << QStringList { u"YES"_s };
        // The two quotes in "it''s" stand for one quote inside the literal. Ending the literal
        // there would expose :NO as a name.
        QTest::newRow("doubled quote stays inside the literal")
            << u"SELECT 'it''s :NO' FROM T WHERE X = :YES"_s << QStringList { u"YES"_s };
        // A colon followed by "=" is an assignment, not the start of a name.
        QTest::newRow("PL/SQL assignment") << u"BEGIN X := :VALOR; END;"_s << QStringList { u"VALOR"_s };
        QTest::newRow("date format in a literal")
            << u"SELECT TO_CHAR(SYSDATE, 'HH24:MI:SS') FROM DUAL"_s << QStringList();
        QTest::newRow("quoted bind name, as the server reads it")
            << u"WHERE A = :\"Nome\""_s << QStringList { u"NOME"_s };
        // Unknown characters are passed over without an error, and a literal with no closing quote
        // runs to the end of the text, hiding :NO.
        QTest::newRow("characters outside the dialect and an unterminated literal")
            << u"SELECT @X, [Y] FROM T WHERE A = :A AND B = ':NO"_s << QStringList { u"A"_s };
    }

    void shouldFindBindNamesOnceEach()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, names);
        QCOMPARE(db::sqlParameterNames(sql), names);
    }

    void shouldWriteNumbersAsTheClientDoes_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");

        QTest::newRow("whole number without decimals") << 5.0 << u"5"_s;
        QTest::newRow("decimal comma, no thousands separator") << 1234.5 << u"1234,5"_s;
        QTest::newRow("negative") << -0.25 << u"-0,25"_s;
        // The sum is stored as about 0.30000000000000004; fifteen significant digits round that
        // away.
        QTest::newRow("fifteen significant digits") << 0.1 + 0.2 << u"0,3"_s;
        QTest::newRow("zero") << 0.0 << u"0"_s;
        // Twelve digits are written out in full, without an exponent.
        QTest::newRow("large whole number") << 123456789012.0 << u"123456789012"_s;
    }

    void shouldWriteNumbersAsTheClientDoes()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(db::floatToString(value), text);
    }

    void shouldReadNumbersWithEitherSeparator()
    {
        // Blanks around the number are ignored, and comma and point both serve as the decimal
        // separator.
        QCOMPARE(db::stringToFloat(u" 1,5 "), std::optional<double>(1.5));
        QCOMPARE(db::stringToFloat(u"1.5"), std::optional<double>(1.5));
        // Empty text gives no value instead of zero, and "5 x" is refused as a whole instead of
        // being read as 5.
        QVERIFY(!db::stringToFloat(u"").has_value());
        QVERIFY(!db::stringToFloat(u"abc").has_value());
        QVERIFY(!db::stringToFloat(u"5 x").has_value());
    }

    void shouldCountDaysFromTheEndOf1899_data()
    {
        QTest::addColumn<QDateTime>("dateTime");
        QTest::addColumn<double>("days");
        QTest::addColumn<QString>("text");

        // At midnight the text has the date alone; the time is written only when there is one.
        QTest::newRow("day zero") << QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC) << 0.0
                                  << u"30/12/1899"_s;
        QTest::newRow("a date") << QDateTime(QDate(2024, 3, 15), QTime(0, 0), Qt::UTC) << 45366.0
                                << u"15/03/2024"_s;
        // 18:00 is three quarters of a day, hence 45366 + 0.75.
        QTest::newRow("with time of day")
            << QDateTime(QDate(2024, 3, 15), QTime(18, 0), Qt::UTC) << 45366.75 << u"15/03/2024 18:00:00"_s;
        // The whole part counts days and the fraction is added as time whatever the sign: -1.25 is
        // day -1, 29 December, plus 0.25 of a day, 06:00. Read as a plain number line it would be
        // 18:00 on the 28th.
        QTest::newRow("before 1899: fraction still the time")
            << QDateTime(QDate(1899, 12, 29), QTime(6, 0), Qt::UTC) << -1.25 << u"29/12/1899 06:00:00"_s;
        // Midnight did not exist on that day in Sao Paulo (daylight saving began at 00:00).
        QTest::newRow("day whose local midnight was skipped")
            << QDateTime(QDate(2018, 11, 4), QTime(0, 0), Qt::UTC) << 43408.0 << u"04/11/2018"_s;
    }

    void shouldCountDaysFromTheEndOf1899()
    {
        QFETCH(QDateTime, dateTime);
        QFETCH(double, days);
        QFETCH(QString, text);

        // Each row is checked in both directions, between date and day number and between day
        // number and text, so the conversions must undo each other.
        QCOMPARE(backend::toDayNumber(dateTime), days);
        QCOMPARE(backend::fromDayNumber(days), dateTime);
        QCOMPARE(db::dateTimeToString(days), text);
        QCOMPARE(db::stringToDateTime(text), std::optional<double>(days));
    }

    void shouldRoundAFractionJustUnderMidnightToTheNextDay()
    {
        // The missing 0.0000000001 of a day is about 9 microseconds, less than the millisecond a
        // QTime can hold. Rounding reaches 24:00, which is no valid time of day, so the date must
        // move on to the 16th.
        const QDateTime next = backend::fromDayNumber(45366.9999999999);
        QCOMPARE(next, QDateTime(QDate(2024, 3, 16), QTime(0, 0), Qt::UTC));
    }
};

MP_GUILESS_TEST(TestClientText)
#include "tst_client_text.moc"
