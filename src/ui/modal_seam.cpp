#include "ui/modal_seam.h"

#include <QDialog>

namespace ui {

namespace {
ModalSeam::Handler& installedHandler()
{
    static ModalSeam::Handler handler;
    return handler;
}
} // namespace

int ModalSeam::exec(QDialog& dialog)
{
    if (const auto& handler = installedHandler()) {
        const int result = handler(dialog);
        dialog.setResult(result);
        return result;
    }
    return dialog.exec();
}

void ModalSeam::setHandler(Handler handler) { installedHandler() = std::move(handler); }

bool ModalSeam::hasHandler() { return static_cast<bool>(installedHandler()); }

} // namespace ui
