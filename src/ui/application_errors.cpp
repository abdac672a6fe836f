#include "ui/application_errors.h"

#include "ui/message_box.h"

#include <QApplication>

namespace ui {

namespace {

ApplicationErrors::Handler& installedErrorHandler()
{
    static ApplicationErrors::Handler handler;
    return handler;
}

// What the toolkit shows for an error nobody else handles: the message under an error icon,
// titled with the application's name.
void showStandardMessage(const std::exception& error)
{
    MessageBox::error(
        QApplication::activeWindow(), QCoreApplication::applicationName(), QString::fromUtf8(error.what()));
}

quint64 failures = 0;

} // namespace

void ApplicationErrors::setHandler(Handler handler)
{
    installedErrorHandler() = std::move(handler);
}

quint64 ApplicationErrors::failureCount()
{
    return failures;
}

void ApplicationErrors::noteFailure()
{
    ++failures;
}

void ApplicationErrors::handle(const std::exception& error)
{
    noteFailure();
    // A handler that fails itself must not take the event loop down with it.
    try {
        if (const auto& handler = installedErrorHandler()) {
            handler(error);
            return;
        }
        showStandardMessage(error);
    } catch (const Abort&) {
    } catch (const std::exception& failure) {
        showStandardMessage(failure);
    }
}

} // namespace ui
