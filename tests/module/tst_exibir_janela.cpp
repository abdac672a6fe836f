/*
 * Calls the function that opens the report window under pinned clocks and checks whether a window,
 * a warning or an exception comes out. Before each test the fixture builds a database, a data
 * module on its settings and a module application with no slots or units, then installs callbacks
 * that record message boxes and modal runs in its fields. The tests set the two clocks, make the
 * call and read those records. Teardown drops the callbacks first, then the application, which
 * owns the non-modal windows, and the database last.
 */
#include "data/U_Datamodule_Library.h"
#include "data/siLangDispatcher.h"
#include "module/ExibirJanela.h"
#include "module/module_application.h"
#include "module/unit_sections.h"
#include "reports/materia_prima/U_RReportingMateriaPrima.h"
#include "ui/message_box.h"
#include "ui/modal_seam.h"

#include "erp_database.h"
#include "test_registry.h"

#include <QDialog>
#include <QPointer>
#include <QTest>

// Opening the report window: the clock check before a modal window, and the windows' lifetimes.
class TestExibirJanela : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // A window that shows reads its lists and bands from the database.
        m_database = std::make_unique<testsupport::ErpDatabase>();
        m_dataModule = std::make_unique<data::TDataModule_Library>(m_database->settings());
        m_application = std::make_unique<module::ModuleApplication>(
            std::vector<module::ModuleApplication::ObjectSlot> {},
            std::make_unique<module::UnitSections>(std::vector<module::UnitSections::Unit> {}));
        // Only a raw pointer is handed over; the fixture keeps ownership, so cleanup clears the
        // instance before it destroys the application.
        module::ModuleApplication::setInstance(m_application.get());
        // One test object runs all test functions and data rows, so records from the previous run
        // must be emptied here.
        m_messages.clear();
        m_modalRuns.clear();
        m_serverReads = 0;
        ui::MessageBox::setScript([this](const ui::MessageBoxCall& call) {
            m_messages.append(call);
            return QMessageBox::Ok;
        });
        // Returning a result at once stands in for the dialog's own event loop, which would
        // otherwise wait for input.
        ui::ModalSeam::setHandler([this](QDialog& dialog) {
            m_modalRuns.append(dialog.windowTitle());
            return int(QDialog::Accepted);
        });
    }

    void cleanup()
    {
        // Qt Test calls cleanup even after a failed check, so pinned clocks and callbacks do not
        // reach the next test.
        module::setClocks(std::nullopt);
        ui::ModalSeam::setHandler({});
        ui::MessageBox::setScript({});
        module::ModuleApplication::setInstance(nullptr);
        m_application.reset();
        m_dataModule.reset();
        m_database.reset();
    }

    void shouldOpenAModalWindowOnlyWhenTheClocksAgree_data()
    {
        QTest::addColumn<double>("serverMinusLocal");
        QTest::addColumn<bool>("opens");
        // The clocks count in days, so one second is 1/86400 and 0.125 is 3/24, three hours. Both
        // 46000.5 and 0.125 are exact in binary, so the limit rows differ by exactly 0.125 and
        // show that the limit itself still opens the window.
        const double second = 1.0 / 86400;
        QTest::newRow("same time") << 0.0 << true;
        QTest::newRow("server exactly three hours ahead") << 0.125 << true;
        QTest::newRow("server exactly three hours behind") << -0.125 << true;
        QTest::newRow("server a second more ahead") << 0.125 + second << false;
        QTest::newRow("server a second more behind") << -0.125 - second << false;
        QTest::newRow("a day apart") << 1.0 << false;
    }

    void shouldOpenAModalWindowOnlyWhenTheClocksAgree()
    {
        QFETCH(double, serverMinusLocal);
        QFETCH(bool, opens);
        pinClocks(46000.5 + serverMinusLocal, 46000.5);

        module::Ex_F_RReportingMateriaPrima(true);

        QCOMPARE(m_serverReads, 1);
        QCOMPARE(
            m_modalRuns, opens ? QStringList { QStringLiteral("Reporting Matéria-Prima") } : QStringList {});
        QCOMPARE(m_messages.size(), opens ? 0 : 1);
        if (!opens) {
            QCOMPARE(m_messages.first().text,
                QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
            QCOMPARE(m_messages.first().icon, QMessageBox::Warning);
            QCOMPARE(m_messages.first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        }
        // A modal window is destroyed in both cases.
        QVERIFY(F_RReportingMateriaPrima.isNull());
    }

    void shouldWarnInTheModulesLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("Spanish") << 2 << QStringLiteral("Aviso")
                                 << QStringLiteral(
                                        "Fecha/hora del servidor muy diferente de la del equipo local.");
        QTest::newRow("English")
            << 3 << QStringLiteral("Warning")
            << QStringLiteral("The server's date/time is very different from the local computer's.");
    }

    void shouldWarnInTheModulesLanguage()
    {
        QFETCH(int, language);
        QFETCH(QString, title);
        QFETCH(QString, text);
        m_dataModule->siLangDispatcher_Main().setActiveLanguage(language);
        pinClocks(46000.5 + 1, 46000.5);

        module::Ex_F_RReportingMateriaPrima(true);

        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages.first().title, title);
        QCOMPARE(m_messages.first().text, text);
    }

    void shouldOpenNonModalWindowsWithoutComparingTheClocks()
    {
        pinClocks(46000.5 + 2, 46000.5);

        module::Ex_F_RReportingMateriaPrima(false);
        const QPointer<TF_RReportingMateriaPrima> first = F_RReportingMateriaPrima;
        module::Ex_F_RReportingMateriaPrima(false);

        // Two calls give two readings: the server's clock is read for non-modal windows too, yet a
        // gap of two days brings no warning.
        QCOMPARE(m_serverReads, 2);
        QVERIFY(m_messages.isEmpty());
        QVERIFY(m_modalRuns.isEmpty());
        // The second call creates another window and repoints the global, so only the saved
        // pointer still reaches the first.
        QVERIFY(first && F_RReportingMateriaPrima && first != F_RReportingMateriaPrima);
        QVERIFY(first->isVisible() && F_RReportingMateriaPrima->isVisible());

        // Closing only hides; the windows live until the module is released.
        first->close();
        // A QPointer becomes null when its object is destroyed, so this shows that close() did not
        // delete the window.
        QVERIFY(first);
        m_application.reset();
        QVERIFY(!first && !F_RReportingMateriaPrima);
    }

    void shouldShowNoWindowWhenTheServerCannotBeRead_data()
    {
        QTest::addColumn<bool>("modal");
        QTest::newRow("modal") << true;
        QTest::newRow("not modal") << false;
    }

    void shouldShowNoWindowWhenTheServerCannotBeRead()
    {
        QFETCH(bool, modal);
        module::setClocks(
            module::Clocks { []() -> double { throw std::runtime_error("ORA-12541: TNS:no listener"); },
                [] { return 46000.5; } });

        // The exception passes through to the caller with either flag, since both paths read the
        // server's clock; no window may be left behind.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, module::Ex_F_RReportingMateriaPrima(modal));
        QVERIFY(m_modalRuns.isEmpty());
        QVERIFY(F_RReportingMateriaPrima.isNull());
    }

private:
    void pinClocks(double server, double local)
    {
        // The times are captured by value because the clocks are used after this function has
        // returned.
        module::setClocks(module::Clocks { [this, server] {
                                              ++m_serverReads;
                                              return server;
                                          },
            [local] { return local; } });
    }

    std::unique_ptr<testsupport::ErpDatabase> m_database;
    std::unique_ptr<data::TDataModule_Library> m_dataModule;
    std::unique_ptr<module::ModuleApplication> m_application;
    QList<ui::MessageBoxCall> m_messages;
    QStringList m_modalRuns;
    int m_serverReads = 0;
};

MP_TEST(TestExibirJanela)
#include "tst_exibir_janela.moc"
