#include "controls/NumEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <charconv>
#include <cmath>
#include <string>

namespace {

constexpr char16_t ctrlC = 3;
constexpr char16_t backspaceCode = 8;
constexpr char16_t ctrlV = 22;
constexpr char16_t ctrlX = 24;
constexpr char16_t minusSign = u'-';

// The formatter gives this many significant digits; larger numbers are written in exponent form.
constexpr int significantDigits = 20;

// The character a key press types, as the system's edit control receives it: printable text,
// Backspace, Enter, Escape and Ctrl+letter as control characters. Keys that type nothing (arrows,
// Home, End, Delete, function keys) give a null character and are left to the edit.
QChar characterOf(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Backspace:
        return QChar(backspaceCode);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(13);
    case Qt::Key_Escape:
        return QChar(27);
    default:
        break;
    }
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (modifiers.testFlag(Qt::ControlModifier) && !modifiers.testFlag(Qt::AltModifier)
        && event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z)
        return QChar(static_cast<char16_t>(event.key() - Qt::Key_A + 1));
    const QString text = event.text();
    if (text.size() == 1 && text.at(0).unicode() >= 32 && text.at(0).unicode() != 127)
        return text.at(0);
    return QChar();
}

bool isClipboardOrBackspace(QChar character)
{
    const char16_t code = character.unicode();
    return code == ctrlC || code == backspaceCode || code == ctrlV || code == ctrlX;
}

QChar localeDecimalSeparator()
{
    const QString separator = QLocale().decimalPoint();
    return separator.isEmpty() ? QChar(u',') : separator.at(0);
}

// Digits of VALUE in the C locale: fixed with DECIMALS places, or exponent form when the number
// needs more significant digits than the formatter gives.
std::string plainDigits(long double value, int decimals)
{
    char buffer[64];
    std::to_chars_result result {};
    if (std::isfinite(value) && std::fabs(value) < 1e20L)
        result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    else
        result = std::to_chars(
            buffer, buffer + sizeof buffer, value, std::chars_format::scientific, significantDigits - 1);
    if (result.ec != std::errc())
        return "0";
    std::string digits(buffer, result.ptr);
    // A value that rounds to zero is written without a sign.
    if (!digits.empty() && digits.front() == '-' && digits.find_first_not_of("0.", 1) == std::string::npos)
        digits.erase(0, 1);
    return digits;
}

QString localised(const std::string& digits, bool grouped)
{
    const QLocale locale;
    const QString decimal = locale.decimalPoint();
    const QString group = locale.groupSeparator();

    std::size_t start = digits.front() == '-' ? 1 : 0;
    std::size_t integerEnd = digits.find_first_of(".e", start);
    if (integerEnd == std::string::npos)
        integerEnd = digits.size();

    QString text;
    // The plain minus sign, the only one the key filter and TextToValue know.
    if (start == 1)
        text += QLatin1Char('-');
    for (std::size_t i = start; i < integerEnd; ++i) {
        text += QLatin1Char(digits[i]);
        const std::size_t remaining = integerEnd - i - 1;
        if (grouped && remaining > 0 && remaining % 3 == 0)
            text += group;
    }
    for (std::size_t i = integerEnd; i < digits.size(); ++i) {
        if (digits[i] == '.')
            text += decimal;
        else if (digits[i] == 'e')
            text += QLatin1Char('E');
        else
            text += QLatin1Char(digits[i]);
    }
    return text;
}

} // namespace

TNumEdit::TNumEdit(QWidget* parent)
    : QLineEdit(parent)
{
    setAlignment(FAlignment | Qt::AlignVCenter);
}

TNumEdit::~TNumEdit() = default;

QString TNumEdit::FixedNotation(long double value, int decimals)
{
    return localised(plainDigits(value, decimals), false);
}

QString TNumEdit::NumberNotation(long double value, int decimals)
{
    return localised(plainDigits(value, decimals), true);
}

long double TNumEdit::TextToValue(const QString& text)
{
    const QChar separator = localeDecimalSeparator();
    std::string accumulator = "0";
    bool hasSeparator = false;
    for (const QChar character : text) {
        if (character == separator) {
            if (!hasSeparator)
                accumulator += '.';
            hasSeparator = true;
        } else if (character >= u'0' && character <= u'9') {
            accumulator += static_cast<char>(character.unicode());
        }
    }
    long double result = 0;
    std::from_chars(accumulator.data(), accumulator.data() + accumulator.size(), result);
    if (accumulator != "0" && !text.isEmpty() && text.at(0) == minusSign)
        result = -result;
    // No negative zero: "-0,00" reads as a plain 0.
    return result == 0 ? 0 : result;
}

void TNumEdit::SetAlignment(Qt::Alignment alignment)
{
    alignment &= Qt::AlignHorizontal_Mask;
    if (alignment == FAlignment)
        return;
    FAlignment = alignment;
    setAlignment(FAlignment | Qt::AlignVCenter);
    if (hasFocus())
        selectAll();
}

void TNumEdit::SetDecimals(quint8 decimals)
{
    FDecimals = decimals;
    SetValue(Value());
}

void TNumEdit::SetShowSeparator(bool show)
{
    if (show == FShowSeparator)
        return;
    FShowSeparator = show;
    update();
}

long double TNumEdit::GetValue() const
{
    if (!objectName().isEmpty() && text() == objectName())
        return 0;
    return TextToValue(text());
}

void TNumEdit::SetValue(long double value)
{
    setText(FixedNotation(value, FDecimals));
    if (hasFocus())
        selectAll();
    update();
}

QString TNumEdit::PaintedText() const
{
    return FShowSeparator ? NumberNotation(Value(), FDecimals) : FixedNotation(Value(), FDecimals);
}

QChar TNumEdit::separator() const
{
    return localeDecimalSeparator();
}

int TNumEdit::selStart() const
{
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

int TNumEdit::selLength() const
{
    return hasSelectedText() ? static_cast<int>(selectedText().size()) : 0;
}

void TNumEdit::setSelStart(int position)
{
    setCursorPosition(std::max(0, position));
}

bool TNumEdit::selectionCoversText() const
{
    return selLength() == text().size();
}

void TNumEdit::Beep()
{
    QApplication::beep();
    emit beeped();
}

bool TNumEdit::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Ctrl+letters other than copy, cut and paste are refused by the key filter anyway, so the
        // window's shortcuts get them first (the edit would take Ctrl+Z and Ctrl+A for itself).
        const QChar character = characterOf(*static_cast<QKeyEvent*>(event));
        if (!character.isNull() && character.unicode() < 32 && !isClipboardOrBackspace(character)) {
            event->ignore();
            return false;
        }
    }
    return QLineEdit::event(event);
}

void TNumEdit::keyPressEvent(QKeyEvent* event)
{
    int key = event->key();
    emit OnKeyDown(this, key, event->modifiers());
    if (key == 0) {
        event->accept();
        return;
    }
    QChar character = characterOf(*event);
    if (character.isNull() || isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    emit OnKeyPress(this, character);
    m_pendingCharacter = character;
    if (!m_pendingCharacter.isNull())
        CheckKey();
    if (m_pendingCharacter == minusSign)
        ToggleSign();
    if (!m_pendingCharacter.isNull() && m_pendingCharacter == separator())
        HandleDecimalKey();
    if (!m_pendingCharacter.isNull())
        LimitDecimals();
    deliverPendingCharacter();
    event->accept();
}

void TNumEdit::deliverPendingCharacter()
{
    const QChar character = m_pendingCharacter;
    m_pendingCharacter = QChar();
    switch (character.unicode()) {
    case 0:
        return;
    case ctrlC:
        copy();
        return;
    case backspaceCode:
        backspace();
        return;
    case ctrlV:
        paste();
        return;
    case ctrlX:
        cut();
        return;
    default:
        break;
    }
    // The edit does not scroll sideways: a character that would not fit in view is not taken.
    QString result = text();
    result.replace(selStart(), selLength(), character);
    if (isVisible() && !fitsInView(result))
        return;
    insert(QString(character));
}

bool TNumEdit::fitsInView(const QString& shown) const
{
    constexpr int horizontalMargin = 2;
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents
        = style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
    // The line edit keeps one pixel for the caret.
    return qRound(QFontMetricsF(font()).horizontalAdvance(shown)) + 1
        <= contents.width() - 2 * horizontalMargin;
}

void TNumEdit::CheckKey()
{
    QChar& character = m_pendingCharacter;
    if (character == u',' || character == u'.')
        character = separator();

    bool acceptable = isClipboardOrBackspace(character) || character == u',' || character == u'.'
        || character == separator() || character == minusSign || (character >= u'0' && character <= u'9');
    // Nothing can be typed in front of the minus sign.
    if (acceptable && character != minusSign && Value() < 0 && selStart() == 0 && selLength() == 0)
        acceptable = false;
    if (acceptable && character == separator() && FDecimals == 0)
        acceptable = false;
    if (!acceptable) {
        Beep();
        character = QChar();
    }
}

void TNumEdit::ToggleSign()
{
    // With the whole text selected the minus sign simply replaces it.
    if (selectionCoversText())
        return;
    const int caret = selStart();
    const auto oldLength = text().size();
    const long double value = Value();
    if (value > 0)
        setText(QChar(minusSign) + text());
    else if (value < 0)
        setText(text().mid(1));
    // The caret stays by the same digit.
    setSelStart(caret + static_cast<int>(text().size() - oldLength));
    m_pendingCharacter = QChar();
}

void TNumEdit::HandleDecimalKey()
{
    const QString current = text();
    const int length = static_cast<int>(current.size());
    const int separatorPosition = static_cast<int>(current.indexOf(separator())) + 1; // 1-based, 0 = none
    if (separatorPosition > 0 && !selectionCoversText()) {
        setSelStart(separatorPosition);
        m_pendingCharacter = QChar();
        return;
    }
    if (!selectionCoversText() && selStart() + FDecimals < length) {
        // The digits after the caret would become decimals: keep only as many as Decimals allows.
        const int caret = selStart();
        setText(current.left(caret + FDecimals));
        setSelStart(caret);
    }
}

void TNumEdit::LimitDecimals()
{
    const QString current = text();
    const int length = static_cast<int>(current.size());
    const int separatorPosition = static_cast<int>(current.indexOf(separator())) + 1;
    if (separatorPosition == 0 || selStart() < separatorPosition || length - separatorPosition < FDecimals
        || selLength() != 0)
        return;
    const char16_t code = m_pendingCharacter.unicode();
    if (selStart() < length) {
        // Backspace, copy and cut add no digit, so they need no room: making room for them would
        // silently drop the last decimal.
        if (code == backspaceCode || code == ctrlC || code == ctrlX)
            return;
        const int caret = selStart();
        setText(current.left(length - 1));
        setSelStart(caret);
        return;
    }
    if (code != backspaceCode) {
        Beep();
        m_pendingCharacter = QChar();
    }
}

bool TNumEdit::CheckRange()
{
    if (FMaxValue == 0 && FMinValue == 0)
        return true;
    const long double value = Value();
    if (value <= FMaxValue && value >= FMinValue)
        return true;
    if (isSignalConnected(QMetaMethod::fromSignal(&TNumEdit::OnOutOfRange)))
        emit OnOutOfRange(this);
    else
        Beep();
    selectAll();
    setFocus(Qt::OtherFocusReason);
    return false;
}

// A window losing activation or a menu popping up does not move the focus away from the control
// in the window's eyes: no entry or exit processing then.
static bool focusStaysInWindow(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

void TNumEdit::focusInEvent(QFocusEvent* event)
{
    if (m_entered && focusStaysInWindow(event->reason())) {
        QLineEdit::focusInEvent(event);
        return;
    }
    m_entered = true;
    setText(FixedNotation(Value(), FDecimals));
    QLineEdit::focusInEvent(event);
    emit OnEnter(this);
    selectAll();
    m_focusFromMouse = event->reason() == Qt::MouseFocusReason;
}

void TNumEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    m_focusFromMouse = false;
    if (focusStaysInWindow(event->reason()))
        return;
    if (!CheckRange())
        return;
    m_entered = false;
    update();
    emit OnExit(this);
}

void TNumEdit::mousePressEvent(QMouseEvent* event)
{
    // The click that brought the focus selects the whole number instead of placing the caret.
    const bool selectAfter = m_focusFromMouse && event->button() == Qt::LeftButton;
    m_focusFromMouse = false;
    QLineEdit::mousePressEvent(event);
    if (selectAfter)
        selectAll();
}

QPoint TNumEdit::ComputeTextMargins() const
{
    // The same insets the line edit uses for its own text, so that the painted number sits where
    // the edited one does.
    constexpr int horizontalMargin = 2;
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    const QMargins margins = textMargins();
    return QPoint(contents.left() + margins.left() + horizontalMargin, contents.top() + margins.top());
}

void TNumEdit::paintEvent(QPaintEvent* event)
{
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    constexpr int horizontalMargin = 2;
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);

    const QRect contents
        = style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
    painter.setClipRect(contents);
    const QPoint margins = ComputeTextMargins();
    const QFontMetrics metrics = fontMetrics();
    const QString shown = PaintedText();
    // Place the text as the line edit places its own: the width it uses includes one pixel for
    // the caret.
    const int widthUsed = qRound(QFontMetricsF(font()).horizontalAdvance(shown)) + 1;
    const int lineWidth = contents.width() - 2 * horizontalMargin;
    int scroll = 0;
    if (FAlignment & Qt::AlignRight)
        scroll = widthUsed - lineWidth + 1;
    else if (FAlignment & Qt::AlignHCenter)
        scroll = (widthUsed - lineWidth) / 2;
    const int left = margins.x() - scroll;
    const int top = contents.y() + (contents.height() - metrics.height() + 1) / 2;

    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(QPoint(left, top + metrics.ascent()), shown);
}
