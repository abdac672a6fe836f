#pragma once

#include <QDialog>
#include <QVBoxLayout>

#include <memory>

class QFrame;

namespace ui {
struct ToolBarStrip;
}

// The bare layout of the module's auxiliary windows: a white toolbar strip at the top, with
// room below it for the window's own controls. A fixed border: the window keeps the size it has
// when first shown. Esc does not close it.
class TF_Global_Form5 : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY(TF_Global_Form5)

public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);
    ~TF_Global_Form5() override;

    // The window's components; the window owns them through Qt's parent chain.
    QFrame* Panel_ToolBar = nullptr;
    QFrame* Panel_TopToolBar = nullptr;
    QFrame* ToolBar1 = nullptr;
    QFrame* Panel_Separator_1 = nullptr;
    QFrame* Bevel_Panel = nullptr;

protected:
    // Puts CONTROL after the last control of ToolBar1.
    void addToToolBar(QWidget* control);
    // The window's layout: Panel_ToolBar first, then whatever a derived window adds.
    QVBoxLayout* formLayout() const;
    // Derived windows with a sizeable border turn the fixed size off.
    void setFixedBorder(bool fixed) { m_fixedBorder = fixed; }

    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void retranslateUi();

    std::unique_ptr<ui::ToolBarStrip> m_toolBar;
    bool m_fixedBorder = true;
};
