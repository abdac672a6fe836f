#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QVBoxLayout>

#include <functional>
#include <memory>

class QFrame;
class QPrintDialog;
class QToolButton;

namespace db {
class Query;
}
namespace output {
class PrintFormExports;
class XlsWorkbook;
} // namespace output
namespace report {
class Report;
}
namespace ui {
struct ToolBarStrip;
}

// The frame of the report windows: the toolbar ("&Visualiza", "&Imprime", "&Sair"), Enter as
// Tab, a guard around the preview and print clicks, the preview of a report and the printer
// set-up. Its texts follow the module's language.
//
// The guard: a derived window overrides B_VisualizaClick and B_ImprimeClick (or forwards one to
// the other and tells the buttons apart by the sender). Each click first takes the focus from the
// focused field, so that its exit processing runs before the report reads the field; a click
// while one is still being handled is dropped.
class TF_Print_Form5 : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY(TF_Print_Form5)

public:
    // A toolbar button's click handler; SENDER is the button that was clicked.
    using ClickHandler = std::function<void(QObject* sender)>;

    explicit TF_Print_Form5(QWidget* parent = nullptr);
    ~TF_Print_Form5() override;

    // Handlers of the toolbar. The frame's own B_VisualizaClick and B_ImprimeClick do nothing.
    virtual void B_VisualizaClick(QObject* sender);
    virtual void B_ImprimeClick(QObject* sender);
    void B_SairClick(QObject* sender);
    // Printer set-up: runs PrintDialog1; its result is not used.
    void B_ConfiguraClick(QObject* sender);
    void ToolButton6Click(QObject* sender);

    // Shows REPORT, prepared by the caller, in a preview window (F_Preview while it is shown) and
    // returns when the user closes it. The window is released also when the run fails.
    void Preview(QObject* sender, report::Report& report);

    // Export operations for report windows (output::PrintFormExports), their messages shown over
    // this window. exportar_relatorio opens the export window (F_RelatorioExportar) modally for
    // Q_Registro and ppRelatorio and releases it when the user closes it.
    void exportar_relatorio(db::Query& Q_Registro, report::Report& ppRelatorio, qint32 NumeroTotalColunas);
    void exportar_excel2(db::Query& Q_Registro, const QString& caminho);
    void exportar_pdf(report::Report& ppRelatorio, const QString& caminho);
    void exportar_excel(db::Query& Q_Registro, const QString& caminho, qint32 NumeroTotalColunas);
    // The spreadsheet writer of exportar_excel2, which keeps its workbook between exports.
    output::XlsWorkbook& XLS();

    // The window's components; the window owns them through Qt's parent chain.
    QFrame* Panel_ToolBar = nullptr;
    QFrame* Panel_TopToolBar = nullptr;
    QFrame* ToolBar1 = nullptr;
    QFrame* Bevel_Panel = nullptr;
    QToolButton* B_Visualiza = nullptr;
    QToolButton* B_Imprime = nullptr;
    QToolButton* B_Exportar = nullptr;
    QToolButton* B_Envia = nullptr;
    QToolButton* B_Sair = nullptr;
    QFrame* ToolButton1 = nullptr;
    // Offers a page range; it owns its printer.
    QPrintDialog* PrintDialog1 = nullptr;

    // For derived windows; the frame neither sets nor reads them and owns none of their objects.
    QPointer<db::Query> MainTable;
    report::Report* ppRelatorio = nullptr;
    qint32 QuantidadeColunas = 0;
    qint32 forma_exportar = 0;
    QString caminho;

protected:
    // Runs in the constructor: captures the click handlers and installs the guard around them.
    void FormCreate();
    // Each time the window is shown; does nothing. A derived window's override calls this first.
    virtual void FormShow();
    // Sees each character typed in the window before the focused control does (key preview);
    // setting KEY to 0 swallows it. A derived window's override calls this first.
    virtual void FormKeyPress(QChar& key);

    // The window's layout: Panel_ToolBar first, then whatever a derived window adds.
    QVBoxLayout* formLayout() const;

    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createToolBar();
    void retranslateUi();

    // The guard: the captured handler of each button, run one at a time.
    void VisualizaClickProtegido(QObject* sender);
    void ImprimeClickProtegido(QObject* sender);
    void runGuarded(const ClickHandler& handler, QObject* sender);

    bool BotaoClicado = false;
    ClickHandler EventoVisualizaFilho;
    ClickHandler EventoImprimeFilho;

    std::unique_ptr<ui::ToolBarStrip> m_toolBar;
    std::unique_ptr<output::PrintFormExports> m_exports;
};
