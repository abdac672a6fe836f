/*
 * Adds the closing button, its Esc shortcut and the key handling to the base window. Both ways of
 * closing meet in B_SairClick: Sair1 clicks the button, and the button closes the window. Typed
 * characters pass through FormKeyPress, and FormShow follows each showing requested by the
 * program.
 */
#include "forms/C_Single_Form5.h"

#include "ui/application_errors.h"
#include "ui/enter_key_navigation.h"
#include "ui/key_preview.h"
#include "ui/tool_bar.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QMenu>
#include <QToolButton>

TF_Single_Form5::TF_Single_Form5(QWidget* parent)
    : TF_Global_Form5(parent)
{
    setObjectName(QStringLiteral("F_Single_Form5"));
    // Replaces the base class's flags altogether, turning the dialog into an ordinary window that
    // can be minimized.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
        | Qt::WindowCloseButtonHint);
    setFixedBorder(false);
    ui::setTextColour(this, Qt::black);

    B_Sair = ui::toolBarButton(ToolBar1, QStringLiteral("B_Sair"), QStyle::SP_DialogCloseButton);
    addToToolBar(B_Sair);

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = new QAction(this);
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    Sair1->setShortcutContext(Qt::WindowShortcut);
    // Reachable by its shortcut anywhere in the window, not only while the menu is open.
    addAction(Sair1);
    PopupMenu3->addAction(Sair1);

    connect(B_Sair, &QToolButton::clicked, this, ui::guarded(this, &TF_Single_Form5::B_SairClick));
    connect(Sair1, &QAction::triggered, this, ui::guarded(this, &TF_Single_Form5::Sair1Click));
    // The handler calls the virtual FormKeyPress, so a derived override takes part, and KEY is
    // passed by reference so that it can be changed.
    new ui::KeyPreview(this, [this](QChar& key) { FormKeyPress(key); });

    retranslateUi();
    FormCreate();
}

TF_Single_Form5::~TF_Single_Form5()
{
    FormDestroy();
}

void TF_Single_Form5::FormCreate()
{
    // Handles pending events while the object is still under construction: virtual calls made from
    // here reach this class's versions, not those of a derived window.
    QCoreApplication::processEvents();
}

void TF_Single_Form5::FormShow() { }

void TF_Single_Form5::FormDestroy() { }

void TF_Single_Form5::FormKeyPress(QChar& key)
{
    ui::navigateOnEnter(*this, key);
}

void TF_Single_Form5::B_SairClick()
{
    close();
}

void TF_Single_Form5::Sair1Click()
{
    // Going through the button means that Esc runs whatever is connected to its click, and does
    // nothing while the button is disabled.
    B_Sair->click();
}

void TF_Single_Form5::changeEvent(QEvent* event)
{
    TF_Global_Form5::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void TF_Single_Form5::showEvent(QShowEvent* event)
{
    TF_Global_Form5::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored; they do not count as a new showing.
    if (!event->spontaneous())
        ui::guard([this] { FormShow(); });
}

void TF_Single_Form5::contextMenuEvent(QContextMenuEvent* event)
{
    PopupMenu3->popup(event->globalPos());
}

void TF_Single_Form5::retranslateUi()
{
    B_Sair->setText(tr("&Sair"));
    B_Sair->setToolTip(tr("Fechar a tela"));
    Sair1->setText(tr("&Sair"));
}
