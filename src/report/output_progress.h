#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace report {

// Writes a long output page by page from the event loop of a progress dialog with a Cancel
// button, run through ui::ModalSeam: the windows keep repainting, the user may stop the output,
// and tests answer the dialog like any other. OUTPUT_PAGE(step) writes the page of STEP (0 to
// STEP_COUNT - 1) and returns false when the output failed.
//
// True when every page was written; false when one failed or the user cancelled. An exception
// from OUTPUT_PAGE ends the dialog and is thrown again from here, not through the event loop.
bool outputWithProgress(
    QWidget* parent, const QString& label, int stepCount, const std::function<bool(int step)>& outputPage);

} // namespace report
