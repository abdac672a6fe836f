#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <utility>
#include <vector>

class QAction;
class QKeyEvent;
class QMenu;
class QWidget;

namespace ui {

// The popup menus of a window's controls, with the shortcut rule of the module's windows: a key
// pressed in a control goes first to the menu of that control, then to the menus of its parents,
// the closest first. The first enabled item with that shortcut is triggered and the key goes no
// further; a key no menu takes reaches the control as usual. A right click opens the control's
// menu. Items stay in their menus only, so that Qt's own shortcut map never sees two of them.
// A control's key-down handler sees the keys that no menu took.
class PopupMenus : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(PopupMenus)

public:
    // A key went down in the control; the handler may set KEY to 0 to swallow it.
    using KeyDown = std::function<void(int& key, Qt::KeyboardModifiers shift)>;

    explicit PopupMenus(QObject* parent = nullptr);

    // MENU belongs to CONTROL and to every widget inside it; attach once CONTROL's children exist.
    void attach(QMenu* menu, QWidget* control);
    void setKeyDown(QWidget* control, KeyDown handler);

    // The item a key pressed in WIDGET triggers, or null.
    QAction* itemFor(QWidget* widget, const QKeyEvent& key) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<std::pair<QPointer<QWidget>, QPointer<QMenu>>> m_menus;
    std::vector<std::pair<QPointer<QWidget>, KeyDown>> m_keyDowns;
};

} // namespace ui
