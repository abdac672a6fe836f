#pragma once

#include <QDialog>
#include <QPointer>

#include <exception>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;

// The module's error window and its exception handler. An error of the server's online
// accounting has its inconsistencies recorded, listed and cleared; any other error is shown in
// the user's words that the server gives for it, with the raw message kept for copying.
class TF_Erro : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY(TF_Erro)

public:
    explicit TF_Erro(QWidget* parent = nullptr);
    ~TF_Erro() override;

    QLabel* Image1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QLabel* Image2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Copiarinformaestcnicas1 = nullptr;
    QAction* Fechar1 = nullptr;
    // The raw message of the last error shown.
    QString sMensagemTecnica;

    // The application's exception handler; returns when the error has been dealt with.
    void Translate(const std::exception& error);
    void SpeedButton1Click();
    // Puts the message shown and the raw message on the clipboard.
    void Copiarinformaestcnicas1Click();

protected:
    void changeEvent(QEvent* event) override;

private:
    void recordAccountingInconsistencies();
    void showMessage(const QString& message);
    // The server's words for MESSAGE; MESSAGE itself when the server cannot be asked.
    QString translatedText(const QString& message);
    void retranslateUi();

    bool m_showing = false;
};

// The module's one error window, from load to LibExit.
extern QPointer<TF_Erro> F_Erro;
