/*
 * Runs the module's DBSync against a test database, with a second connection playing the host that
 * owns the handle. A call turns the session rows into the parameter list, sets the language,
 * adopts the host's connection, closes open datasets and installs the error window as exception
 * handler; the tests look at each of these effects and at the refusal of a wrong handle. Every
 * test gets a fresh database, host connection and data module from init(). The error handlers are
 * process-wide, so the test that sets them also clears them.
 */
#include "backend/statement.h"
#include "data/U_Datamodule_Library.h"
#include "data/siLangDispatcher.h"
#include "db/database.h"
#include "db/error.h"
#include "db/query.h"
#include "erp_database.h"
#include "erpdb/connection.h"
#include "errors/U_Erro.h"
#include "module/DBSync.h"
#include "reports/materia_prima/U_RReportingMateriaPrima.h"
#include "test_registry.h"
#include "ui/application_errors.h"
#include "ui/modal_seam.h"

#include <QEvent>
#include <QTest>

namespace {

// Counts the language-change events a window receives.
class TranslatedWindow : public QWidget {
public:
    int languageChanges = 0;

protected:
    void changeEvent(QEvent* event) override
    {
        // Only counts; the event still goes on to QWidget, which does its own handling of the
        // change.
        if (event->type() == QEvent::LanguageChange)
            ++languageChanges;
        QWidget::changeEvent(event);
    }
};

} // namespace

// The hand-over: the module works on the host's connection with the host's parameters.
class TestDBSync : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // The order matters: the host opens the database's file, and the data module is built from
        // the database's settings. The global pointer is set last, once there is a module to point
        // to.
        m_database = std::make_unique<testsupport::ErpDatabase>();
        m_host = erpdb::Connection::open(
            m_database->file(), QStringLiteral("TESTER"), QStringLiteral("fixture-password"));
        m_dataModule = std::make_unique<data::TDataModule_Library>(m_database->settings());
        DataModule_Library = m_dataModule.get();
    }

    void cleanup()
    {
        // Releases in the reverse order of init(). After a DBSync the module works on a connection
        // that m_host owns, so the module has to go before the host, and the host before the
        // database it has open.
        m_dataModule.reset();
        m_host.reset();
        m_database.reset();
    }

    void shouldTakeTheHandOverRowsAsTheParameterList_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QStringList>("parameters");
        QTest::addColumn<int>("language");

        // Without rows the list stays empty and the language falls back to 1.
        QTest::newRow("no hand-over rows") << QString() << QStringList {} << 1;
        // The prefix *BDE* is cut off and the rest becomes NAME=value. The rows are inserted with
        // N_VALUE 2 before 1, yet SERVER NAME comes first, so N_VALUE decides the order and not
        // the insertion.
        QTest::newRow("language 3 and a server name, in the order of n_value")
            << QStringLiteral("('*BDE*LANGUAGE', '3', 2), ('*BDE*SERVER NAME', 'erp', 1)")
            << QStringList { QStringLiteral("SERVER NAME=erp"), QStringLiteral("LANGUAGE=3") } << 3;
        // Both entries stay in the list, sorted to 3 (N_VALUE 4) and 2 (N_VALUE 5); the first one,
        // LANGUAGE=3, sets the language.
        QTest::newRow("the same name twice: the lower n_value counts")
            << QStringLiteral("('*BDE*LANGUAGE', '2', 5), ('*BDE*LANGUAGE', '3', 4)")
            << QStringList { QStringLiteral("LANGUAGE=3"), QStringLiteral("LANGUAGE=2") } << 3;
        // The parameter keeps its trailing blank unchanged, but the value no longer reads as a
        // number, so the language is 1 and not 3.
        QTest::newRow("a number followed by a blank") << QStringLiteral("('*BDE*LANGUAGE', '3 ', 1)")
                                                      << QStringList { QStringLiteral("LANGUAGE=3 ") } << 1;
        QTest::newRow("a word") << QStringLiteral("('*BDE*LANGUAGE', 'tres', 1)")
                                << QStringList { QStringLiteral("LANGUAGE=tres") } << 1;
    }

    void shouldTakeTheHandOverRowsAsTheParameterList()
    {
        QFETCH(QString, rows);
        QFETCH(QStringList, parameters);
        QFETCH(int, language);
        // With no rows the statement would end after VALUES, which is not valid SQL, so the insert
        // is left out.
        if (!rows.isEmpty())
            m_database->exec(
                QStringLiteral("INSERT INTO \"KELVO.KELVO_SESSION\" (NAME, C_VALUE, N_VALUE) VALUES ")
                + rows);

        module::DBSync(m_host->handle());

        QCOMPARE(m_dataModule->Database1().Params(), parameters);
        QCOMPARE(m_dataModule->siLangDispatcher_Main().ActiveLanguage(), language);
        QVERIFY(m_dataModule->Database1().handleAdopted());
        // The module must hold the very same connection pointer as the host, not a second
        // connection to the same file.
        QCOMPARE(m_dataModule->Database1().Handle()->connection, m_host->handle()->connection);
    }

    void shouldMakeTheErrorWindowTheExceptionHandler()
    {
        TF_Erro window;
        // The handler that DBSync installs is expected to show the window behind this global, so
        // it has to be set before the call.
        F_Erro = &window;
        const QString error = QStringLiteral("ORA-00942: table or view does not exist");
        // Removes a handler left from earlier, so the one that reacts below can only come from
        // DBSync.
        ui::ApplicationErrors::setHandler({});
        QStringList shown;
        // Stands in for the user: it notes which dialog is about to be shown and answers Accepted,
        // so the test does not wait on a modal window.
        ui::ModalSeam::setHandler([&](QDialog& dialog) {
            shown.append(dialog.objectName());
            return int(QDialog::Accepted);
        });

        module::DBSync(m_host->handle());
        // The guard passes the error thrown inside it to the installed handler instead of letting
        // it leave the test.
        ui::guard([&] { throw db::Error(error); });

        // The seam's handler refers to the local list of names, so it must be gone before the
        // function returns.
        ui::ModalSeam::setHandler({});
        ui::ApplicationErrors::setHandler({});
        QCOMPARE(shown, QStringList { QStringLiteral("F_Erro") });
        QCOMPARE(window.sMensagemTecnica, error);
    }

    void shouldEmptyTheListAgainWhenTheRowsWereConsumed()
    {
        m_database->exec(QStringLiteral(
            "INSERT INTO \"KELVO.KELVO_SESSION\" (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*LANGUAGE', '3', 1)"));
        module::DBSync(m_host->handle());
        QCOMPARE(m_dataModule->siLangDispatcher_Main().ActiveLanguage(), 3);

        // Nothing is deleted or inserted between the two calls, so the empty list shows that the
        // first call used up the rows. The second must replace the old values: language 3 drops
        // back to 1 instead of staying.
        module::DBSync(m_host->handle());
        QCOMPARE(m_dataModule->Database1().Params(), QStringList {});
        QCOMPARE(m_dataModule->siLangDispatcher_Main().ActiveLanguage(), 1);
    }

    void shouldSendEveryWindowALanguageChange()
    {
        TranslatedWindow window;
        window.show();
        m_database->exec(QStringLiteral(
            "INSERT INTO \"KELVO.KELVO_SESSION\" (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*LANGUAGE', '3', 1)"));
        module::DBSync(m_host->handle());
        // Polls while the event loop runs, so the event may also arrive after DBSync has returned.
        QTRY_VERIFY(window.languageChanges > 0);
    }

    void shouldRetranslateOpenWindows()
    {
        TF_RReportingMateriaPrima window;
        window.show();
        m_database->exec(QStringLiteral(
            "INSERT INTO \"KELVO.KELVO_SESSION\" (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*LANGUAGE', '3', 1)"));
        module::DBSync(m_host->handle());
        // Language 3 gives the English title. The next call finds the rows consumed, falls back to
        // language 1 and has to bring the Portuguese title back, so the window must be
        // translatable more than once.
        QTRY_COMPARE(window.windowTitle(), QStringLiteral("Raw-Material Reporting"));

        module::DBSync(m_host->handle());
        QTRY_COMPARE(window.windowTitle(), QStringLiteral("Reporting Matéria-Prima"));
    }

    void shouldCloseTheDatasetsOfAnOpenWindow()
    {
        db::Query windowQuery;
        windowQuery.setDatabaseName(QStringLiteral("Data_Base"));
        windowQuery.setSQL({ QStringLiteral("select codigo_empresa from kelvo_fis.empresa") });
        // Opened before the hand-over, so this dataset still runs on the module's own connection.
        windowQuery.Open();
        QVERIFY(windowQuery.Active());

        module::DBSync(m_host->handle());
        QVERIFY(!windowQuery.Active());
        // They reopen on the host's connection.
        windowQuery.Open();
        QVERIFY(windowQuery.Active());
    }

    void shouldLeaveTheHostsConnectionOpen()
    {
        module::DBSync(m_host->handle());
        // Destroying the module must not close the adopted connection, which it only borrows. The
        // query on m_host below would fail if it did.
        m_dataModule.reset();
        const auto statement = m_host->prepare(QStringLiteral("select count(*) from kelvo.kelvo_session"));
        statement->execute();
        QVERIFY(statement->next());
    }

    void shouldRefuseAWrongHandleWithoutChangingAnything_data()
    {
        QTest::addColumn<bool>("none");
        QTest::addColumn<QByteArray>("tag");
        QTest::addColumn<bool>("connection");
        QTest::addColumn<QString>("message");
        const QString noHandle = QStringLiteral("DBSync needs the host's open database handle.");
        const QString untagged = QStringLiteral("DBSync: the handle is no connection of a database client "
                                                "this module knows (MpConnectionHandle).");
        QTest::newRow("no handle") << true << QByteArray() << false << noHandle;
        // The connection pointer is valid here, so only the tag can be the reason for the refusal.
        // The length 8 counts the seven letters and the closing zero byte.
        QTest::newRow("an untagged handle") << false << QByteArray("sqlite3", 8) << true << untagged;
        // The reverse case: the tag is known but the connection is null, which gives the same
        // message as having no handle at all.
        QTest::newRow("a tag without a connection")
            << false << QByteArray(MP_CONNECTION_TAG_EMBEDDED, 8) << false << noHandle;
    }

    void shouldRefuseAWrongHandleWithoutChangingAnything()
    {
        QFETCH(bool, none);
        QFETCH(QByteArray, tag);
        QFETCH(bool, connection);
        QFETCH(QString, message);
        MpConnectionHandle handle {};
        // Copies no more than the tag field can hold. In the row without a tag nothing is copied
        // and the field keeps the zeros from the initialisation.
        std::memcpy(handle.tag, tag.constData(), std::min<qsizetype>(tag.size(), sizeof handle.tag));
        handle.connection = connection ? m_host->handle()->connection : nullptr;
        db::Query windowQuery;
        windowQuery.setDatabaseName(QStringLiteral("Data_Base"));
        windowQuery.setSQL({ QStringLiteral("select codigo_empresa from kelvo_fis.empresa") });
        // The open query and the saved parameter list are the evidence: both must be the same
        // after the refusal.
        windowQuery.Open();
        const QStringList before = m_dataModule->Database1().Params();

        try {
            module::DBSync(none ? nullptr : &handle);
            // QFAIL returns from the test, so the checks below the catch run only when DBSync has
            // thrown.
            QFAIL("DBSync took the handle");
        } catch (const db::Error& error) {
            QCOMPARE(error.message(), message);
        }
        // A query that is still open shows that the handle is checked before any dataset is closed
        // or the connection replaced.
        QVERIFY(windowQuery.Active());
        QCOMPARE(m_dataModule->Database1().Params(), before);
        QVERIFY(!m_dataModule->Database1().handleAdopted());
    }

    void shouldReadTheLanguageNumber_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("language");
        QTest::newRow("plain") << QStringLiteral("2") << 2;
        QTest::newRow("leading blanks") << QStringLiteral("  3") << 3;
        QTest::newRow("sign") << QStringLiteral("+3") << 3;
        // A readable number is taken as it is, without a check against the languages that exist;
        // the fallback to 1 is for text that is no whole number.
        QTest::newRow("outside 1 to 3 is kept") << QStringLiteral("7") << 7;
        // Blanks are accepted before the number but not after it: "  3" gives 3, while "3 " gives
        // 1.
        QTest::newRow("trailing blank") << QStringLiteral("3 ") << 1;
        QTest::newRow("empty") << QString() << 1;
        QTest::newRow("word") << QStringLiteral("tres") << 1;
        QTest::newRow("decimal") << QStringLiteral("3.0") << 1;
        QTest::newRow("sign alone") << QStringLiteral("-") << 1;
    }

    void shouldReadTheLanguageNumber()
    {
        QFETCH(QString, value);
        QFETCH(int, language);
        QCOMPARE(module::languageNumber(value), language);
    }

private:
    // Declared in the order of creation. Members are destroyed in reverse, so the module goes
    // before the host and the host before the database even without cleanup().
    std::unique_ptr<testsupport::ErpDatabase> m_database;
    std::unique_ptr<erpdb::Connection> m_host;
    std::unique_ptr<data::TDataModule_Library> m_dataModule;
};

MP_TEST(TestDBSync)
#include "tst_dbsync.moc"
