#pragma once

#include "forms/C_Global_Form5.h"

class QAction;
class QMenu;
class QToolButton;

// A single-record window: a "&Sair" button, Esc to close (PopupMenu3's Sair1), and Enter moving
// to the next field. Sizeable.
class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
    Q_DISABLE_COPY(TF_Single_Form5)

public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);
    ~TF_Single_Form5() override;

    QToolButton* B_Sair = nullptr;
    QMenu* PopupMenu3 = nullptr;
    QAction* Sair1 = nullptr;

    void B_SairClick();
    void Sair1Click();

protected:
    // Runs at the end of this class's constructor; a derived window does its own creation in its
    // constructor, after this.
    void FormCreate();
    // Each time the window is shown. A derived window's override calls this first.
    virtual void FormShow();
    // Runs in this class's destructor, after a derived window's destructor has done its part.
    void FormDestroy();
    // Sees each character typed in the window before the focused control does (key preview);
    // setting KEY to 0 swallows it. A derived window's override calls this first.
    virtual void FormKeyPress(QChar& key);

    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void retranslateUi();
};
