#pragma once

#include <QChar>
#include <QObject>

#include <functional>

class QWidget;

namespace ui {

// Key preview: the window sees each character typed in it before the focused control does. The
// handler receives the character (Enter as 13) and may set it to 0 to swallow the key; it runs
// as an event handler, inside ui::guard. Belongs to the window it watches.
class KeyPreview : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(KeyPreview)

public:
    using Handler = std::function<void(QChar& key)>;

    KeyPreview(QWidget* window, Handler handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    Handler m_handler;
};

} // namespace ui
