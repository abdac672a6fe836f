/*
 * Waits, as a filter on the application's events, for one named window to show, then lets take()
 * save its picture, close it and leave the outcome for written() and error().
 */
#include "app/window_screenshot.h"

#include <QApplication>
#include <QEvent>
#include <QImageWriter>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace app {

WindowScreenshot::WindowScreenshot(const QString& fileName, QObject* parent)
    : QObject(parent)
    , m_fileName(fileName)
{
    qApp->installEventFilter(this);
}

WindowScreenshot::~WindowScreenshot()
{
    qApp->removeEventFilter(this);
}

bool WindowScreenshot::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_taken && event->type() == QEvent::Show && watched->isWidgetType()
        && watched->objectName() == u"F_RReportingMateriaPrima") {
        // Set before the wait begins, so that a second Show within the 200 ms does not schedule
        // another picture.
        m_taken = true;
        // Once the window's own show step has filled it in.
        QPointer<QWidget> window = static_cast<QWidget*>(watched);
        // The guarded pointer turns null if the window is destroyed during the wait.
        QTimer::singleShot(200, this, [this, window] {
            if (window)
                take(window);
        });
    }
    return QObject::eventFilter(watched, event);
}

void WindowScreenshot::take(QWidget* window)
{
    QImageWriter writer(m_fileName, "png");
    m_written = writer.write(window->grab().toImage());
    if (!m_written)
        m_error = writer.errorString();
    window->close();
}

} // namespace app
