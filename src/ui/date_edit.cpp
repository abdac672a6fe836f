/*
 * Keeps a date as the text of a masked line edit and parses it anew on each request, so no second
 * copy can disagree with what is shown. Typing and setDate both end in dateChanged, and a choice
 * in the calendar goes through setDate. The popup is built at its first opening and reused, so its
 * widgets are null until then.
 */
#include "ui/date_edit.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {

namespace {

const QString dateFormat = QStringLiteral("dd/MM/yyyy");

} // namespace

DateEdit::DateEdit(QWidget* parent)
    : QWidget(parent)
    , m_text(new QLineEdit(this))
    , m_dropDown(new QToolButton(this))
{
    m_text->setObjectName(QStringLiteral("text"));
    // A space as the mask's blank character is what emptyText spells out, so the two must change
    // together.
    m_text->setInputMask(QStringLiteral("99/99/9999; "));
    m_dropDown->setObjectName(QStringLiteral("dropDown"));
    m_dropDown->setArrowType(Qt::DownArrow);
    // Without this a click on the arrow would take the focus out of the text.
    m_dropDown->setFocusPolicy(Qt::NoFocus);
    m_dropDown->setCursor(Qt::ArrowCursor);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_dropDown);

    setFocusPolicy(m_text->focusPolicy());
    setFocusProxy(m_text);
    m_text->installEventFilter(this);
    connect(m_dropDown, &QToolButton::clicked, this, &DateEdit::showCalendar);
    // textEdited reports the user's typing but not setText, so setDate emits dateChanged itself
    // and neither path reports twice.
    connect(m_text, &QLineEdit::textEdited, this, [this] { emit dateChanged(date()); });
}

DateEdit::~DateEdit() = default;

QString DateEdit::emptyText()
{
    return QStringLiteral("  /  /    ");
}

QDate DateEdit::date() const
{
    // "05/03/2024" gives 5 March 2024, while "31/02/2024" gives an invalid date.
    return QDate::fromString(text(), dateFormat);
}

void DateEdit::setDate(QDate date)
{
    m_text->setText(date.isValid() ? date.toString(dateFormat) : QString());
    // Read back from the text, and emitted even when the date is the same as before.
    emit dateChanged(this->date());
}

QString DateEdit::text() const
{
    // QLineEdit::text() would drop the mask's blanks, giving "12//" where displayText() gives "12/
    // /    ".
    return m_text->displayText();
}

void DateEdit::showCalendar()
{
    if (!m_popup)
        createPopup();
    m_calendar->setSelectedDate(date().isValid() ? date() : QDate::currentDate());
    m_popup->adjustSize();
    // A popup is a window of its own, so the point below the field is converted to screen
    // coordinates.
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void DateEdit::createPopup()
{
    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setObjectName(QStringLiteral("calendarPopup"));
    m_popup->setFrameShape(QFrame::Box);
    m_calendar = new QCalendarWidget(m_popup);
    m_calendar->setObjectName(QStringLiteral("calendar"));
    m_calendar->setGridVisible(true);
    m_today = new QPushButton(m_popup);
    m_today->setObjectName(QStringLiteral("today"));
    m_clear = new QPushButton(m_popup);
    m_clear->setObjectName(QStringLiteral("clear"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_today);
    buttons->addWidget(m_clear);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_calendar);
    layout->addLayout(buttons);

    // Enter on a day reports activated and a mouse click reports clicked, so both are needed.
    connect(m_calendar, &QCalendarWidget::activated, this, &DateEdit::choose);
    connect(m_calendar, &QCalendarWidget::clicked, this, &DateEdit::choose);
    connect(m_today, &QPushButton::clicked, this, [this] { choose(QDate::currentDate()); });
    connect(m_clear, &QPushButton::clicked, this, [this] { choose(QDate()); });
    // Language changes before this point found no buttons to translate.
    retranslateUi();
}

void DateEdit::choose(QDate date)
{
    m_popup->hide();
    setDate(date);
    m_text->setFocus(Qt::PopupFocusReason);
}

bool DateEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_text && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The modifiers must match exactly: Alt+F4 does not open the calendar and stays with the
        // window.
        const bool opens = (key->key() == Qt::Key_F4 && key->modifiers() == Qt::NoModifier)
            || (key->key() == Qt::Key_Down && key->modifiers() == Qt::AltModifier);
        if (opens) {
            showCalendar();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DateEdit::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(event);
}

void DateEdit::retranslateUi()
{
    // The toolkit's own texts, which its localizer translates.
    if (m_today)
        m_today->setText(QCoreApplication::translate("QDateEdit", "Today"));
    if (m_clear)
        m_clear->setText(QCoreApplication::translate("QDateEdit", "Clear"));
}

} // namespace ui
