/*
 * Turns an exception into what the user sees, along one of two paths that Translate picks by a
 * marker in the exception's text. With the marker, a server block records the inconsistencies, a
 * list window shows them if there are rows, and a second block clears them. Without it, the server
 * is asked for its wording of the message, and this window runs modally with that wording while
 * the raw text is kept for the clipboard. The flag m_showing ties the calls together: an error
 * that arrives during the modal run goes to a message box instead.
 */
#include "errors/U_Erro.h"

#include "db/query.h"
#include "forms/U_ProcessarContabilizacaoInconsistencia.h"
#include "ui/application_errors.h"
#include "ui/message_box.h"
#include "ui/modal_seam.h"
#include "ui/tool_bar.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QStyle>
#include <QToolButton>

#include <memory>

QPointer<TF_Erro> F_Erro;

namespace {

// Searched for anywhere in the message and with case respected, so only this exact spelling
// selects the accounting path.
const QString accountingMarker = QStringLiteral("CTB_ONLINE");

// Runs a block of the server's on a statement of its own, released right afterwards.
void runBlock(const QStringList& lines)
{
    db::Query block;
    block.setDatabaseName(QStringLiteral("Data_Base"));
    // The lines are joined with nothing between them, so each must bring its own separation:
    // "BEGIN" is followed by a line that starts with two spaces, and "END;" comes after a
    // semicolon.
    block.setSQL({ lines.join(QString()) });
    block.ExecSQL();
}

// The window's face: white, framed, with a navy band where the icon and the message sit.
QPixmap background(const QSize& size)
{
    QPixmap picture(size);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    // The pale band covers the leftmost 150 pixels and the navy pen draws only the frame; the icon
    // at x 164 and the text at x 159 start to the right of the band.
    painter.fillRect(QRect(0, 0, 150, size.height()), QColor(0xe8, 0xec, 0xf4));
    painter.setPen(ui::navy);
    // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's width and
    // height, so the rectangle is shrunk by one to keep the right and bottom edges inside the
    // picture.
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    return picture;
}

// Releases a window once the events pending for it have been handled.
struct DeleteLater {
    // As the deleter of a unique_ptr this also runs when an exception leaves the scope, and it is
    // not called for a null pointer.
    void operator()(QObject* object) const { object->deleteLater(); }
};

} // namespace

TF_Erro::TF_Erro(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("F_Erro"));
    setFixedSize(479, 208);
    ui::setBackgroundColour(this, Qt::white);

    // Created first so that it lies at the bottom: sibling widgets stack in the order of their
    // creation, and this label fills the window behind the button, the icon and the text.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 479, 209);
    Image1->setPixmap(background(QSize(479, 209)));

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(270, 169, 100, 25);
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->setFont(ui::boldFont(SpeedButton1, 8));
    ui::setTextColour(SpeedButton1, ui::navy);

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(164, 14, 53, 57);
    Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 49));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setWordWrapMode(QTextOption::WordWrap);
    // Replaces the editor's standard context menu: the editor only emits a signal, which is
    // connected below to open PopupMenu1.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    ui::setTextColour(Memo1, ui::navy);
    Memo1->setPlainText(QString());

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QString());
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    Fechar1 = PopupMenu1->addAction(QString());
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    // Qt tells the main Return key from the keypad's Enter, so both have to be listed.
    Fechar1->setShortcuts({ QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter) });
    Fechar1->setShortcutContext(Qt::WindowShortcut);
    // Enter closes the window wherever the focus is, not only while the menu is open.
    addAction(Fechar1);

    connect(SpeedButton1, &QToolButton::clicked, this, ui::guarded(this, &TF_Erro::SpeedButton1Click));
    connect(Fechar1, &QAction::triggered, this, ui::guarded(this, &TF_Erro::SpeedButton1Click));
    connect(Copiarinformaestcnicas1, &QAction::triggered, this,
        ui::guarded(this, &TF_Erro::Copiarinformaestcnicas1Click));
    // The signal gives the position in Memo1's coordinates, while popup expects screen
    // coordinates.
    connect(Memo1, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& at) { PopupMenu1->popup(Memo1->mapToGlobal(at)); });

    // Has to come after the button and both actions exist, since it sets their texts without
    // checking the pointers.
    retranslateUi();
}

TF_Erro::~TF_Erro() = default;

// The two paths differ when they fail: an exception on the accounting path leaves this method,
// while a std::exception from the translation query is absorbed in translatedText.
void TF_Erro::Translate(const std::exception& error)
{
    const QString message = QString::fromUtf8(error.what());
    if (message.contains(accountingMarker)) {
        recordAccountingInconsistencies();
        return;
    }
    showMessage(message);
}

void TF_Erro::recordAccountingInconsistencies()
{
    // Runs before the try block, so when the recording itself fails nothing is cleared and the
    // exception goes straight to the caller.
    runBlock({ QStringLiteral("BEGIN"),
        QStringLiteral("  KELVO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;"),
        QStringLiteral("END;") });
    // Shared by the two ways out below, so the recorded rows are cleared whether the list was
    // shown, was empty or failed.
    auto clear = [] {
        runBlock({ QStringLiteral("BEGIN"),
            QStringLiteral("  KELVO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;"),
            QStringLiteral("  DELETE KELVO_FIS.INCONSISTENCIA_CONTABILIZACAO;"), QStringLiteral("END;") });
    };
    try {
        std::unique_ptr<TF_ProcessarContabilizacaoInconsistencia, DeleteLater> window(
            new TF_ProcessarContabilizacaoInconsistencia);
        F_ProcessarContabilizacaoInconsistencia = window.get();
        // The window's constructor has already opened this query; closing and opening it runs the
        // select again, so the test for rows works on a fresh result.
        window->Q_Inconsistencia->Close();
        window->Q_Inconsistencia->Open();
        if (!window->Q_Inconsistencia->IsEmpty())
            ui::ModalSeam::exec(*window);
    } catch (...) {
        // Clears before passing the failure on; the caller gets the original exception unless the
        // clearing throws one of its own.
        clear();
        throw;
    }
    clear();
}

void TF_Erro::showMessage(const QString& message)
{
    QString text = translatedText(message);
    // The pairs must go first: "a\r\nb" becomes "a\nb", whereas replacing single carriage returns
    // first would give "a\n\nb", with an empty line between.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    // The window is on screen already: the new error gets a message box of its own rather than
    // a second modal run of the same window.
    if (m_showing) {
        ui::MessageBox::error(this, windowTitle(), text);
        return;
    }
    // Set only after the check above, so that the raw message always belongs to the text in Memo1
    // and copying never mixes two errors.
    sMensagemTecnica = message;
    Memo1->setPlainText(text);
    m_showing = true;
    // Resets the flag when the modal run ends by an exception too; if it stayed set, each later
    // error would go to the message box.
    const auto showing = qScopeGuard([this] { m_showing = false; });
    ui::ModalSeam::exec(*this);
}

QString TF_Erro::translatedText(const QString& message)
{
    try {
        db::Query translation;
        translation.setDatabaseName(QStringLiteral("Data_Base"));
        translation.setSQL({ QStringLiteral("select kelvo.pkg_erro.mensagem_erro(:1) mensagem from dual") });
        // Bound as a parameter, so quotes in the message need no escaping and cannot break the
        // statement.
        translation.ParamByName(u"1").setAsString(message);
        translation.Open();
        return translation.FieldByName(u"mensagem").AsString();
    } catch (const std::exception&) {
        // The server cannot be asked (the database may be out of reach): the user still learns
        // what went wrong, in the raw words.
        return message;
    }
}

void TF_Erro::SpeedButton1Click()
{
    // Ends the modal run started in showMessage; the window is only hidden and can be run again
    // for the next error.
    done(QDialog::Accepted);
}

void TF_Erro::Copiarinformaestcnicas1Click()
{
    // Gives the shown text Windows line ends again, as showMessage had reduced them to "\n". With
    // "A\nB" shown and "X" raw, the clipboard holds the first heading, A, B, an empty line, the
    // second heading and X, each ended by "\r\n".
    const QStringList items { QStringLiteral("****** Mensagem Exibida ******"),
        Memo1->toPlainText().split(u'\n').join(QStringLiteral("\r\n")), QString(),
        QStringLiteral("****** Mensagem Técnica ******"), sMensagemTecnica };
    QString text;
    for (const QString& item : items)
        text += item + QStringLiteral("\r\n");
    QApplication::clipboard()->setText(text);
}

void TF_Erro::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void TF_Erro::retranslateUi()
{
    // Only the fixed texts are renewed; an error text already in Memo1 stays in the words it was
    // fetched in.
    setWindowTitle(tr("Mensagem"));
    SpeedButton1->setText(tr("&OK"));
    Copiarinformaestcnicas1->setText(tr("Copiar informações técnicas"));
    Fechar1->setText(tr("Fechar"));
}
