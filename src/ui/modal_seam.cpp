/*
 * Runs a dialog's modal loop, or lets the one installed handler supply the result instead.
 */
#include "ui/modal_seam.h"

#include <QDialog>

namespace ui {

namespace {
ModalSeam::Handler& installedModalHandler()
{
    static ModalSeam::Handler handler;
    return handler;
}
} // namespace

int ModalSeam::exec(QDialog& dialog)
{
    if (const auto& handler = installedModalHandler()) {
        const int result = handler(dialog);
        // Keeps dialog.result() equal to the returned value, as after a real run.
        dialog.setResult(result);
        return result;
    }
    return dialog.exec();
}

void ModalSeam::setHandler(Handler handler) { installedModalHandler() = std::move(handler); }

bool ModalSeam::hasHandler() { return static_cast<bool>(installedModalHandler()); }

} // namespace ui
