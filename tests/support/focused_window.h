#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace testsupport {

// Shows WINDOW as the active window with the focus in CONTROL, as when the user has clicked
// into it; false when that did not come about.
[[nodiscard]] inline bool showWithFocusIn(QWidget& window, QWidget* control)
{
    window.show();
    if (!QTest::qWaitForWindowActive(&window) || !control)
        return false;
    control->setFocus(Qt::MouseFocusReason);
    return QTest::qWaitFor([control] { return QApplication::focusWidget() == control; });
}

} // namespace testsupport
