// materia-prima as the host ERP program, run in this process so that the window it opens can be
// read as the user sees it.

#include "app/report_command.h"
#include "erp_database.h"
#include "host_run.h"
#include "test_registry.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Each row starts from a new database and no settings file, then checks that the window and the
// report agree on the company. The report runs through its command and writes JSON, so its
// parameter can be read back.
class TestHost : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_database = std::make_unique<testsupport::ErpDatabase>();
        m_database->exec(u"INSERT INTO \"KELVO_FIS.EMPRESA\" (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES "
                         "(1, 'Matriz'), (2, 'Filial Sul'), (3, 'Filial Norte');"_s);
        // Values inherited from the shell that started the tests would be visible to code in this
        // process, so they are dropped for each row.
        for (const char* name : { "MATERIA_PRIMA_SERVER_NAME", "MATERIA_PRIMA_USER_NAME",
                 "MATERIA_PRIMA_PASSWORD", "MATERIA_PRIMA_ROLE_PASSWORD", "MATERIA_PRIMA_DEFAULT_COMPANY" })
            qunsetenv(name);
        qputenv("MATERIA_PRIMA_SETTINGS", m_folder.filePath(u"settings.ini"_s).toLocal8Bit());
        qputenv("MATERIA_PRIMA_MODULE", qgetenv("MP_MODULE_FILE"));
        // The folder lasts as long as the test object, so the file left by the previous row has to
        // go.
        QFile::remove(m_folder.filePath(u"settings.ini"_s));
        db::DeploymentSettings::useDatabase(m_database->file(), m_database->settings().login);
    }

    void cleanup() { m_database.reset(); }

    void shouldOpenTheWindowAndTheReportOnTheDefaultCompany_data()
    {
        QTest::addColumn<QString>("defaultCompany"); // empty: no such setting
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("code");
        // Traced: "3" must show "(03) - Filial Norte" in the window and put 3 in the report's
        // parameters.
        QTest::newRow("company of the settings") << u"3"_s << u"(03) - Filial Norte"_s << 3.0;
        QTest::newRow("every company") << u"0"_s << u"< Todas >"_s << 0.0;
        QTest::newRow("no company in the settings: the first") << QString() << u"(01) - Matriz"_s << 1.0;
    }

    void shouldOpenTheWindowAndTheReportOnTheDefaultCompany()
    {
        QFETCH(QString, defaultCompany);
        QFETCH(QString, shown);
        QFETCH(double, code);
        {
            // QSettings writes its changes at the latest when destroyed, so this block ends before
            // the window reads the file.
            QSettings settings(m_folder.filePath(u"settings.ini"_s), QSettings::IniFormat);
            if (defaultCompany.isEmpty())
                settings.remove(u"Connection/DefaultCompany"_s);
            else
                settings.setValue(u"Connection/DefaultCompany"_s, defaultCompany);
        }

        QCOMPARE(testsupport::companyTheWindowOpensOn(), shown);

        const QString json = m_folder.filePath(u"analitico.json"_s);
        QCOMPARE(testsupport::runCommand(&app::runReportCommand,
                     { u"--db"_s, m_database->file(), u"--style"_s, u"analitico"_s, u"--from"_s,
                         u"01/01/2026"_s, u"--to"_s, u"31/01/2026"_s, u"--out"_s, json }),
            int(app::Success));
        QFile file(json);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject parameters
            = QJsonDocument::fromJson(file.readAll()).object().value(u"parameters").toObject();
        // A missing or non-numeric parameter reads as -1, which no row expects, so it cannot pass
        // for the 0 of every company.
        QCOMPARE(parameters.value(u"CODIGO_EMPRESA").toDouble(-1), code);
    }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<testsupport::ErpDatabase> m_database;
};

MP_TEST(TestHost)
#include "tst_host.moc"
