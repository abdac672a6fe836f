/*
 * Turns each kind of message into a MessageBoxCall and passes it to show, the one place that
 * answers it. An installed script answers first and no box is built; otherwise a real box runs
 * through ModalSeam, whose handler can still answer it.
 */
#include "ui/message_box.h"

#include "ui/modal_seam.h"

namespace ui {

namespace {
// Built at first use, so it does not depend on the order in which globals are initialised.
MessageBox::Script& installedScript()
{
    static MessageBox::Script script;
    return script;
}
} // namespace

QMessageBox::StandardButton MessageBox::show(QWidget* parent, const MessageBoxCall& call,
    QMessageBox::StandardButton defaultButton)
{
    if (const auto& script = installedScript())
        return script(call);
    QMessageBox box(call.icon, call.title, call.text, call.buttons, parent);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    // The result is cast unchecked, so a modal handler must return the value of a standard button.
    return static_cast<QMessageBox::StandardButton>(ModalSeam::exec(box));
}

QMessageBox::StandardButton MessageBox::warning(QWidget* parent, const QString& title, const QString& text)
{
    return show(parent, { title, text, QMessageBox::Warning, QMessageBox::Ok });
}

QMessageBox::StandardButton MessageBox::error(QWidget* parent, const QString& title, const QString& text)
{
    return show(parent, { title, text, QMessageBox::Critical, QMessageBox::Ok });
}

QMessageBox::StandardButton MessageBox::information(QWidget* parent, const QString& title, const QString& text)
{
    return show(parent, { title, text, QMessageBox::Information, QMessageBox::Ok });
}

QMessageBox::StandardButton MessageBox::question(QWidget* parent, const QString& title, const QString& text,
    QMessageBox::StandardButton defaultButton)
{
    return show(parent, { title, text, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No }, defaultButton);
}

void MessageBox::setScript(Script script) { installedScript() = std::move(script); }

} // namespace ui
