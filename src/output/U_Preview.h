#pragma once

#include <QDialog>
#include <QPointer>

#include <functional>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QToolButton;
class TNumEdit;

namespace report {
class Document;
class PageViewer;
class Report;
} // namespace report

// The report preview: a maximised modal window that shows a generated report page by page, with
// a toolbar to print and close, a paging group with a page field, a zoom list and a status strip.
// The page display is the engine's page viewer; this window wires it to its controls and keys.
class TF_Preview : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY(TF_Preview)

public:
    explicit TF_Preview(QWidget* parent = nullptr);
    ~TF_Preview() override;

    // Shows DOCUMENT modally and returns when the user closes the window. PRINT_TO_DEVICES, when
    // given, generates the report again into DOCUMENT; it runs each time the window is shown.
    // The window owns neither.
    void Execute(report::Document& document, std::function<void()> printToDevices = {});
    // Shows REPORT, prepared by the caller (its data open), generated for the screen when the
    // window is shown; the pages appear while the rest are laid out. The thumbnails column shows
    // when the design asks for it.
    void Execute(report::Report& report);

    // Handlers, bound when the window is created.
    void FormShow();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void NumEdit1Exit();
    // Pages and scrolls the viewer; the field goes on to handle the key as well.
    void NumEdit1KeyDown(int& key, Qt::KeyboardModifiers shift);
    void ppViewer1PageChange();
    void ppViewer1StatusChange();
    void AdrockComboBox1Change();
    void B_ImprimeClick();
    void B_SairClick();
    void Imprime1Click();
    void Irparapgina1Click();
    void Zoom1Click();
    void Sair1Click();

    // The window's components; the window owns them through Qt's parent chain.
    QFrame* ToolBar1 = nullptr;
    QToolButton* B_Sair = nullptr;
    QToolButton* B_Imprime = nullptr;
    QFrame* ToolButton7 = nullptr;
    QFrame* Panel4 = nullptr;
    QFrame* Panel2 = nullptr;
    QLabel* Label2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    TNumEdit* NumEdit1 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    QFrame* Panel3 = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* AdrockComboBox1 = nullptr;
    report::PageViewer* ppViewer1 = nullptr;
    QFrame* Panel1 = nullptr;
    QLabel* L_Status = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Imprime1 = nullptr;
    QAction* Irparapgina1 = nullptr;
    QAction* Zoom1 = nullptr;
    QAction* Sair1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void createToolBar();
    void createPopupMenu();
    void bindHandlers();
};

// The preview window being shown, while it is; empty otherwise.
extern QPointer<TF_Preview> F_Preview;
