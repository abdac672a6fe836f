/*
 * Builds the frame that the lookup dialogs share: a tool bar, a grid bound to Query through
 * DataSource1, and a menu. A derived dialog adds its search area between bar and grid, calls
 * runModal and reads the chosen row with columnValue. The buttons, the menu and a double click end
 * in B_OKClick or B_CancelaClick, whose result runModal compares with mrOk. Showing the dialog
 * styles the grid, fits the columns and then calls the derived FormShow; a reset of the rows fits
 * them again, and a resize adjusts just the last visible one.
 */
#include "lookup/lookup_dialog.h"

#include "data/U_Datamodule_Library.h"
#include "data/cxStyleRepository.h"
#include "db/data_source.h"
#include "db/query.h"
#include "ui/application_errors.h"
#include "ui/data_grid.h"
#include "ui/modal_seam.h"
#include "ui/popup_menus.h"
#include "ui/tool_bar.h"

#include <QAction>
#include <QBoxLayout>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>

namespace lookup {

namespace {

QFrame* panel(QWidget* parent, const QString& name)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameStyle(QFrame::NoFrame);
    return frame;
}

} // namespace

LookupDialog::LookupDialog(
    const QString& name, QSize clientSize, const QString& searchCaption, QWidget* parent)
    : QDialog(parent)
    , m_popupMenus(new ui::PopupMenus(this))
{
    setObjectName(name);
    setWindowTitle(tr("Pesquisa "));
    setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    resize(clientSize);

    createToolBar();

    Query = new db::Query(this);
    Query->setObjectName(QStringLiteral("Query"));
    Query->setDatabaseName(QStringLiteral("Data_Base"));
    DataSource1 = new db::DataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->setReadOnly(true);
    DataSource1->setDataSet(Query);
    DBGrid1 = new ui::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DataSource1);
    // The grid's titles take their default width again whenever the rows are replaced.
    connect(DataSource1, &QAbstractItemModel::modelReset, this, &LookupDialog::fitColumns);
    // The filter sits on the viewport, since its width is what the columns must fill; it also
    // changes when a scroll bar appears.
    DBGrid1->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel_ToolBar);
    layout->addWidget(DBGrid1, 1);

    // Only built here; a derived dialog attaches it, as TF_PesquisaGlobal does to the grid.
    createPopupMenu(searchCaption);

    using ui::guarded;
    connect(B_OK, &QToolButton::clicked, this, guarded(this, &LookupDialog::B_OKClick));
    connect(B_Cancela, &QToolButton::clicked, this, guarded(this, &LookupDialog::B_CancelaClick));
    connect(DBGrid1, &ui::DataGrid::dblClick, this, guarded(this, &LookupDialog::DBGrid1DblClick));
    connect(OK1, &QAction::triggered, this, guarded(this, &LookupDialog::OK1Click));
    connect(Cancela1, &QAction::triggered, this, guarded(this, &LookupDialog::Cancela1Click));
}

LookupDialog::~LookupDialog()
{
    // The dataset goes with the dialog's children, once the dialog is only a QWidget: the reset
    // its data source then signals must not reach this dialog's slots.
    disconnect(DataSource1, nullptr, this, nullptr);
}

void LookupDialog::createToolBar()
{
    Panel_ToolBar = panel(this, QStringLiteral("Panel_ToolBar"));
    Panel_ToolBar->setFixedHeight(37);
    ui::setBackgroundColour(Panel_ToolBar, Qt::white);
    Panel_TopToolBar = panel(Panel_ToolBar, QStringLiteral("Panel_TopToolBar"));
    Panel_TopToolBar->setFixedHeight(5);
    ToolBar1 = panel(Panel_ToolBar, QStringLiteral("ToolBar1"));
    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameStyle(QFrame::HLine | QFrame::Sunken);

    auto* toolBarLayout = new QHBoxLayout(ToolBar1);
    toolBarLayout->setContentsMargins(2, 0, 2, 0);
    toolBarLayout->setSpacing(0);
    // This stretch stays the last item: widgets are inserted at count() - 1, just before it, so
    // they line up from the left in the order they are added.
    toolBarLayout->addStretch();
    B_OK = addToolBarButton(QStringLiteral("B_OK"), tr("&OK"), QSize(76, 26));
    B_Cancela = addToolBarButton(QStringLiteral("B_Cancela"), tr("&Cancela"), QSize(76, 26));
    ToolButton1 = new QFrame(ToolBar1);
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton1->setFixedWidth(8);
    toolBarLayout->insertWidget(toolBarLayout->count() - 1, ToolButton1);
    B_Tabela = addToolBarButton(QStringLiteral("B_Tabela"), tr("&Tabela"), QSize(76, 26));
    B_Tabela->setVisible(false);

    auto* layout = new QVBoxLayout(Panel_ToolBar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel_TopToolBar);
    layout->addWidget(ToolBar1, 1);
    layout->addWidget(Bevel_Panel);
}

QToolButton* LookupDialog::addToolBarButton(const QString& name, const QString& caption, QSize size)
{
    auto* button = new QToolButton(ToolBar1);
    button->setObjectName(name);
    button->setText(caption);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(size);
    button->setFont(ui::boldFont(button, button->font().pointSize()));
    ui::setTextColour(button, ui::navy);
    // The cast relies on createToolBar having given ToolBar1 its QHBoxLayout. With only the
    // stretch there the index is 0, with one button it is 1.
    auto* layout = static_cast<QHBoxLayout*>(ToolBar1->layout());
    layout->insertWidget(layout->count() - 1, button);
    return button;
}

QToolButton* LookupDialog::newSearchButton(QWidget* area)
{
    auto* button = new QToolButton(area);
    button->setObjectName(QStringLiteral("B_Pesquisa"));
    button->setText(tr("&Pesquisar"));
    button->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(81, 21);
    return button;
}

void LookupDialog::createPopupMenu(const QString& searchCaption)
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const auto item = [this](const QString& name, const QString& caption, QKeyCombination shortcut) {
        auto* action = PopupMenu1->addAction(caption);
        action->setObjectName(name);
        action->setShortcut(shortcut);
        return action;
    };
    Pesquisar1 = item(QStringLiteral("Pesquisar1"), searchCaption, Qt::Key_F3);
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N1"));
    OK1 = item(QStringLiteral("OK1"), tr("OK"), Qt::Key_Return);
    Cancela1 = item(QStringLiteral("Cancela1"), tr("Cancela"), Qt::Key_Escape);
}

void LookupDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

// Pesquisar1 is left to the derived dialogs, because its caption came in as a constructor
// argument.
void LookupDialog::retranslateUi()
{
    setWindowTitle(tr("Pesquisa "));
    B_OK->setText(tr("&OK"));
    B_Cancela->setText(tr("&Cancela"));
    B_Tabela->setText(tr("&Tabela"));
    OK1->setText(tr("OK"));
    Cancela1->setText(tr("Cancela"));
}

void LookupDialog::setSearchArea(QWidget* area)
{
    // Index 0 is the tool bar and the grid follows, so 1 puts the area between them.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, area);
}

void LookupDialog::fitColumns()
{
    DBGrid1->resizeColumnsToContents();
    // The natural widths are kept by logical column before the last one is widened; read later,
    // they would include the widening and the column could not shrink back.
    m_contentWidths.clear();
    for (int column = 0; column < DBGrid1->horizontalHeader()->count(); ++column)
        m_contentWidths << DBGrid1->columnWidth(column);
    fillGridWidth();
}

void LookupDialog::fillGridWidth()
{
    const QHeaderView* titles = DBGrid1->horizontalHeader();
    int last = -1;
    // Titles may have been moved or hidden, so the last column is the rightmost visible one, found
    // by visual position.
    for (int visual = titles->count() - 1; visual >= 0 && last < 0; --visual) {
        if (!titles->isSectionHidden(titles->logicalIndex(visual)))
            last = titles->logicalIndex(visual);
    }
    // Nothing to do when all columns are hidden or the column was not there at the last fit.
    if (last < 0 || last >= m_contentWidths.size())
        return;
    // length() leaves out hidden sections. With widths 100, 80 and 60 in a viewport of 400, the
    // others take 180 and the last gets 220; in one of 200 it would get 20, so it keeps its 60 and
    // the grid scrolls.
    const int others = titles->length() - titles->sectionSize(last);
    DBGrid1->setColumnWidth(last, std::max(m_contentWidths.at(last), DBGrid1->viewport()->width() - others));
}

bool LookupDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBGrid1->viewport() && event->type() == QEvent::Resize)
        fillGridWidth();
    return QDialog::eventFilter(watched, event);
}

bool LookupDialog::runModal()
{
    // A reused dialog may still hold mrOk from its last run.
    setResult(0);
    return ui::ModalSeam::exec(*this) == mrOk;
}

QVariant LookupDialog::columnValue(int column) const
{
    // Columns count from 1 for callers and from 0 in Query; the value is that of the current row,
    // so Query must still be open.
    return Query->Fields(column - 1).Value();
}

void LookupDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, as when a minimised window is restored;
    // FormShow must not then run again and reset the search.
    if (event->spontaneous())
        return;
    if (m_centred) {
        if (const QScreen* screen = this->screen())
            move(screen->availableGeometry().center() - rect().center());
    }
    // The data module comes after the dialogs in the load order: its styles are taken when shown.
    if (DataModule_Library)
        DataModule_Library->Main_StyleRepository().apply(QStringLiteral("Default"), *DBGrid1);
    fitColumns();
    ui::guard([this] { FormShow(); });
}

void LookupDialog::keyPressEvent(QKeyEvent* event)
{
    // QDialog's own handling is skipped, where Escape would reject and Enter click the default
    // button; here those keys belong to Cancela1 and OK1.
    event->ignore();
}

void LookupDialog::B_OKClick()
{
    // The row is not read here: it stays current in Query, and the opener reads it after runModal.
    done(mrOk);
}

void LookupDialog::B_CancelaClick()
{
    done(mrCancel);
}

void LookupDialog::DBGrid1DblClick()
{
    B_OKClick();
}

void LookupDialog::OK1Click()
{
    B_OKClick();
}

void LookupDialog::Cancela1Click()
{
    B_CancelaClick();
}

} // namespace lookup
