/*
 * Shows a report's pages in a modal window with paging, zoom and printing, while the pages are
 * still being generated. Execute hands ppViewer1 a producer and a document and then runs the
 * window; the show event reaches FormShow, which sets the production going, so everything must be
 * in place before the window is shown. Buttons, menu items and keys ask the viewer for a page, and
 * the viewer's pageChanged and statusChanged signals write the page field and the status label in
 * return. The page field is meant to hold the focus, because its key handler also scrolls the
 * viewer. The print and exit menu items click the toolbar buttons, so that both routes share one
 * handler.
 */
#include "output/U_Preview.h"

#include "controls/NumEdit.h"
#include "report/document.h"
#include "report/generator.h"
#include "report/page_viewer.h"
#include "report/report_design.h"
#include "ui/application_errors.h"
#include "ui/modal_seam.h"
#include "ui/tool_bar.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <utility>

namespace {

using ui::boldFont;
using ui::setTextColour;

// Single steps of the vertical scroll bar that one Page Up or Page Down moves: with a single step
// of 20, a press moves 200.
constexpr int pageIncrements = 10;

QToolButton* pageButton(
    QWidget* parent, const QString& name, const QString& hint, QStyle::StandardPixmap picture)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(parent->style()->standardIcon(picture));
    button->setAutoRaise(true);
    // A click must not take the focus from the page field: the field's keys drive the viewer, and
    // leaving it raises OnExit, which makes a page jump of its own.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(25, 25);
    return button;
}

QFrame* loweredPanel(QWidget* parent, const QString& name, QSize size)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The design's size at least; room for longer translations and larger fonts.
    panel->setMinimumSize(size);
    return panel;
}

QLabel* groupCaption(QWidget* parent, const QString& name, const QString& caption)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    setTextColour(label, ui::navy);
    return label;
}

// The page field. It keeps the focus while the window is open, so a click in it seldom brings the
// focus (which selects the number): the click selects the number itself, so that the page typed
// next replaces it. A drag still selects a part.
class PageField : public TNumEdit {
public:
    using TNumEdit::TNumEdit;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The base handler goes first, so that the selection is settled when hasSelectedText tells
        // a drag, which has selected something, from a plain click.
        TNumEdit::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && hasFocus() && !hasSelectedText())
            selectAll();
    }
};

// The page number in the page field: its value in the general float format read as an integer,
// which fails for a fraction and for a number beyond the integer range (written in exponent form).
int pageNumberOf(long double value)
{
    // The range is tested before the cast, since converting a double outside the range of int is
    // undefined. 12.0 gives 12; 12.5 differs from its truncation 12 and throws; a NaN fails the
    // comparisons and throws too.
    const double number = static_cast<double>(value);
    if (number >= -2147483648.0 && number <= 2147483647.0 && number == std::trunc(number))
        return static_cast<int>(number);
    const QString general = QLocale().toString(number, 'g', 15).toUpper();
    throw std::runtime_error(QStringLiteral("'%1' não é um valor inteiro válido").arg(general).toStdString());
}

} // namespace

// A QPointer turns null by itself when the window is destroyed, so its users can test it instead
// of keeping a dangling address.
QPointer<TF_Preview> F_Preview;

TF_Preview::TF_Preview(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Preview"));
    setWindowTitle(tr("Visualização"));
    // Replaces the default flags of a dialog, to give an ordinary window that can be minimised and
    // maximised; Execute opens it maximised.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
        | Qt::WindowCloseButtonHint);
    resize(979, 692);

    createToolBar();

    ppViewer1 = new report::PageViewer(this);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    // Keys stay with the page field, whose NumEdit1KeyDown scrolls the viewer and turns its pages.
    ppViewer1->setFocusPolicy(Qt::NoFocus);
    ppViewer1->setDeadSpace(30);
    // Must agree with the first entry of the zoom list, which FormShow selects without applying a
    // zoom.
    ppViewer1->setZoomSetting(report::PageViewer::ZoomSetting::PageWidth);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(15);
    L_Status = new QLabel(QStringLiteral("..."), Panel1);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    L_Status->setFont(boldFont(L_Status, 8));
    setTextColour(L_Status, Qt::black);
    auto* statusLayout = new QHBoxLayout(Panel1);
    statusLayout->setContentsMargins(4, 0, 4, 0);
    statusLayout->addWidget(L_Status);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(ppViewer1, 1);
    layout->addWidget(Panel1);

    createPopupMenu();
    // Comes after the toolbar, the viewer and the menu are built, because it connects through
    // their member pointers. The initial SetValue(1) of the page field has thus run with no
    // handler attached.
    bindHandlers();
    setTabOrder(NumEdit1, AdrockComboBox1);
}

TF_Preview::~TF_Preview() = default;

void TF_Preview::createToolBar()
{
    ToolBar1 = new QFrame(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(55);
    ToolBar1->setFrameStyle(QFrame::NoFrame);

    B_Imprime = ui::toolBarButton(ToolBar1, QStringLiteral("B_Imprime"), QStyle::SP_FileIcon);
    B_Imprime->setText(tr("&Imprime"));
    B_Imprime->setToolTip(tr("Imprimir o relatório"));
    B_Sair = ui::toolBarButton(ToolBar1, QStringLiteral("B_Sair"), QStyle::SP_DialogCloseButton);
    B_Sair->setText(tr("&Sair"));
    B_Sair->setToolTip(tr("Fechar a janela"));
    ToolButton7 = ui::toolBarDivider(ToolBar1, QStringLiteral("ToolButton7"));

    Panel4 = new QFrame(ToolBar1);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setMinimumSize(543, 50);

    Panel2 = loweredPanel(Panel4, QStringLiteral("Panel2"), QSize(155, 49));
    Label2 = groupCaption(Panel2, QStringLiteral("Label2"), tr("Paginação"));
    SpeedButton3 = pageButton(
        Panel2, QStringLiteral("SpeedButton3"), tr("Primeira página"), QStyle::SP_MediaSkipBackward);
    SpeedButton4 = pageButton(
        Panel2, QStringLiteral("SpeedButton4"), tr("Página anterior"), QStyle::SP_MediaSeekBackward);
    NumEdit1 = new PageField(Panel2);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setToolTip(tr("Ir para a página ..."));
    NumEdit1->SetAlignment(Qt::AlignHCenter);
    NumEdit1->SetDecimals(0);
    NumEdit1->SetShowSeparator(true);
    NumEdit1->setFont(boldFont(NumEdit1, 10));
    // Wide enough for four digits in this font: the analytic report runs to thousands of pages.
    NumEdit1->setFixedSize(50, 24);
    NumEdit1->SetValue(1);
    SpeedButton5 = pageButton(
        Panel2, QStringLiteral("SpeedButton5"), tr("Próxima página"), QStyle::SP_MediaSeekForward);
    SpeedButton6 = pageButton(
        Panel2, QStringLiteral("SpeedButton6"), tr("Última página"), QStyle::SP_MediaSkipForward);
    auto* pagingLayout = new QGridLayout(Panel2);
    pagingLayout->setContentsMargins(3, 1, 3, 2);
    pagingLayout->setSpacing(1);
    pagingLayout->addWidget(Label2, 0, 0, 1, 5);
    pagingLayout->addWidget(SpeedButton3, 1, 0);
    pagingLayout->addWidget(SpeedButton4, 1, 1);
    pagingLayout->addWidget(NumEdit1, 1, 2);
    pagingLayout->addWidget(SpeedButton5, 1, 3);
    pagingLayout->addWidget(SpeedButton6, 1, 4);

    Panel3 = loweredPanel(Panel4, QStringLiteral("Panel3"), QSize(138, 49));
    Label3 = groupCaption(Panel3, QStringLiteral("Label3"), tr("Zoom"));
    AdrockComboBox1 = new QComboBox(Panel3);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->setToolTip(tr("Zoom"));
    AdrockComboBox1->setEditable(false);
    AdrockComboBox1->setMinimumWidth(124);
    AdrockComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // AdrockComboBox1Change recognises an entry by its text, so a caption changed or added here
    // needs the same change there. Page width has to stay first, since FormShow selects index 0.
    AdrockComboBox1->addItems({ tr("Largura da Página"), tr("Página Inteira"), tr("Tamanho Normal"),
        QStringLiteral("10%"), QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("75%"),
        QStringLiteral("100%"), QStringLiteral("150%") });
    auto* zoomLayout = new QVBoxLayout(Panel3);
    zoomLayout->setContentsMargins(5, 1, 5, 2);
    zoomLayout->setSpacing(1);
    zoomLayout->addWidget(Label3);
    zoomLayout->addWidget(AdrockComboBox1);

    auto* groupsLayout = new QHBoxLayout(Panel4);
    groupsLayout->setContentsMargins(0, 0, 0, 0);
    groupsLayout->setSpacing(2);
    groupsLayout->addWidget(Panel2);
    groupsLayout->addWidget(Panel3);
    groupsLayout->addStretch();

    auto* toolBarLayout = new QHBoxLayout(ToolBar1);
    toolBarLayout->setContentsMargins(2, 2, 2, 3);
    toolBarLayout->setSpacing(0);
    toolBarLayout->addWidget(B_Imprime);
    toolBarLayout->addWidget(B_Sair);
    toolBarLayout->addWidget(ToolButton7);
    toolBarLayout->addWidget(Panel4);
    toolBarLayout->addStretch();
}

void TF_Preview::createPopupMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const auto item = [this](const QString& name, const QString& caption, const QKeySequence& shortcut) {
        auto* action = new QAction(caption, this);
        action->setObjectName(name);
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
        // Reachable by its shortcut anywhere in the window, not only while the menu is open.
        addAction(action);
        PopupMenu1->addAction(action);
        return action;
    };
    Imprime1 = item(QStringLiteral("Imprime1"), tr("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P));
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N1"));
    Irparapgina1
        = item(QStringLiteral("Irparapgina1"), tr("Ir para página ..."), QKeySequence(Qt::CTRL | Qt::Key_G));
    Zoom1 = item(QStringLiteral("Zoom1"), tr("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N3"));
    // As a window shortcut, Escape leaves through B_Sair like the button, ahead of QDialog's own
    // handling of the key.
    Sair1 = item(QStringLiteral("Sair1"), tr("Sair"), QKeySequence(Qt::Key_Escape));
}

// Handlers are connected through ui::guarded or ui::guard because an exception must not leave a
// slot into Qt's event loop, and pageNumberOf throws on a number it cannot use.
void TF_Preview::bindHandlers()
{
    using ui::guarded;
    using Handler = void (TF_Preview::*)();
    const std::pair<QToolButton*, Handler> buttons[] = {
        { SpeedButton3, &TF_Preview::SpeedButton3Click },
        { SpeedButton4, &TF_Preview::SpeedButton4Click },
        { SpeedButton5, &TF_Preview::SpeedButton5Click },
        { SpeedButton6, &TF_Preview::SpeedButton6Click },
        { B_Imprime, &TF_Preview::B_ImprimeClick },
        { B_Sair, &TF_Preview::B_SairClick },
    };
    for (const auto& [button, handler] : buttons)
        connect(button, &QToolButton::clicked, this, guarded(this, handler));
    const std::pair<QAction*, Handler> menuItems[] = {
        { Imprime1, &TF_Preview::Imprime1Click },
        { Irparapgina1, &TF_Preview::Irparapgina1Click },
        { Zoom1, &TF_Preview::Zoom1Click },
        { Sair1, &TF_Preview::Sair1Click },
    };
    for (const auto& [item, handler] : menuItems)
        connect(item, &QAction::triggered, this, guarded(this, handler));
    connect(NumEdit1, &TNumEdit::OnExit, this, guarded(this, &TF_Preview::NumEdit1Exit));
    // This signal passes the key and the modifiers on to the handler, while the handlers given to
    // guarded take no arguments; hence the lambda with its own guard.
    connect(NumEdit1, &TNumEdit::OnKeyDown, this, [this](TNumEdit*, int& key, Qt::KeyboardModifiers shift) {
        ui::guard([&] { NumEdit1KeyDown(key, shift); });
    });
    connect(
        ppViewer1, &report::PageViewer::pageChanged, this, guarded(this, &TF_Preview::ppViewer1PageChange));
    connect(ppViewer1, &report::PageViewer::statusChanged, this,
        guarded(this, &TF_Preview::ppViewer1StatusChange));
    // activated is emitted only for a choice made by the user, even of the entry that is already
    // current; setCurrentIndex in FormShow does not raise it.
    connect(AdrockComboBox1, &QComboBox::activated, this, guarded(this, &TF_Preview::AdrockComboBox1Change));
}

// Producer and document are set before the modal run, since showing the window already starts the
// production. The viewer gets the document's address, so the document must outlive the run, and
// the caller detaches it afterwards if it dies sooner than the viewer.
void TF_Preview::Execute(report::Document& document, std::function<void()> printToDevices)
{
    ppViewer1->setProducer(std::move(printToDevices));
    ppViewer1->setDocument(&document);
    // Adds the maximised bit and keeps the other state bits as they are.
    setWindowState(windowState() | Qt::WindowMaximized);
    ui::ModalSeam::exec(*this);
}

void TF_Preview::Execute(report::Report& report)
{
    // The pages and the generator live in this call, and the callbacks below capture them by
    // reference. They are valid only until it returns, which is why the end of the method takes
    // every one of them back from the viewer.
    report::Document screenPages;
    std::unique_ptr<report::Generator> generator;
    ppViewer1->setThumbnailsVisible(report.showThumbnails());
    ppViewer1->setFinisher([&] {
        // Before the producer has run there is no generator, and so nothing to finish.
        if (!generator)
            return;
        // The stepwise run is stopped before generateAll, so that the two do not fill screenPages
        // at the same time.
        generator->cancel();
        generator->generateAll();
    });
    // The pages are laid out from the event loop, so that the first page shows at once and the
    // window answers while the rest are generated. A failure stops the run and goes to the
    // application's handler; the window stays open with the pages so far.
    Execute(screenPages, [&] {
        // A fresh run each time: the report is generated again from its first record.
        generator = std::make_unique<report::Generator>(report);
        generator->setDocument(&screenPages);
        generator->generateInSteps();
    });
    // The generator goes first, as it holds the address of screenPages. The callbacks and the
    // document are then taken from the viewer, which outlives this call and would otherwise keep
    // references to dead locals.
    generator.reset();
    ppViewer1->setFinisher({});
    ppViewer1->setProducer({});
    ppViewer1->setDocument(nullptr);
}

void TF_Preview::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Running FormShow for those would generate the whole report again.
    if (!event->spontaneous())
        ui::guard([this] { FormShow(); });
}

void TF_Preview::FormShow()
{
    // Selecting the first entry from code is not a choice by the user, so nothing listening to the
    // combo box should hear of it.
    const QSignalBlocker blocker(AdrockComboBox1);
    AdrockComboBox1->setCurrentIndex(0);
    // Generated on every show, whether or not the window takes the focus.
    ppViewer1->printToDevices();
}

void TF_Preview::SpeedButton3Click()
{
    // The page field is not set here or in the next three handlers: the viewer's pageChanged
    // signal does that through ppViewer1PageChange.
    ppViewer1->firstPage();
}

void TF_Preview::SpeedButton4Click()
{
    ppViewer1->priorPage();
}

void TF_Preview::SpeedButton5Click()
{
    ppViewer1->nextPage();
}

void TF_Preview::SpeedButton6Click()
{
    ppViewer1->lastPage();
}

void TF_Preview::NumEdit1Exit()
{
    // Runs on leaving the field and on Enter. The conversion comes first, so a fraction throws
    // before the viewer is asked to move and the current page stays.
    ppViewer1->gotoPage(pageNumberOf(NumEdit1->Value()));
}

void TF_Preview::NumEdit1KeyDown(int& key, Qt::KeyboardModifiers shift)
{
    QScrollBar* vertical = ppViewer1->verticalScrollBar();
    QScrollBar* horizontal = ppViewer1->horizontalScrollBar();
    // Qt adds KeypadModifier to keys of the numeric pad. With that bit masked out, Ctrl+End counts
    // from either block, while Ctrl+Shift+End does not.
    const bool exactlyCtrl = (shift & ~Qt::KeypadModifier) == Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        NumEdit1Exit();
        break;
    case Qt::Key_PageUp:
        // Scrolls within the page until the bar is at 0, and only then turns to the previous page.
        // From 150 with a single step of 20 the target is -50, which the scroll bar limits to its
        // minimum; if that is 0, the next press turns the page.
        if (vertical->value() != 0) {
            vertical->setValue(vertical->value() - pageIncrements * vertical->singleStep());
        } else {
            ppViewer1->priorPage();
            // Read after the page change, so that it is the bottom of the page now shown; reading
            // backwards goes on from there.
            vertical->setValue(ppViewer1->verticalBottom());
        }
        break;
    case Qt::Key_PageDown:
        // The mirror of Page Up: the next page comes only once the bar stands exactly at
        // verticalBottom, and it starts from the top.
        if (vertical->value() != ppViewer1->verticalBottom()) {
            vertical->setValue(vertical->value() + pageIncrements * vertical->singleStep());
        } else {
            ppViewer1->nextPage();
            vertical->setValue(0);
        }
        break;
    case Qt::Key_End:
        // Ctrl alone jumps to the end of the document; with no modifier or another combination the
        // key stays within the page. Home works the same way.
        if (exactlyCtrl)
            ppViewer1->lastPage();
        else
            vertical->setValue(ppViewer1->verticalBottom());
        break;
    case Qt::Key_Home:
        if (exactlyCtrl)
            ppViewer1->firstPage();
        else
            vertical->setValue(0);
        break;
    case Qt::Key_Left:
        // The scroll bar keeps its value in range, so the arrow keys need no edge test; unlike
        // Page Up and Page Down they do not turn the page.
        horizontal->setValue(horizontal->value() - horizontal->singleStep());
        break;
    case Qt::Key_Up:
        vertical->setValue(vertical->value() - vertical->singleStep());
        break;
    case Qt::Key_Right:
        horizontal->setValue(horizontal->value() + horizontal->singleStep());
        break;
    case Qt::Key_Down:
        vertical->setValue(vertical->value() + vertical->singleStep());
        break;
    default:
        break;
    }
}

void TF_Preview::ppViewer1PageChange()
{
    // Runs whichever control caused the change, so the field shows the page the viewer reports and
    // not merely the one asked for.
    NumEdit1->SetValue(ppViewer1->absolutePageNumber());
}

void TF_Preview::ppViewer1StatusChange()
{
    L_Status->setText(ppViewer1->status());
}

void TF_Preview::AdrockComboBox1Change()
{
    using Zoom = report::PageViewer::ZoomSetting;
    // The captions are translated again for the comparison, so they match only while the source
    // strings equal those in createToolBar and the language has not changed since. A text that
    // matches nothing leaves the zoom as it is.
    const QString chosen = AdrockComboBox1->currentText();
    if (chosen == tr("Largura da Página"))
        ppViewer1->setZoomSetting(Zoom::PageWidth);
    else if (chosen == tr("Página Inteira"))
        ppViewer1->setZoomSetting(Zoom::WholePage);
    else if (chosen == tr("Tamanho Normal"))
        ppViewer1->setZoomPercentage(100);
    else if (chosen == QStringLiteral("10%"))
        ppViewer1->setZoomPercentage(10);
    else if (chosen == QStringLiteral("25%"))
        ppViewer1->setZoomPercentage(25);
    else if (chosen == QStringLiteral("50%"))
        ppViewer1->setZoomPercentage(50);
    else if (chosen == QStringLiteral("75%"))
        ppViewer1->setZoomPercentage(75);
    else if (chosen == QStringLiteral("100%"))
        ppViewer1->setZoomPercentage(100);
    else if (chosen == QStringLiteral("150%"))
        ppViewer1->setZoomPercentage(150);
    // After a choice the list would keep the focus, and the arrow and paging keys would act on it;
    // back in the page field they move the viewer again.
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::B_ImprimeClick()
{
    ppViewer1->print();
}

void TF_Preview::B_SairClick()
{
    // Closing ends the modal run, after which Execute goes on to detach the viewer from its local
    // objects.
    close();
}

void TF_Preview::Imprime1Click()
{
    // click() does nothing on a disabled button, so the menu item and Ctrl+P follow the state of
    // B_Imprime.
    B_Imprime->click();
}

void TF_Preview::Irparapgina1Click()
{
    NumEdit1->setFocus(Qt::ShortcutFocusReason);
    // Also when the field had the focus already: the page typed next replaces the number.
    NumEdit1->selectAll();
}

void TF_Preview::Zoom1Click()
{
    // Leaving the page field raises its OnExit, so a page number typed there is applied before the
    // zoom is chosen.
    AdrockComboBox1->setFocus(Qt::ShortcutFocusReason);
}

void TF_Preview::Sair1Click()
{
    B_Sair->click();
}

void TF_Preview::contextMenuEvent(QContextMenuEvent* event)
{
    // popup takes screen coordinates and returns at once; the chosen item arrives later through
    // its triggered signal.
    PopupMenu1->popup(event->globalPos());
}
