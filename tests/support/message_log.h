#pragma once

#include "ui/message_box.h"

#include <QList>
#include <QStringList>

namespace testsupport {

// While it lives, every message box is recorded instead of shown, and answered: a box that offers
// Yes gets ANSWER (Yes unless told otherwise), any other its OK.
class MessageLog {
public:
    MessageLog()
    {
        ui::MessageBox::setScript([this](const ui::MessageBoxCall& call) {
            calls << call;
            return call.buttons.testFlag(QMessageBox::Yes) ? answer : QMessageBox::Ok;
        });
    }
    ~MessageLog() { ui::MessageBox::setScript({}); }
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    QStringList texts() const
    {
        QStringList shown;
        for (const ui::MessageBoxCall& call : calls)
            shown << call.text;
        return shown;
    }

    QMessageBox::StandardButton answer = QMessageBox::Yes;
    QList<ui::MessageBoxCall> calls;
};

} // namespace testsupport
