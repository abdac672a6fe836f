#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

namespace ui {

// One message box as the user would see it.
struct MessageBoxCall {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
};

// Every message box of the module is shown here, so that tests can see what was shown and
// choose the button that is pressed.
class MessageBox {
public:
    using Script = std::function<QMessageBox::StandardButton(const MessageBoxCall&)>;

    static QMessageBox::StandardButton show(QWidget* parent, const MessageBoxCall& call,
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

    static QMessageBox::StandardButton warning(QWidget* parent, const QString& title, const QString& text);
    static QMessageBox::StandardButton error(QWidget* parent, const QString& title, const QString& text);
    static QMessageBox::StandardButton information(QWidget* parent, const QString& title, const QString& text);
    static QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
        QMessageBox::StandardButton defaultButton = QMessageBox::Yes);

    // Tests only: answers every message box instead of a person. An empty script restores the
    // real boxes.
    static void setScript(Script script);
};

} // namespace ui
