// The date edit: typing through the mask, and the drop-down calendar with its two buttons.

#include "test_registry.h"
#include "ui/date_edit.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// Each test sets a starting date in code and then works through key and mouse events, so a
// different date at the end comes from the input path under test.
class TestDateEdit : public QObject {
    Q_OBJECT

private slots:
    void shouldReadTheTypedDate_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QDate>("date");
        QTest::newRow("a whole date") << u"15062026"_s << u"15/06/2026"_s << QDate(2026, 6, 15);
        // The mask keeps its separators and blanks when nothing is typed, so the text is not empty
        // although the date is null.
        QTest::newRow("nothing") << QString() << u"  /  /    "_s << QDate();
        QTest::newRow("half a date") << u"1506"_s << u"15/06/    "_s << QDate();
        // The mask checks digits, not the calendar: the text stays as typed while the date is
        // null.
        QTest::newRow("no such day") << u"31022026"_s << u"31/02/2026"_s << QDate();
        // A refused character does not move the cursor, so the digits left, 15062026, fall into
        // place.
        QTest::newRow("letters are refused") << u"1a5b06x2026"_s << u"15/06/2026"_s << QDate(2026, 6, 15);
    }

    void shouldReadTheTypedDate()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QDate, date);
        ui::DateEdit edit;
        // Starting from a valid date shows that the rows expecting a null date really lose the old
        // one.
        edit.setDate(QDate(2020, 1, 1));
        edit.lineEdit()->selectAll();
        QTest::keyClick(edit.lineEdit(), Qt::Key_Delete);
        QTest::keyClicks(edit.lineEdit(), typed);

        QCOMPARE(edit.text(), shown);
        QCOMPARE(edit.date(), date);
    }

    void shouldChooseTodayOrClearFromTheCalendar_data()
    {
        // Holds the button's object name, by which findChild looks it up, not its label.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QDate>("date");
        QTest::newRow("Today") << u"today"_s << QDate::currentDate();
        QTest::newRow("Clear") << u"clear"_s << QDate();
    }

    void shouldChooseTodayOrClearFromTheCalendar()
    {
        QFETCH(QString, button);
        QFETCH(QDate, date);
        ui::DateEdit edit;
        edit.setDate(QDate(2020, 1, 1));
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        edit.lineEdit()->setFocus();
        // Created after setDate, so the count of one below covers only the change made from the
        // calendar.
        QSignalSpy changed(&edit, &ui::DateEdit::dateChanged);

        QTest::keyClick(edit.lineEdit(), Qt::Key_F4);
        QVERIFY(edit.calendarPopup() && edit.calendarPopup()->isVisible());
        QCOMPARE(edit.calendar()->selectedDate(), QDate(2020, 1, 1));
        QCOMPARE(edit.todayButton()->text(), u"Today"_s);
        QCOMPARE(edit.clearButton()->text(), u"Clear"_s);
        QTest::mouseClick(edit.calendarPopup()->findChild<QPushButton*>(button), Qt::LeftButton);

        QVERIFY(!edit.calendarPopup()->isVisible());
        QCOMPARE(edit.date(), date);
        QCOMPARE(changed.size(), 1);
    }

    void shouldTakeTheDayPickedInTheCalendar()
    {
        ui::DateEdit edit;
        edit.setDate(QDate(2026, 3, 10));
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        edit.lineEdit()->setFocus();

        // Alt+Down opens the calendar as F4 does in the test above.
        QTest::keyClick(edit.lineEdit(), Qt::Key_Down, Qt::AltModifier);
        QVERIFY(edit.calendarPopup()->isVisible());
        // The keys go to the widget inside the calendar that has the focus. Right moves from 10 to
        // 11 March, and Return takes that day and closes the popup.
        QTest::keyClick(edit.calendar()->focusWidget(), Qt::Key_Right);
        QTest::keyClick(edit.calendar()->focusWidget(), Qt::Key_Return);

        QCOMPARE(edit.date(), QDate(2026, 3, 11));
        QVERIFY(!edit.calendarPopup()->isVisible());
    }
};

MP_TEST(TestDateEdit)
#include "tst_date_edit.moc"
