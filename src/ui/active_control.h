#pragma once

class QWidget;

namespace ui {

// Takes the focus from the control of WINDOW that has it, so that the control's exit processing
// runs now (a numeric field's range check and exit handler). When a handler that this set off
// failed, raises ui::Abort: its error has already reached the application's handler, and the
// action that cleared the focus goes no further.
void clearActiveControl(QWidget& window);

} // namespace ui
