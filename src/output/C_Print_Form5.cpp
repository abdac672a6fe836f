/*
 * Base dialog for report windows: it builds the toolbar, keeps the view and print buttons from
 * running twice at once, and offers preview and export to derived windows. A click on either
 * button passes through ui::guard and its protected method to runGuarded, which calls the stored
 * handler and through it the virtual click method. Both buttons share BotaoClicado, so while one
 * runs the other is refused as well. Exports to a given path are left to m_exports.
 */
#include "output/C_Print_Form5.h"

#include "output/PrintFormExports.h"
#include "output/U_Preview.h"
#include "output/U_RelatorioExportar.h"
#include "ui/active_control.h"
#include "ui/application_errors.h"
#include "ui/enter_key_navigation.h"
#include "ui/key_preview.h"
#include "ui/modal_seam.h"
#include "ui/tool_bar.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QPrintDialog>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <utility>

TF_Print_Form5::TF_Print_Form5(QWidget* parent)
    : QDialog(parent)
    , m_toolBar(std::make_unique<ui::ToolBarStrip>(this))
    , m_exports(std::make_unique<output::PrintFormExports>(this))
{
    setObjectName(QStringLiteral("F_Print_Form5"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    ui::setTextColour(this, Qt::black);
    resize(481, 199);

    // The buttons must exist before the connection of B_Sair, retranslateUi and FormCreate, which
    // all use their pointers.
    createToolBar();
    PrintDialog1 = new QPrintDialog(this);
    PrintDialog1->setObjectName(QStringLiteral("PrintDialog1"));
    PrintDialog1->setOption(QAbstractPrintDialog::PrintPageRange, true);

    // B_Sair does not go through runGuarded, so closing is not refused while BotaoClicado is set.
    connect(B_Sair, &QToolButton::clicked, this, [this] { ui::guard([this] { B_SairClick(B_Sair); }); });
    new ui::KeyPreview(this, [this](QChar& key) { FormKeyPress(key); });

    retranslateUi();
    FormCreate();
}

TF_Print_Form5::~TF_Print_Form5() = default;

QVBoxLayout* TF_Print_Form5::formLayout() const
{
    return m_toolBar->windowLayout;
}

void TF_Print_Form5::createToolBar()
{
    Panel_ToolBar = m_toolBar->Panel_ToolBar;
    Panel_TopToolBar = m_toolBar->Panel_TopToolBar;
    ToolBar1 = m_toolBar->ToolBar1;
    Bevel_Panel = m_toolBar->Bevel_Panel;

    B_Visualiza
        = ui::toolBarButton(ToolBar1, QStringLiteral("B_Visualiza"), QStyle::SP_FileDialogContentsView);
    B_Imprime = ui::toolBarButton(ToolBar1, QStringLiteral("B_Imprime"), QStyle::SP_FileIcon);
    B_Exportar = ui::toolBarButton(ToolBar1, QStringLiteral("B_Exportar"), QStyle::SP_DialogSaveButton);
    B_Envia = ui::toolBarButton(ToolBar1, QStringLiteral("B_Envia"), QStyle::SP_ArrowForward);
    B_Sair = ui::toolBarButton(ToolBar1, QStringLiteral("B_Sair"), QStyle::SP_DialogCloseButton);
    ToolButton1 = ui::toolBarDivider(ToolBar1, QStringLiteral("ToolButton1"));
    // Both start hidden. This class connects no click to them, so a window that shows them has to
    // connect them itself.
    B_Exportar->setVisible(false);
    B_Envia->setVisible(false);
    for (QWidget* control : { static_cast<QWidget*>(B_Visualiza), static_cast<QWidget*>(B_Imprime),
             static_cast<QWidget*>(B_Exportar), static_cast<QWidget*>(B_Envia), static_cast<QWidget*>(B_Sair),
             static_cast<QWidget*>(ToolButton1) })
        m_toolBar->add(control);
}

void TF_Print_Form5::FormCreate()
{
    QCoreApplication::processEvents();

    // The handlers bound to the buttons now are the derived window's overrides, reached through
    // the virtual call.
    EventoVisualizaFilho = [this](QObject* sender) { B_VisualizaClick(sender); };
    EventoImprimeFilho = [this](QObject* sender) { B_ImprimeClick(sender); };

    using Guard = void (TF_Print_Form5::*)(QObject*);
    const std::pair<QToolButton*, Guard> guardedButtons[] = {
        { B_Visualiza, &TF_Print_Form5::VisualizaClickProtegido },
        { B_Imprime, &TF_Print_Form5::ImprimeClickProtegido },
    };
    // button and guarded are captured by value, because the array they come from is gone once
    // FormCreate returns.
    for (const auto& [button, guarded] : guardedButtons)
        connect(button, &QToolButton::clicked, this,
            [this, button, guarded] { ui::guard([&] { (this->*guarded)(button); }); });

    BotaoClicado = false;
}

void TF_Print_Form5::VisualizaClickProtegido(QObject* sender)
{
    runGuarded(EventoVisualizaFilho, sender);
}

void TF_Print_Form5::ImprimeClickProtegido(QObject* sender)
{
    runGuarded(EventoImprimeFilho, sender);
}

// Handles a click in three steps: leave the active field, refuse the click if another is running,
// then run the handler with the flag set. An exception while leaving the field passes out before
// the flag is touched.
void TF_Print_Form5::runGuarded(const ClickHandler& handler, QObject* sender)
{
    // The field's exit handler looks up a code typed there before the report reads it; when it
    // fails, the click goes no further.
    ui::clearActiveControl(*this);
    // A handler that lets events through may see its own button clicked again meanwhile.
    if (BotaoClicado)
        throw ui::Abort();
    BotaoClicado = true;
    // Clears the flag whether the handler returns or throws; without it one failed report would
    // leave both buttons refused from then on. It is created after the check, so a refused nested
    // click does not clear the flag of the click still running.
    const auto release = qScopeGuard([this] { BotaoClicado = false; });
    if (handler)
        handler(sender);
}

void TF_Print_Form5::FormShow() { }

void TF_Print_Form5::FormKeyPress(QChar& key)
{
    ui::navigateOnEnter(*this, key);
}

void TF_Print_Form5::B_VisualizaClick(QObject*) { }

void TF_Print_Form5::B_ImprimeClick(QObject*) { }

void TF_Print_Form5::B_SairClick(QObject*)
{
    close();
}

void TF_Print_Form5::B_ConfiguraClick(QObject*)
{
    ui::ModalSeam::exec(*PrintDialog1);
}

void TF_Print_Form5::ToolButton6Click(QObject*)
{
    close();
}

void TF_Print_Form5::Preview(QObject*, report::Report& report)
{
    // The preview is destroyed when this method returns, so it exists only for the length of
    // Execute.
    const auto preview = std::make_unique<TF_Preview>();
    F_Preview = preview.get();
    preview->Execute(report);
}

void TF_Print_Form5::exportar_relatorio(
    db::Query& Q_Registro, report::Report& ppRelatorio, qint32 NumeroTotalColunas)
{
    const auto window = std::make_unique<TF_RelatorioExportar>();
    F_RelatorioExportar = window.get();
    // The window gets the addresses of the caller's query and report, not copies, so both must
    // stay alive until the modal call ends.
    window->Q_Registro = &Q_Registro;
    window->ppRelatorio = &ppRelatorio;
    window->NumeroTotalColunas = NumeroTotalColunas;
    ui::ModalSeam::exec(*window);
}

void TF_Print_Form5::exportar_excel2(db::Query& Q_Registro, const QString& caminho)
{
    m_exports->exportar_excel2(Q_Registro, caminho);
}

void TF_Print_Form5::exportar_pdf(report::Report& ppRelatorio, const QString& caminho)
{
    m_exports->exportar_pdf(ppRelatorio, caminho);
}

void TF_Print_Form5::exportar_excel(db::Query& Q_Registro, const QString& caminho, qint32 NumeroTotalColunas)
{
    m_exports->exportar_excel(Q_Registro, caminho, NumeroTotalColunas);
}

output::XlsWorkbook& TF_Print_Form5::XLS()
{
    return m_exports->XLS;
}

void TF_Print_Form5::changeEvent(QEvent* event)
{
    // Qt sends LanguageChange when a translator is installed or removed, so an open window changes
    // its texts without being created again.
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void TF_Print_Form5::showEvent(QShowEvent* event)
{
    // A fixed border: the window keeps the size it has when first shown, a derived window's own.
    setFixedSize(size());
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimized window is restored.
    // FormShow runs only when the program shows the window, and so again after a hide and show.
    if (!event->spontaneous())
        ui::guard([this] { FormShow(); });
}

void TF_Print_Form5::keyPressEvent(QKeyEvent* event)
{
    // A dialog rejects itself on Esc; a report window closes only through "&Sair".
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TF_Print_Form5::retranslateUi()
{
    setWindowTitle(tr("Relatorio"));
    // The ampersand marks the letter that works with Alt as a shortcut. ToolButton1 is only a
    // divider and gets no text.
    const std::pair<QToolButton*, std::pair<QString, QString>> texts[] = {
        { B_Visualiza, { tr("&Visualiza"), tr("Exibir o relatório em vídeo") } },
        { B_Imprime, { tr("&Imprime"), tr("Imprimir o relatório") } },
        { B_Exportar, { tr("E&xportar"), tr("Exportar") } },
        { B_Envia, { tr("&Envia"), tr("Enviar E-mail") } },
        { B_Sair, { tr("&Sair"), tr("Fechar a janela") } },
    };
    for (const auto& [button, text] : texts) {
        button->setText(text.first);
        button->setToolTip(text.second);
    }
}
