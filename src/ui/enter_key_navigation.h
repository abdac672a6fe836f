#pragma once

#include <QChar>

class QWidget;

namespace ui {

// Enter acts as Tab in the module's report and single-record windows. Given a character typed
// in WINDOW before its active control sees it (key preview), only Enter (13) counts:
// - in a data grid the current column moves one to the right, from the last column back to the
//   first, and the key is passed on;
// - in a multi-line memo the key is passed on, so the memo starts a new line;
// - anywhere else the key is swallowed (KEY set to 0) and the focus moves to the next control in
//   tab order.
void navigateOnEnter(QWidget& window, QChar& key);

} // namespace ui
