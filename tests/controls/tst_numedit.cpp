/*
 * Drives TNumEdit, a line edit for numbers, with a comma as decimal separator and full stops
 * between thousands. The control has two faces: plain text such as 1234,50 while it is edited, and
 * painted text such as 1.234,50 while the focus is elsewhere. The tests cover the way between
 * them: reading text as a value, filtering typed keys after the key handlers, and checking the
 * range when the focus leaves. Tests that need the keyboard build a Form and call focusEdit before
 * sending keys, because the focus needs an active window.
 */
#include "controls/NumEdit.h"
#include "test_locale.h"
#include "test_registry.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// A window with the numeric edit and a plain edit after it in tab order.
struct Form {
    // Declared first because the initialisers below pass its address as parent. The window deletes
    // both edits as its children, so nothing else may delete them.
    QWidget window;
    TNumEdit* edit = new TNumEdit(&window);
    QLineEdit* next = new QLineEdit(&window);

    Form()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(next);
        edit->setObjectName(QStringLiteral("NumEdit1"));
        window.show();
        window.activateWindow();
    }

    bool focusEdit()
    {
        // Activation arrives later from the window system, and hasFocus stays false in an inactive
        // window. A timeout gives false, so callers wrap the call in QVERIFY.
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        edit->setFocus(Qt::TabFocusReason);
        return edit->hasFocus();
    }
};

} // namespace

class TestNumEdit : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the other tests; their expected texts depend on the comma and the full stop
    // of this locale.
    void initTestCase() { testsupport::pinBrazilianLocale(); }

    void shouldReadValueFromText_data();
    void shouldReadValueFromText();
    void shouldReadComponentNameAsZero();

    void shouldFilterTypedKeys_data();
    void shouldFilterTypedKeys();
    void shouldNotDropDecimalOnBackspaceInFullDecimalPart();
    void shouldLetKeyHandlersChangeOrSwallowKeysFirst();

    void shouldFailRangeCheckWhenMinimumAboveMaximum_data();
    void shouldFailRangeCheckWhenMinimumAboveMaximum();
    void shouldPassRangeCheckOnBounds();

    void shouldPaintFormattedNumberWhileUnfocused_data();
    void shouldPaintFormattedNumberWhileUnfocused();
    void shouldPaintLikeLineEditShowingTheNumber();
    void shouldShowFixedNotationSelectedOnFocus();
    void shouldSelectAllOnClickThatTakesFocus();
    void shouldNotTypeBeyondVisibleWidth();
    void shouldRewriteTextWhenDecimalsChange();
};

void TestNumEdit::shouldReadValueFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");

    QTest::newRow("empty") << QString() << 0.0;
    QTest::newRow("minus sign alone") << QStringLiteral("-") << 0.0;
    // The minus sign must not survive into the result; the test checks the sign bit for this.
    QTest::newRow("negative zero with decimals") << QStringLiteral("-0,00") << 0.0;
    QTest::newRow("minus sign not in first place ignored") << QStringLiteral("12-3") << 123.0;
    QTest::newRow("thousands separator skipped") << QStringLiteral("1.234,5") << 1234.5;
    // The first comma starts the decimal part and the second is ignored, so the digits 2 and 3
    // both become decimals: 1.23.
    QTest::newRow("second separator skipped") << QStringLiteral("1,2,3") << 1.23;
    QTest::newRow("negative number") << QStringLiteral("-1.234,50") << -1234.5;
    QTest::newRow("letters and blanks skipped") << QStringLiteral(" 4a2 ") << 42.0;
}

void TestNumEdit::shouldReadValueFromText()
{
    QFETCH(QString, text);
    QFETCH(double, value);

    // Narrowed to double because QCOMPARE wants both sides of the same type.
    const long double read = TNumEdit::TextToValue(text);
    QCOMPARE(static_cast<double>(read), value);
    // Negative zero compares equal to zero, so the comparison above can't tell them apart.
    if (value == 0)
        QVERIFY2(!std::signbit(static_cast<double>(read)), "no negative zero");

    // The value read through a control must agree with the static function.
    TNumEdit edit;
    edit.setText(text);
    QCOMPARE(static_cast<double>(edit.Value()), value);
}

// Text equal to the object name counts as no number. Without that rule the skipped letters would
// leave the digits of NumEdit12 and give 12.
void TestNumEdit::shouldReadComponentNameAsZero()
{
    TNumEdit edit;
    edit.setObjectName(QStringLiteral("NumEdit12"));
    edit.setText(QStringLiteral("NumEdit12"));
    QCOMPARE(static_cast<double>(edit.Value()), 0.0);
}

void TestNumEdit::shouldFilterTypedKeys_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("caret");
    QTest::addColumn<char>("key");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("caretAfter"); // -1: not checked
    QTest::addColumn<bool>("beeps");

    // Both decimal places are taken and the caret is behind them, so the digit has no room: it is
    // refused with a beep.
    QTest::newRow("digit at end of full decimal part") << 2 << "5,00" << 4 << '7' << "5,00" << 4 << true;
    QTest::newRow("digit in integer part") << 2 << "5,00" << 1 << '7' << "57,00" << 2 << false;
    // The 9 goes in after the comma, giving 1,925, and the last digit is pushed out to keep two
    // places: 1,92.
    QTest::newRow("digit inside full decimal part") << 2 << "1,25" << 2 << '9' << "1,92" << 3 << false;
    QTest::newRow("comma without decimals") << 0 << "12" << 2 << ',' << "12" << 2 << true;
    QTest::newRow("full stop without decimals") << 0 << "12" << 2 << '.' << "12" << 2 << true;
    // A minus toggles the sign wherever the caret is. The caret moves by one with the text, here
    // from 1 to 2, so it stays between the same digits.
    QTest::newRow("minus on positive") << 2 << "12" << 1 << '-' << "-12" << 2 << false;
    QTest::newRow("minus on negative") << 2 << "-12" << 2 << '-' << "12" << 1 << false;
    // Zero has no sign to toggle, so the key does nothing, but it isn't an error and doesn't beep.
    QTest::newRow("minus on zero") << 2 << "0" << 1 << '-' << "0" << 1 << false;
    // A digit here would end up before the sign, so it is refused.
    QTest::newRow("digit in front of minus") << 2 << "-5" << 0 << '3' << "-5" << 0 << true;
    // No second comma is inserted; the caret jumps from 0 to just behind the existing one, at 2.
    QTest::newRow("comma when separator exists") << 2 << "1,5" << 0 << ',' << "1,5" << 2 << false;
    // The comma after the 1 turns 2345 into decimals, and only the first two are kept.
    QTest::newRow("comma cuts digits beyond decimals") << 2 << "12345" << 1 << ',' << "1,23" << 2 << false;
    QTest::newRow("full stop becomes the separator") << 2 << "12" << 2 << '.' << "12," << 3 << false;
    QTest::newRow("letter refused") << 2 << "12" << 2 << 'a' << "12" << 2 << true;
    QTest::newRow("blank refused") << 2 << "12" << 2 << ' ' << "12" << 2 << true;
    QTest::newRow("backspace at end of full decimal part") << 2 << "5,00" << 4 << '\b' << "5,0" << 3 << false;
}

void TestNumEdit::shouldFilterTypedKeys()
{
    QFETCH(int, decimals);
    QFETCH(QString, before);
    QFETCH(int, caret);
    QFETCH(char, key);
    QFETCH(QString, after);
    QFETCH(int, caretAfter);
    QFETCH(bool, beeps);

    Form form;
    QVERIFY(form.focusEdit());
    // Set before the text, since changing the decimals rewrites what the edit holds; done later,
    // 12 could not stay as the row gives it.
    form.edit->SetDecimals(static_cast<quint8>(decimals));
    form.edit->setText(before);
    // Must follow setText, which moves the caret to the end.
    form.edit->setCursorPosition(caret);
    QSignalSpy beeped(form.edit, &TNumEdit::beeped);

    // The key column holds a char, so Backspace is written as '\b' in the table and sent as its
    // real key code here.
    if (key == '\b')
        QTest::keyClick(form.edit, Qt::Key_Backspace);
    else
        QTest::keyClick(form.edit, key);

    QCOMPARE(form.edit->text(), after);
    if (caretAfter >= 0)
        QCOMPARE(form.edit->cursorPosition(), caretAfter);
    QCOMPARE(beeped.count(), beeps ? 1 : 0);
}

void TestNumEdit::shouldNotDropDecimalOnBackspaceInFullDecimalPart()
{
    Form form;
    QVERIFY(form.focusEdit());
    form.edit->setText(QStringLiteral("1,25"));
    // The caret stands between the 2 and the 5, so Backspace removes the 2 and the 5 moves up.
    form.edit->setCursorPosition(3);

    QTest::keyClick(form.edit, Qt::Key_Backspace);
    QCOMPARE(form.edit->text(), QStringLiteral("1,5"));

    // Copy with nothing selected changes nothing either.
    form.edit->setText(QStringLiteral("1,25"));
    form.edit->setCursorPosition(3);
    QTest::keyClick(form.edit, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(form.edit->text(), QStringLiteral("1,25"));
}

void TestNumEdit::shouldLetKeyHandlersChangeOrSwallowKeysFirst()
{
    Form form;
    QVERIFY(form.focusEdit());
    form.edit->setText(QStringLiteral("1"));
    form.edit->setCursorPosition(1);
    QSignalSpy beeped(form.edit, &TNumEdit::beeped);
    // The handlers get the key by reference and run directly within the signal, so the control
    // sees their change as soon as the signal returns. A key set to 0 is swallowed.
    connect(form.edit, &TNumEdit::OnKeyDown, this, [](TNumEdit*, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F3)
            key = 0;
    });
    // Starting from 1, the a arrives at the filter as 5 and gives 15, while the x becomes a null
    // character and is dropped.
    connect(form.edit, &TNumEdit::OnKeyPress, this, [](TNumEdit*, QChar& key) {
        if (key == u'a')
            key = u'5'; // changed before the filter sees it
        else if (key == u'x')
            key = QChar(); // cancelled: no beep either
    });

    QTest::keyClick(form.edit, 'a');
    QTest::keyClick(form.edit, 'x');
    QTest::keyClick(form.edit, Qt::Key_F3);
    QCOMPARE(form.edit->text(), QStringLiteral("15"));
    QCOMPARE(beeped.count(), 0);
    // The handlers leave b alone, so the filter still refuses it and beeps; this shows that the
    // count of 0 above was not just a silent control.
    QTest::keyClick(form.edit, 'b');
    QCOMPARE(beeped.count(), 1);
}

void TestNumEdit::shouldFailRangeCheckWhenMinimumAboveMaximum_data()
{
    // With minimum 1 and maximum 0 no number fits: 0 is below the minimum, 1 is above the maximum
    // and 0,5 is both.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("withHandler");
    QTest::addColumn<bool>("byTab"); // else the window clears its focus, as a toolbar click does

    QTest::newRow("zero, beep") << "0" << false << true;
    QTest::newRow("one, beep") << "1" << false << true;
    QTest::newRow("negative, handler") << "-1" << true << true;
    QTest::newRow("fraction, handler") << "0,5" << true << true;
    QTest::newRow("focus cleared, beep") << "1" << false << false;
    QTest::newRow("focus cleared, handler") << "5" << true << false;
}

// A failed check keeps the user in the edit: the focus is back at once, the whole text is selected
// for retyping and OnExit is not sent. An OnOutOfRange handler takes the place of the beep, so
// exactly one of the two happens.
void TestNumEdit::shouldFailRangeCheckWhenMinimumAboveMaximum()
{
    QFETCH(QString, text);
    QFETCH(bool, withHandler);
    QFETCH(bool, byTab);

    Form form;
    form.edit->SetMinValue(1);
    form.edit->SetMaxValue(0);
    QVERIFY(form.focusEdit());
    form.edit->setText(text);
    QSignalSpy beeped(form.edit, &TNumEdit::beeped);
    QSignalSpy exited(form.edit, &TNumEdit::OnExit);
    int outOfRangeCalls = 0;
    if (withHandler)
        connect(form.edit, &TNumEdit::OnOutOfRange, this, [&](TNumEdit* sender) {
            // On a mismatch QCOMPARE returns from the lambda only, so the counter isn't raised and
            // the count below fails as well.
            QCOMPARE(sender, form.edit);
            ++outOfRangeCalls;
        });

    if (byTab)
        QTest::keyClick(form.edit, Qt::Key_Tab);
    else
        form.edit->clearFocus();

    QVERIFY(form.edit->hasFocus());
    QCOMPARE(form.edit->selectedText(), form.edit->text());
    QCOMPARE(exited.count(), 0);
    QCOMPARE(outOfRangeCalls, withHandler ? 1 : 0);
    QCOMPARE(beeped.count(), withHandler ? 0 : 1);
}

// Both bounds belong to the range, so 1 and 10 may be left, each adding one OnExit. Then 10,01,
// one hundredth above the maximum, holds the focus and the count stays at 2.
void TestNumEdit::shouldPassRangeCheckOnBounds()
{
    Form form;
    form.edit->SetMinValue(1);
    form.edit->SetMaxValue(10);
    QSignalSpy exited(form.edit, &TNumEdit::OnExit);
    for (const char* bound : { "1", "10" }) {
        QVERIFY(form.focusEdit());
        form.edit->setText(QString::fromLatin1(bound));
        QTest::keyClick(form.edit, Qt::Key_Tab);
        QVERIFY2(form.next->hasFocus(), bound);
    }
    QCOMPARE(exited.count(), 2);

    QVERIFY(form.focusEdit());
    form.edit->setText(QStringLiteral("10,01"));
    QTest::keyClick(form.edit, Qt::Key_Tab);
    QVERIFY(form.edit->hasFocus());
    QCOMPARE(exited.count(), 2);
}

void TestNumEdit::shouldPaintFormattedNumberWhileUnfocused_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("showSeparator");
    QTest::addColumn<QString>("painted");

    QTest::newRow("with separators") << 1234.5 << 2 << true << "1.234,50";
    QTest::newRow("without separators") << 1234.5 << 2 << false << "1234,50";
    QTest::newRow("millions, no decimals") << 1234567.0 << 0 << true << "1.234.567";
    // Missing decimals are filled with zeros, and the sign stands before the first group.
    QTest::newRow("negative with separators") << -1234.5 << 3 << true << "-1.234,500";
    QTest::newRow("three digits, no group") << 123.0 << 0 << true << "123";
    QTest::newRow("rounded to places") << 2.675 << 1 << true << "2,7";
}

// The edit is never shown, so it can't have the focus, and PaintedText gives the formatted number
// without a window.
void TestNumEdit::shouldPaintFormattedNumberWhileUnfocused()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(bool, showSeparator);
    QFETCH(QString, painted);

    TNumEdit edit;
    edit.SetDecimals(static_cast<quint8>(decimals));
    edit.SetShowSeparator(showSeparator);
    edit.SetValue(value);
    QCOMPARE(edit.PaintedText(), painted);
}

void TestNumEdit::shouldPaintLikeLineEditShowingTheNumber()
{
    // Given a numeric edit without the focus and a plain edit showing the formatted number
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new TNumEdit(&window);
    auto* reference = new QLineEdit(&window);
    // Takes the focus so that neither compared edit shows a caret or a focus frame.
    auto* focusHolder = new QLineEdit(&window);
    layout->addWidget(edit);
    layout->addWidget(reference);
    layout->addWidget(focusHolder);
    edit->SetValue(1234.5);
    reference->setText(QStringLiteral("1.234,50"));
    reference->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    focusHolder->setFocus();

    // When both are drawn, then the pictures match but for anti-aliasing
    const QImage painted = edit->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage expected = reference->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The loops read both images at the same coordinates, so the sizes must match first.
    QCOMPARE(painted.size(), expected.size());
    // A pixel counts as different when its grey value, from 0 to 255, is off by more than 64. Up
    // to four such pixels are accepted.
    int differing = 0;
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x)
            if (qAbs(qGray(painted.pixel(x, y)) - qGray(expected.pixel(x, y))) > 64)
                ++differing;
    // On failure both pictures are written to the working directory, where they can be compared by
    // eye.
    if (differing > 4) {
        painted.save(QStringLiteral("numedit_painted.png"));
        expected.save(QStringLiteral("numedit_expected.png"));
    }
    QVERIFY2(differing <= 4, qPrintable(QStringLiteral("%1 pixels differ").arg(differing)));
}

// Entering swaps the painted 1.234,50 for the editable 1234,50, all selected, so one typed digit
// replaces it. After leaving, the text remains 7 and only the painted form is filled up to 7,00.
void TestNumEdit::shouldShowFixedNotationSelectedOnFocus()
{
    Form form;
    QSignalSpy entered(form.edit, &TNumEdit::OnEnter);
    form.edit->SetValue(1234.5);
    QCOMPARE(form.edit->PaintedText(), QStringLiteral("1.234,50"));
    QVERIFY(form.focusEdit());
    QCOMPARE(form.edit->text(), QStringLiteral("1234,50"));
    QCOMPARE(form.edit->selectedText(), QStringLiteral("1234,50"));
    QCOMPARE(entered.count(), 1);

    // Typing over the selection replaces the number; leaving keeps the typed text.
    QTest::keyClicks(form.edit, QStringLiteral("7"));
    QTest::keyClick(form.edit, Qt::Key_Tab);
    QVERIFY(form.next->hasFocus());
    QCOMPARE(form.edit->text(), QStringLiteral("7"));
    QCOMPARE(form.edit->PaintedText(), QStringLiteral("7,00"));
}

void TestNumEdit::shouldSelectAllOnClickThatTakesFocus()
{
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    form.edit->SetValue(12345);
    // The focus has to be elsewhere first, or the click would be a second one that only places the
    // caret.
    form.next->setFocus();

    const QPoint middle = form.edit->rect().center();
    QTest::mouseClick(form.edit, Qt::LeftButton, {}, middle);
    QVERIFY(form.edit->hasFocus());
    QCOMPARE(form.edit->selectedText(), QStringLiteral("12345,00"));

    // A click while focused places the caret.
    QTest::mouseClick(form.edit, Qt::LeftButton, {}, middle);
    QVERIFY(!form.edit->hasSelectedText());
}

// Typing stops when the next digit would no longer fit. How many digits fit depends on the font,
// so the test only asks for at least 2 and fewer than 10, and that they are the first ones typed.
void TestNumEdit::shouldNotTypeBeyondVisibleWidth()
{
    Form form;
    // Too narrow for all ten digits; must be set before the typing starts.
    form.edit->setFixedWidth(40);
    form.edit->SetDecimals(0);
    QVERIFY(form.focusEdit());
    QTest::keyClicks(form.edit, QStringLiteral("1234567890"));
    const QString typed = form.edit->text();
    QVERIFY2(typed.size() >= 2 && typed.size() < 10, qPrintable(typed));
    QVERIFY(QStringLiteral("1234567890").startsWith(typed));
    // The same text set by the program is kept whole.
    form.edit->SetValue(1234567890);
    QCOMPARE(form.edit->text(), QStringLiteral("1234567890"));
}

void TestNumEdit::shouldRewriteTextWhenDecimalsChange()
{
    TNumEdit edit;
    edit.setText(QStringLiteral("3,75"));
    // The text is rounded to the new number of places, not cut: 3,75 becomes 4, where cutting
    // would leave 3.
    edit.SetDecimals(0);
    QCOMPARE(edit.text(), QStringLiteral("4"));
}

MP_TEST(TestNumEdit)
#include "tst_numedit.moc"
