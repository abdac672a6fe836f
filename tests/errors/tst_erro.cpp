// The error window as the module's exception handler: the message path with the server's words,
// the technical information on the clipboard, and the online accounting's inconsistencies.

#include "data/U_Datamodule_Library.h"
#include "data/siLangDispatcher.h"
#include "db/error.h"
#include "db/query.h"
#include "erp_database.h"
#include "errors/U_Erro.h"
#include "forms/U_ProcessarContabilizacaoInconsistencia.h"
#include "test_registry.h"
#include "ui/message_box.h"
#include "ui/modal_seam.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <stdexcept>

namespace {

// Runs SQL on the test's own handle and returns the first column of its first row.
QString scalar(const testsupport::ErpDatabase& database, const char* sql)
{
    // This connection is opened for one query and closed below, so the value comes from what is
    // stored in the database and not from the module's own connection.
    sqlite3* handle = database.open();
    sqlite3_stmt* statement = nullptr;
    QString value;
    // A failed prepare, a missing row and a NULL column all leave the string null. A comparison
    // with "0" then fails instead of passing by accident. The text is copied here because SQLite
    // owns the buffer only until the statement is finalized.
    if (sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    // Finalizing a null statement does nothing, so a failed prepare needs no branch. This has to
    // come before the close, which SQLite refuses while a statement is still open on the
    // connection.
    sqlite3_finalize(statement);
    sqlite3_close(handle);
    return value;
}

} // namespace

// Each test gets its own database, data module and error window, and hands exceptions straight to
// Translate(). No window waits for a user: the handler set by answerModalRuns() stands in for the
// modal run, so a test looks at a window, or acts on it, inside that callback and checks the
// outcome once Translate() has returned.
class tst_erro : public QObject {
    Q_OBJECT

private:
    // Members are destroyed in reverse order, so the window goes before the module and the module
    // before the database whose settings it was built with. cleanup() keeps the same order.
    std::unique_ptr<testsupport::ErpDatabase> m_database;
    std::unique_ptr<data::TDataModule_Library> m_dataModule;
    std::unique_ptr<TF_Erro> m_window;
    // These pointers own nothing. After a run use them only to count and compare, since the
    // inconsistency window is released soon after it closes.
    QList<QDialog*> m_modalRuns;

    // Every modal run is recorded; ANSWER, when given, acts as the user in the window.
    void answerModalRuns(std::function<void(QDialog&)> answer = {})
    {
        // The handler keeps a copy of the callback, but the callbacks capture locals of the test
        // by reference, so it must not outlive the test; cleanup() removes it. The dialog is
        // recorded before the callback runs, so m_modalRuns.size() already counts the current run
        // inside it.
        ui::ModalSeam::setHandler([this, answer](QDialog& dialog) {
            m_modalRuns.append(&dialog);
            if (answer)
                answer(dialog);
            return int(QDialog::Accepted);
        });
    }

    // The description is pasted into the SQL text as it is, so it must not contain a single quote.
    void addPendingAccountingErrors(
        int count, const QString& description = QStringLiteral("Conta inexistente"))
    {
        // The counter starts at 1 and serves as error number, key and document suffix: a count of
        // 3 gives DOC1, DOC2 and DOC3, all pending.
        for (int i = 1; i <= count; ++i) {
            m_database->exec(
                QStringLiteral("INSERT INTO \"KELVO_FIS.CONTABILIZACAO_ONLINE_ERRO\" (ID_ERRO, "
                               "CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO, PENDENTE) "
                               "VALUES (%1, 1, 46000, %1, 'NF', 'DOC%1', '%2', 1)")
                    .arg(i)
                    .arg(description));
        }
    }

    // The count stays text, so callers compare it with "0" or "1"; an empty string means that the
    // query itself failed.
    QString pendingCount() const
    {
        return scalar(
            *m_database, "SELECT COUNT(*) FROM \"KELVO_FIS.CONTABILIZACAO_ONLINE_ERRO\" WHERE PENDENTE = 1");
    }

private slots:
    void init()
    {
        m_database = std::make_unique<testsupport::ErpDatabase>();
        // FK_TRES mixes a CR LF break with a bare LF, so both kinds have to come out as one line
        // break. FK_VAZIA has a row with an empty text, which is a different case from having no
        // translation at all.
        m_database->exec(QStringLiteral(
            "INSERT INTO \"KELVO_FIS.EMPRESA\" (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico "
            "Teste');"
            "INSERT INTO \"KELVO.MENSAGEM_ERRO\" (CHAVE, MENSAGEM) VALUES ('FK_TRES', "
            "'Primeira linha' || char(13) || char(10) || 'Segunda linha' || char(10) || 'Terceira linha');"
            "INSERT INTO \"KELVO.MENSAGEM_ERRO\" (CHAVE, MENSAGEM) VALUES ('FK_UMA', 'Cadastro em uso.');"
            "INSERT INTO \"KELVO.MENSAGEM_ERRO\" (CHAVE, MENSAGEM) VALUES ('FK_VAZIA', '');"));
        m_dataModule = std::make_unique<data::TDataModule_Library>(m_database->settings());
        m_window = std::make_unique<TF_Erro>();
        m_modalRuns.clear();
    }

    void cleanup()
    {
        // The handler and the script refer to this object and to locals of the finished test, so
        // they go before anything else is torn down.
        ui::ModalSeam::setHandler({});
        ui::MessageBox::setScript({});
        m_window.reset();
        // Objects waiting for deferred deletion are destroyed here, while the module and the
        // database still exist. Ordinary event processing in a test does not reliably deliver
        // these events, hence the explicit call.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_dataModule.reset();
        m_database.reset();
    }

    void shouldShowTheServersWordsAndCopyTheTechnicalInformation_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("clipboard");
        const QString three = QStringLiteral("ORA-02292: integrity constraint (KELVO.FK_TRES) violated");
        // The memo separates lines with a bare LF, while the clipboard text uses CR LF throughout
        // and ends with one.
        QTest::newRow("three lines") << three
                                     << QStringLiteral("Primeira linha\nSegunda linha\nTerceira linha")
                                     << QStringLiteral(
                                            "****** Mensagem Exibida ******\r\nPrimeira linha\r\nSegunda "
                                            "linha\r\nTerceira linha\r\n\r\n****** Mensagem Técnica "
                                            "******\r\n")
                + three + QStringLiteral("\r\n");
        // An empty translation still counts as one: the memo stays empty instead of falling back
        // to the raw message, and the clipboard keeps an empty line under its first heading.
        const QString empty = QStringLiteral("ORA-02292: integrity constraint (KELVO.FK_VAZIA) violated");
        QTest::newRow("empty translation")
            << empty << QString()
            << QStringLiteral("****** Mensagem Exibida ******\r\n\r\n\r\n****** Mensagem Técnica ******\r\n")
                + empty + QStringLiteral("\r\n");
        // The accounting path is chosen by the marker in capitals, as in the CTB_ONLINE messages
        // further down. In lower case the error must be translated and shown like any other.
        const QString lowerCase = QStringLiteral("ORA-02292: ctb_online (KELVO.FK_UMA) violated");
        QTest::newRow("accounting marker in lower case")
            << lowerCase << QStringLiteral("Cadastro em uso.")
            << QStringLiteral(
                   "****** Mensagem Exibida ******\r\nCadastro em uso.\r\n\r\n****** Mensagem Técnica "
                   "******\r\n")
                + lowerCase + QStringLiteral("\r\n");
    }

    void shouldShowTheServersWordsAndCopyTheTechnicalInformation()
    {
        QFETCH(QString, error);
        QFETCH(QString, shown);
        QFETCH(QString, clipboard);
        QString memo;
        answerModalRuns([&](QDialog&) {
            memo = m_window->Memo1->toPlainText();
            // The user copies the technical information from the memo's menu.
            m_window->Copiarinformaestcnicas1->trigger();
        });

        m_window->Translate(db::Error(error));

        QCOMPARE(m_modalRuns.size(), 1);
        // The run must be that of the window built in init(), not of a second instance.
        QCOMPARE(m_modalRuns.first(), m_window.get());
        QCOMPARE(memo, shown);
        // The raw message is kept beside the translation, since the technical part of the
        // clipboard text needs it.
        QCOMPARE(m_window->sMensagemTecnica, error);
        QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    }

    void shouldShowEachErrorAndKeepTheLatestRawMessage()
    {
        QStringList shown;
        answerModalRuns([&](QDialog&) { shown.append(m_window->Memo1->toPlainText()); });
        // Both messages name the same constraint and differ only in their ending. They show the
        // same text, so only sMensagemTecnica can tell which error came last.
        const QString first
            = QStringLiteral("ORA-02292: integrity constraint (KELVO.FK_UMA) violated - child found");
        const QString second
            = QStringLiteral("ORA-02292: integrity constraint (KELVO.FK_UMA) violated - again");
        m_window->Translate(db::Error(first));
        m_window->Translate(db::Error(second));
        QCOMPARE(
            shown, QStringList({ QStringLiteral("Cadastro em uso."), QStringLiteral("Cadastro em uso.") }));
        QCOMPARE(m_window->sMensagemTecnica, second);
    }

    void shouldShowTheRawMessageWhenTheServerCannotTranslate()
    {
        // The translating routine fails: its table of texts is gone.
        m_database->exec(QStringLiteral("DROP TABLE \"KELVO.MENSAGEM_ERRO\""));
        QString memo;
        answerModalRuns([&](QDialog&) { memo = m_window->Memo1->toPlainText(); });
        const QString error = QStringLiteral("ORA-12541: TNS:no listener");
        // A plain standard exception is passed here, so the fallback to the raw text has to work
        // for more than db::Error.
        m_window->Translate(std::runtime_error(error.toStdString()));
        QCOMPARE(m_modalRuns.size(), 1);
        QCOMPARE(memo, error);
    }

    void shouldNotOpenTheWindowTwiceForAnErrorWhileItIsShown()
    {
        QList<ui::MessageBoxCall> boxes;
        ui::MessageBox::setScript([&](const ui::MessageBoxCall& call) {
            boxes.append(call);
            return QMessageBox::Ok;
        });
        const QString first = QStringLiteral("ORA-02292: integrity constraint (KELVO.FK_UMA) violated");
        const QString nested = QStringLiteral("ORA-02292: integrity constraint (KELVO.FK_TRES) violated");
        // The second error arrives from inside the first one's modal run. The size check limits
        // this to one nested call; without it, a window that did open again would recurse without
        // end.
        answerModalRuns([&](QDialog&) {
            if (m_modalRuns.size() == 1)
                m_window->Translate(db::Error(nested));
        });
        m_window->Translate(db::Error(first));
        QCOMPARE(m_modalRuns.size(), 1);
        QCOMPARE(boxes.size(), 1);
        // The nested error goes to a message box, already translated and with its line breaks
        // normalized.
        QCOMPARE(boxes.first().text, QStringLiteral("Primeira linha\nSegunda linha\nTerceira linha"));
        // The window still belongs to the first error: neither its raw message nor its memo may be
        // overwritten by the nested one.
        QCOMPARE(m_window->sMensagemTecnica, first);
        QCOMPARE(m_window->Memo1->toPlainText(), QStringLiteral("Cadastro em uso."));
    }

    void shouldCloseOnEnterAndOnOk_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("Enter") << true;
        QTest::newRow("OK button") << false;
    }

    void shouldCloseOnEnterAndOnOk()
    {
        QFETCH(bool, byKey);
        // The handler replaces the real modal run, so it has to show the dialog itself and wait
        // until it is exposed before sending input. A failed check in here leaves only the
        // callback, and the test goes on after Translate().
        answerModalRuns([&](QDialog& dialog) {
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            m_window->Memo1->setFocus();
            // The key is sent to the memo, which has the focus, so Enter must close the window
            // even from inside the text.
            if (byKey)
                QTest::keyClick(m_window->Memo1, Qt::Key_Return);
            else
                QTest::mouseClick(m_window->SpeedButton1, Qt::LeftButton);
            QVERIFY(dialog.isHidden());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        });
        m_window->Translate(db::Error(QStringLiteral("ORA-02292: (KELVO.FK_UMA)")));
        QCOMPARE(m_modalRuns.size(), 1);
    }

    void shouldSpeakTheModulesLanguage()
    {
        auto& dispatcher = m_dataModule->siLangDispatcher_Main();
        dispatcher.setActiveLanguage(2);
        // The new language does not reach the window at once, so the first text is polled. The
        // next one is compared directly, which relies on both changing together.
        QTRY_COMPARE(m_window->SpeedButton1->text(), QStringLiteral("&Aceptar"));
        QCOMPARE(m_window->Copiarinformaestcnicas1->text(), QStringLiteral("Copiar información técnica"));
        dispatcher.setActiveLanguage(3);
        QTRY_COMPARE(m_window->Copiarinformaestcnicas1->text(), QStringLiteral("Copy technical information"));
        dispatcher.setActiveLanguage(1);
        QTRY_COMPARE(m_window->SpeedButton1->text(), QStringLiteral("&OK"));
    }

    void shouldClearAnAccountingErrorWithoutShowingAnythingWhenNothingWasRecorded()
    {
        // The server records nothing for this failure.
        addPendingAccountingErrors(1);
        // The insert succeeds but the trigger empties the table straight after it, so the module
        // finds no inconsistency to list and meets no SQL error.
        m_database->exec(QStringLiteral(
            "CREATE TRIGGER NOTHING_RECORDED AFTER INSERT ON \"KELVO_FIS.INCONSISTENCIA_CONTABILIZACAO\" "
            "BEGIN DELETE FROM \"KELVO_FIS.INCONSISTENCIA_CONTABILIZACAO\"; END"));
        // This establishes that an error is pending, so the "0" further down proves that
        // Translate() cleared it.
        QCOMPARE(pendingCount(), QStringLiteral("1"));
        answerModalRuns();

        m_window->Translate(db::Error(QStringLiteral("ORA-20100: CTB_ONLINE - lançamento sem conta")));

        QVERIFY(m_modalRuns.isEmpty());
        QCOMPARE(pendingCount(), QStringLiteral("0"));
        // The accounting path leaves the error window alone: its raw message is not even set.
        QVERIFY(m_window->sMensagemTecnica.isEmpty());
    }

    void shouldListTheRecordedInconsistenciesAndClearThemAfterwards()
    {
        // The 300 characters exceed the 250 that the window's query returns, so the check below
        // sees the cut.
        const QString longDescription = QString(300, u'x');
        addPendingAccountingErrors(3, longDescription);
        int rows = 0;
        QString footer;
        QString firstDescription;
        answerModalRuns([&](QDialog& dialog) {
            // The cast fails for any other dialog, including the error window. What the test needs
            // is copied out here, because the window does not live long after its run.
            auto* window = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(&dialog);
            QVERIFY(window);
            QCOMPARE(window, F_ProcessarContabilizacaoInconsistencia.data());
            rows = window->cxGrid1->model()->rowCount();
            footer = window->cxGrid1DBTableView1Footer->text();
            firstDescription = window->Q_Inconsistencia->FieldByName(u"DESCRICAO").AsString();
        });

        m_window->Translate(db::Error(QStringLiteral("ORA-20100: CTB_ONLINE - lançamento sem conta")));

        QCOMPARE(m_modalRuns.size(), 1);
        QCOMPARE(rows, 3);
        QCOMPARE(footer, QStringLiteral("Total:3"));
        QCOMPARE(firstDescription.size(), 250);
        // Both sides are emptied: the pending flags of the online errors and the table that the
        // window lists from.
        QCOMPARE(pendingCount(), QStringLiteral("0"));
        QCOMPARE(scalar(*m_database, "SELECT COUNT(*) FROM \"KELVO_FIS.INCONSISTENCIA_CONTABILIZACAO\""),
            QStringLiteral("0"));
        // The window is released once its pending events have been handled.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(F_ProcessarContabilizacaoInconsistencia.isNull());
    }

    void shouldClearTheInconsistenciesWhenShowingThemFails()
    {
        addPendingAccountingErrors(2);
        // The exception is thrown in the middle of the modal run. It must reach the caller of
        // Translate(), yet the pending errors have to be cleared and the window released on that
        // path too.
        answerModalRuns([](QDialog&) { throw db::Error(QStringLiteral("falha ao exibir")); });
        QVERIFY_THROWS_EXCEPTION(
            db::Error, m_window->Translate(db::Error(QStringLiteral("ORA-20100: CTB_ONLINE - sem conta"))));
        QCOMPARE(pendingCount(), QStringLiteral("0"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(F_ProcessarContabilizacaoInconsistencia.isNull());
    }
};

MP_TEST(tst_erro)
#include "tst_erro.moc"
