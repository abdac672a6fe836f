/*
 * Builds the dialog the other windows derive from: a toolbar strip whose frames are also reachable
 * as members, and a layout below it. Derived constructors fill the strip through addToToolBar and
 * the body through formLayout. The size is frozen only on showing, and a plain Esc is stopped
 * before QDialog can act on it.
 */
#include "forms/C_Global_Form5.h"

#include "ui/tool_bar.h"

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QVBoxLayout>

TF_Global_Form5::TF_Global_Form5(QWidget* parent)
    : QDialog(parent)
    , m_toolBar(std::make_unique<ui::ToolBarStrip>(this))
{
    setObjectName(QStringLiteral("F_Global_Form5"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    ui::setTextColour(this, Qt::white);
    resize(398, 210);

    Panel_ToolBar = m_toolBar->Panel_ToolBar;
    Panel_TopToolBar = m_toolBar->Panel_TopToolBar;
    ToolBar1 = m_toolBar->ToolBar1;
    Bevel_Panel = m_toolBar->Bevel_Panel;
    Panel_Separator_1 = new QFrame(ToolBar1);
    Panel_Separator_1->setObjectName(QStringLiteral("Panel_Separator_1"));
    Panel_Separator_1->setFixedWidth(1);
    ui::setBackgroundColour(Panel_Separator_1, Qt::white);
    addToToolBar(Panel_Separator_1);

    retranslateUi();
}

// Defined here because the unique_ptr needs the complete ToolBarStrip to delete it, and the header
// only declares that type.
TF_Global_Form5::~TF_Global_Form5() = default;

void TF_Global_Form5::addToToolBar(QWidget* control)
{
    m_toolBar->add(control);
}

void TF_Global_Form5::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void TF_Global_Form5::showEvent(QShowEvent* event)
{
    // Waits for the showing because derived constructors run after this one and may still resize
    // the window or call setFixedBorder.
    if (m_fixedBorder)
        setFixedSize(size());
    QDialog::showEvent(event);
}

void TF_Global_Form5::keyPressEvent(QKeyEvent* event)
{
    // A dialog rejects itself on Esc; these windows close only where they say so.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TF_Global_Form5::retranslateUi()
{
    setWindowTitle(tr("<Inserir um Título>"));
}

QVBoxLayout* TF_Global_Form5::formLayout() const
{
    return m_toolBar->windowLayout;
}
