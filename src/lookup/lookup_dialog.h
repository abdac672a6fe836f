#pragma once

#include <QDialog>
#include <QPointer>
#include <QVariant>

class QAction;
class QFrame;
class QMenu;
class QToolButton;

namespace db {
class DataSource;
class Query;
} // namespace db

namespace ui {
class DataGrid;
class PopupMenus;
} // namespace ui

namespace lookup {

// What the lookup dialogs share: the form "Pesquisa ", its tool bar with "&OK", "&Cancela" and
// the hidden "&Tabela", the read-only grid over the query on "Data_Base" in the data module's
// styles, the grid's popup menu (search, OK, cancel) and the shortcut rule of popup menus.
// A derived dialog adds its search area, binds its search handler and shows itself through
// runModal().
class LookupDialog : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY(LookupDialog)

public:
    ~LookupDialog() override;

    // Handlers, bound when the dialog is created.
    virtual void FormShow() = 0;
    void B_OKClick();
    void B_CancelaClick();
    void DBGrid1DblClick();
    void OK1Click();
    void Cancela1Click();

    // 1 for the first column. The global search returns this column; the word-search dialogs
    // take theirs from Open and keep this one for callers that set it.
    int ResultField = 1;
    bool WordSearch = false;
    // Not used by the dialogs.
    QPointer<QWidget> TableForm;

    // The dialog's components; the dialog owns them through Qt's parent chain.
    QFrame* Panel_ToolBar = nullptr;
    QFrame* Panel_TopToolBar = nullptr;
    QFrame* ToolBar1 = nullptr;
    QFrame* Bevel_Panel = nullptr;
    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QFrame* ToolButton1 = nullptr;
    QToolButton* B_Tabela = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;
    db::DataSource* DataSource1 = nullptr;
    db::Query* Query = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Pesquisar1 = nullptr;
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;

protected:
    // NAME is the module-wide instance's name; SEARCH_CAPTION that of the grid menu's search item.
    LookupDialog(const QString& name, QSize clientSize, const QString& searchCaption, QWidget* parent);

    // The search area, between the tool bar and the grid.
    void setSearchArea(QWidget* area);
    // A flat speed button of the tool bar, after those it has.
    QToolButton* addToolBarButton(const QString& name, const QString& caption, QSize size);
    // The flat search button "&Pesquisar", with its picture, for a search area.
    QToolButton* newSearchButton(QWidget* area);
    // Opens the dialog centred on the screen.
    void setCentred(bool centred) { m_centred = centred; }
    // Sizes each shown column to its title and texts; the last one shown takes what the others
    // leave of the grid's width. The dialog does it whenever the query's rows are replaced.
    void fitColumns();
    // Runs the dialog modally from a fresh result: true when the user confirmed ("OK").
    bool runModal();
    // The value of the current row's column COLUMN (1 for the first).
    QVariant columnValue(int column) const;

    ui::PopupMenus& popupMenus() const { return *m_popupMenus; }

    void showEvent(QShowEvent* event) override;
    // On a change of the module's language, the dialog's texts are set again.
    void changeEvent(QEvent* event) override;
    // The texts in the current language; a derived dialog adds its own after the base's.
    virtual void retranslateUi();
    // Esc and Enter act only through the menus' shortcuts.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createToolBar();
    void createPopupMenu(const QString& searchCaption);
    void fillGridWidth();

    ui::PopupMenus* m_popupMenus = nullptr;
    bool m_centred = true;
    // What each column needs for its title and texts, by logical index.
    QList<int> m_contentWidths;
};

// Shortcut of the modal result that confirms a lookup, as its callers test it.
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;

} // namespace lookup
