/*
 * Makes the shortcuts of context menu items work while their menu is closed. An event filter on
 * the controls looks for a matching item first, from the widget that got the key up to its window,
 * and triggers it. Only when none matches does the widget's own key-down handler run.
 */
#include "ui/popup_menus.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

namespace ui {

namespace {

// The keypad's Enter is the same key as Return for a shortcut, as on the desktop the module
// comes from.
QKeyCombination shortcutKey(const QKeyEvent& key)
{
    // Ctrl with the keypad's Enter becomes Ctrl+Return, keypad flag removed.
    const Qt::Key code = key.key() == Qt::Key_Enter ? Qt::Key_Return : Qt::Key(key.key());
    return QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, code);
}

} // namespace

PopupMenus::PopupMenus(QObject* parent)
    : QObject(parent)
{
}

void PopupMenus::attach(QMenu* menu, QWidget* control)
{
    m_menus.emplace_back(control, menu);
    control->installEventFilter(this);
    // A focused child gets the key before its parent does. Only children that exist now are
    // covered, so attach after they are created.
    for (QWidget* child : control->findChildren<QWidget*>())
        child->installEventFilter(this);
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(control, &QWidget::customContextMenuRequested, menu,
        [menu, control](const QPoint& position) { menu->popup(control->mapToGlobal(position)); });
}

void PopupMenus::setKeyDown(QWidget* control, KeyDown handler)
{
    control->installEventFilter(this);
    m_keyDowns.emplace_back(control, std::move(handler));
}

QAction* PopupMenus::itemFor(QWidget* widget, const QKeyEvent& key) const
{
    const QKeySequence pressed(shortcutKey(key));
    // Going outwards lets the nearest control's menu win when two share a shortcut.
    for (QWidget* control = widget; control; control = control->parentWidget()) {
        for (const auto& [owner, menu] : m_menus) {
            if (owner != control || !menu)
                continue;
            for (QAction* item : menu->actions()) {
                if (item->isEnabled() && item->isVisible() && item->shortcut() == pressed)
                    return item;
            }
        }
        if (control->isWindow())
            break;
    }
    return nullptr;
}

bool PopupMenus::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (QAction* item = itemFor(widget, key)) {
        item->trigger();
        return true;
    }
    for (const auto& [control, keyDown] : m_keyDowns) {
        if (control != widget)
            continue;
        int code = key.key();
        keyDown(code, key.modifiers());
        // A handler that sets the code to 0 swallows the key. The first handler registered for a
        // widget is the only one run.
        return code == 0;
    }
    return false;
}

} // namespace ui
