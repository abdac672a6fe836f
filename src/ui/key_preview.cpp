#include "ui/key_preview.h"

#include "ui/application_errors.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace ui {

namespace {

// The character a key press types; a null character for keys that type none.
QChar typedCharacter(const QKeyEvent& key)
{
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
        return QChar(13);
    const QString text = key.text();
    return text.size() == 1 ? text.front() : QChar();
}

} // namespace

KeyPreview::KeyPreview(QWidget* window, Handler handler)
    : QObject(window)
    , m_window(window)
    , m_handler(std::move(handler))
{
    // Key events go straight to the focused control, so only the application sees them first.
    qApp->installEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    // A key that the control passes on travels up to its parents: the window sees it once, as
    // it reaches the control the key was typed in.
    QWidget* active = m_window->focusWidget();
    if (watched != (active ? active : m_window) || static_cast<QWidget*>(watched)->window() != m_window)
        return false;
    QChar key = typedCharacter(*static_cast<QKeyEvent*>(event));
    if (key.isNull())
        return false;
    guard([&] { m_handler(key); });
    return key.isNull();
}

} // namespace ui
