#pragma once

#include <QColor>
#include <QStyle>

class QFont;
class QFrame;
class QString;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace ui {

// Toolbar captions and group titles of the module's windows are navy.
inline constexpr QColor navy { 0, 0, 128 };

void setTextColour(QWidget* widget, const QColor& colour);
void setBackgroundColour(QWidget* widget, const QColor& colour);
// WIDGET's font, bold, at POINT_SIZE.
QFont boldFont(const QWidget* widget, int pointSize);

// A flat toolbar button with its picture above the caption, in navy bold 8 points, that never
// takes the focus (a click leaves the focus where the user was typing). Caption and hint are
// the window's to set.
QToolButton* toolBarButton(QWidget* parent, const QString& name, QStyle::StandardPixmap picture);
// The thin divider between groups of toolbar buttons.
QFrame* toolBarDivider(QWidget* parent, const QString& name);

// The white strip at the top of the module's windows: Panel_ToolBar holds a thin white strip
// (Panel_TopToolBar), the tool bar itself (ToolBar1) and a line under the buttons (Bevel_Panel).
struct ToolBarStrip {
    QFrame* Panel_ToolBar = nullptr;
    QFrame* Panel_TopToolBar = nullptr;
    QFrame* ToolBar1 = nullptr;
    QFrame* Bevel_Panel = nullptr;
    // The window's layout: Panel_ToolBar first, then whatever the window adds below it.
    QVBoxLayout* windowLayout = nullptr;

    // Builds the strip at the top of WINDOW, which owns it.
    explicit ToolBarStrip(QWidget* window);
    // Puts CONTROL after the tool bar's last control.
    void add(QWidget* control) const;
};

} // namespace ui
