/*
 * Makes the focused control finish its exit processing and reports a failure there as an Abort.
 */
#include "ui/active_control.h"

#include "ui/application_errors.h"

#include <QWidget>

namespace ui {

void clearActiveControl(QWidget& window)
{
    QWidget* focused = window.focusWidget();
    if (!focused)
        return;
    // Exceptions of guarded exit handlers stop in guard(), so comparing this count is how a
    // failure shows.
    const quint64 failuresBefore = ApplicationErrors::failureCount();
    focused->clearFocus();
    if (ApplicationErrors::failureCount() != failuresBefore)
        throw Abort();
}

} // namespace ui
