/*
 * Builds the white button strip at the top of a window, along with the palette and font helpers
 * that style it. The ToolBarStrip constructor creates the frames as descendants of the window, so
 * Qt's parent ownership deletes them, and it installs the window's own layout, so the window must
 * not have one yet. Controls go in afterwards through add(), which relies on the item order the
 * constructor leaves in the button row.
 */
#include "ui/tool_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {

namespace {

constexpr QSize buttonSize(65, 50);
constexpr int topStripHeight = 5;
constexpr int bevelHeight = 3;
constexpr int toolBarMargin = 2;

QFrame* whitePanel(QWidget* parent, const QString& name)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::NoFrame);
    setBackgroundColour(panel, Qt::white);
    return panel;
}

} // namespace

void setTextColour(QWidget* widget, const QColor& colour)
{
    // The palette is edited as a copy and set back, so the widget's other colours stay. Labels,
    // buttons and input fields draw their text from different roles, hence the three.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

void setBackgroundColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    // A child widget does not paint its Window colour by itself; without auto-fill the parent
    // would show through.
    widget->setAutoFillBackground(true);
}

QFont boldFont(const QWidget* widget, int pointSize)
{
    QFont font = widget->font();
    font.setBold(true);
    font.setPointSize(pointSize);
    return font;
}

QToolButton* toolBarButton(QWidget* parent, const QString& name, QStyle::StandardPixmap picture)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(parent->style()->standardIcon(picture));
    button->setIconSize(QSize(24, 24));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(buttonSize);
    button->setFont(boldFont(button, 8));
    setTextColour(button, navy);
    return button;
}

QFrame* toolBarDivider(QWidget* parent, const QString& name)
{
    auto* divider = new QFrame(parent);
    divider->setObjectName(name);
    divider->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    divider->setFixedWidth(8);
    return divider;
}

ToolBarStrip::ToolBarStrip(QWidget* window)
{
    Panel_ToolBar = whitePanel(window, QStringLiteral("Panel_ToolBar"));
    Panel_TopToolBar = whitePanel(Panel_ToolBar, QStringLiteral("Panel_TopToolBar"));
    Panel_TopToolBar->setFixedHeight(topStripHeight);
    ToolBar1 = whitePanel(Panel_ToolBar, QStringLiteral("ToolBar1"));
    // Taller than the classic 26-pixel buttons: a picture above a caption needs the room.
    ToolBar1->setFixedHeight(buttonSize.height() + 2 * toolBarMargin);
    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    Bevel_Panel->setFixedHeight(bevelHeight);

    auto* buttons = new QHBoxLayout(ToolBar1);
    buttons->setContentsMargins(toolBarMargin, toolBarMargin, toolBarMargin, toolBarMargin);
    buttons->setSpacing(0);
    // The stretch pushes the controls to the left and has to stay the last item of the row.
    buttons->addStretch();

    auto* strip = new QVBoxLayout(Panel_ToolBar);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(0);
    strip->addWidget(Panel_TopToolBar);
    strip->addWidget(ToolBar1);
    strip->addWidget(Bevel_Panel);
    // The three rows without spacing: 5 + 50 + 2 * 2 + 3 = 62 pixels.
    Panel_ToolBar->setFixedHeight(topStripHeight + buttonSize.height() + 2 * toolBarMargin + bevelHeight);

    windowLayout = new QVBoxLayout(window);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->setSpacing(0);
    // At the top even when nothing below it takes the rest of the height.
    windowLayout->addWidget(Panel_ToolBar, 0, Qt::AlignTop);
}

void ToolBarStrip::add(QWidget* control) const
{
    // The cast holds because the constructor gave ToolBar1 a QHBoxLayout.
    auto* buttons = static_cast<QHBoxLayout*>(ToolBar1->layout());
    // Goes in just before the stretch: with two buttons count() is 3, so the new control gets
    // index 2.
    buttons->insertWidget(buttons->count() - 1, control);
}

} // namespace ui
