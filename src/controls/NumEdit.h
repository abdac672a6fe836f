#pragma once

#include <QLineEdit>
#include <QPoint>

class QFocusEvent;
class QKeyEvent;
class QMouseEvent;
class QPaintEvent;

// A single-line edit for numbers. Typing is filtered so that only a number can be built (digits,
// one decimal separator, a leading minus sign, at most Decimals places); while focused it shows
// the plain number, while unfocused it paints the formatted number (thousands separators when
// ShowSeparator is set). Value is read from the text on every call. Separators are those of the
// current QLocale at the moment of use.
class TNumEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(int Decimals READ decimalsAsInt WRITE setDecimalsFromInt)
    Q_PROPERTY(bool ShowSeparator READ ShowSeparator WRITE SetShowSeparator)

public:
    explicit TNumEdit(QWidget* parent = nullptr);
    ~TNumEdit() override;

    Qt::Alignment Alignment() const { return FAlignment; }
    // Left, right or centre; only the horizontal part counts.
    void SetAlignment(Qt::Alignment alignment);

    quint8 Decimals() const { return FDecimals; }
    // Rewrites the text with the current Value at the new number of places.
    void SetDecimals(quint8 decimals);

    long double MaxValue() const { return FMaxValue; }
    void SetMaxValue(long double value) { FMaxValue = value; }
    long double MinValue() const { return FMinValue; }
    void SetMinValue(long double value) { FMinValue = value; }

    bool ShowSeparator() const { return FShowSeparator; }
    void SetShowSeparator(bool show);

    long double Value() const { return GetValue(); }
    long double GetValue() const;
    void SetValue(long double value);

    // What the control paints while it does not have the focus.
    QString PaintedText() const;

    // Reads a number out of any text: digits and the first decimal separator count, a minus sign
    // counts only in first place, everything else is skipped.
    static long double TextToValue(const QString& text);

    // VALUE with DECIMALS places and no thousands separators ("1234,50" in pt_BR).
    static QString FixedNotation(long double value, int decimals);
    // The same with thousands separators ("1.234,50" in pt_BR).
    static QString NumberNotation(long double value, int decimals);

signals:
    // A key went down, before the field handles it; a receiver may set KEY to 0 to swallow it.
    // Connect directly (the key is passed by reference).
    void OnKeyDown(TNumEdit* sender, int& key, Qt::KeyboardModifiers shift);
    // A character was typed, before the field filters it; a receiver may change it, or set it to
    // 0 to cancel it.
    void OnKeyPress(TNumEdit* sender, QChar& key);
    void OnEnter(TNumEdit* sender);
    // Only when the range check passed.
    void OnExit(TNumEdit* sender);
    // The range check failed; without a receiver the control beeps instead.
    void OnOutOfRange(TNumEdit* sender);
    // Every refusal the user hears.
    void beeped();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void CheckKey();
    void ToggleSign();
    void HandleDecimalKey();
    void LimitDecimals();
    bool CheckRange();
    QPoint ComputeTextMargins() const;

    void Beep();
    void deliverPendingCharacter();
    bool selectionCoversText() const;
    bool fitsInView(const QString& shown) const;
    int selStart() const;
    int selLength() const;
    void setSelStart(int position);
    QChar separator() const;

    int decimalsAsInt() const { return FDecimals; }
    void setDecimalsFromInt(int decimals) { SetDecimals(static_cast<quint8>(decimals)); }

    Qt::Alignment FAlignment = Qt::AlignRight;
    quint8 FDecimals = 2;
    long double FMaxValue = 0;
    long double FMinValue = 0;
    bool FShowSeparator = true;

    // The character being filtered during one key press; 0 means the key is swallowed.
    QChar m_pendingCharacter;
    // Entry processing ran and no exit since: the window's own focus comings and goings do not count.
    bool m_entered = false;
    // The focus came with a mouse press that is still to be delivered.
    bool m_focusFromMouse = false;
};
