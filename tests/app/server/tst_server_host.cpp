// The host, the report command and the band store on an ERP database on a PostgreSQL server,
// beside an embedded file filled from the same demo seed.

#include "../host_run.h"
#include "app/demo_db_command.h"
#include "app/report_command.h"
#include "data/U_Datamodule_Library.h"
#include "db/backends.h"
#include "db/deployment_settings.h"
#include "reports/materia_prima/payment_term_bands.h"
#include "server_database.h"
#include "test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

const QString bandTable = u"KELVO_PEC.PARAM_REPORTING_MATERIAPRIMA"_s;

QStringList reportArguments(const QString& database, const QString& style, const QString& out)
{
    return { u"--db"_s, database, u"--style"_s, style, u"--from"_s, u"01/01/2020"_s, u"--to"_s,
        u"31/12/2027"_s, u"--out"_s, out };
}

QJsonObject datasetsOf(const QString& json)
{
    QFile file(json);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value(u"datasets").toObject();
}

// A row's texts, and its numbers to the unit, as the key that puts the rows of both databases in
// the same order.
QString rowKey(const QJsonObject& row)
{
    QStringList parts;
    for (auto value = row.begin(); value != row.end(); ++value)
        parts << (value->isDouble() ? QString::number(std::floor(value->toDouble()))
                                    : value->toVariant().toString());
    return parts.join(u'|');
}

QList<QJsonObject> sortedRows(const QJsonArray& rows)
{
    QList<QJsonObject> sorted;
    for (const QJsonValue& row : rows)
        sorted << row.toObject();
    std::sort(sorted.begin(), sorted.end(),
        [](const QJsonObject& a, const QJsonObject& b) { return rowKey(a) < rowKey(b); });
    return sorted;
}

// The first difference between the datasets of two report files, empty when they agree. The
// server computes in decimal where the file computes in doubles, so a sum or a rounded half cent
// may differ by a cent: numbers agree within one.
QString differenceBetween(const QString& expectedJson, const QString& actualJson)
{
    const QJsonObject expected = datasetsOf(expectedJson);
    const QJsonObject actual = datasetsOf(actualJson);
    if (expected.isEmpty() || expected.keys() != actual.keys())
        return u"datasets %1 against %2"_s.arg(expected.keys().join(u','), actual.keys().join(u','));
    for (const QString& name : expected.keys()) {
        const QList<QJsonObject> want = sortedRows(expected.value(name).toArray());
        const QList<QJsonObject> got = sortedRows(actual.value(name).toArray());
        if (want.isEmpty() || want.size() != got.size())
            return u"%1: %2 rows against %3"_s.arg(name).arg(want.size()).arg(got.size());
        for (qsizetype row = 0; row < want.size(); ++row) {
            for (const QString& column : want[row].keys()) {
                const QJsonValue a = want[row].value(column);
                const QJsonValue b = got[row].value(column);
                const bool same
                    = a.isDouble() && b.isDouble() ? std::fabs(a.toDouble() - b.toDouble()) <= 0.011 : a == b;
                if (!same)
                    return u"%1 row %2 %3: %4 against %5"_s.arg(name).arg(row).arg(
                        column, a.toVariant().toString(), b.toVariant().toString());
            }
        }
    }
    return {};
}

} // namespace

class TestServerHost : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(!testsupport::serverUri().isEmpty(), "the tests' server cluster is not running");
        for (const char* name : { "MATERIA_PRIMA_SERVER_NAME", "MATERIA_PRIMA_USER_NAME",
                 "MATERIA_PRIMA_PASSWORD", "MATERIA_PRIMA_ROLE_PASSWORD", "MATERIA_PRIMA_DEFAULT_COMPANY" })
            qunsetenv(name);
        qputenv("MATERIA_PRIMA_SETTINGS", m_folder.filePath(u"settings.ini"_s).toLocal8Bit());
        qputenv("MATERIA_PRIMA_MODULE", qgetenv("MP_MODULE_FILE"));
        m_server = std::make_unique<testsupport::ServerDatabase>();
        m_file = m_folder.filePath(u"demo.db"_s);
        QCOMPARE(testsupport::runCommand(&app::runDemoDbCommand, { m_server->uri(), u"--scale"_s, u"1"_s }),
            int(app::Success));
        QCOMPARE(testsupport::runCommand(&app::runDemoDbCommand, { m_file, u"--scale"_s, u"1"_s }),
            int(app::Success));
        m_login = db::DeploymentSettings::loginFor(m_server->uri()).value_or(db::DatabaseLogin());
        QVERIFY(!m_login.userName.isEmpty());
    }

    void cleanupTestCase() { m_server.reset(); }

    void shouldOpenTheWindowOnTheServersCompanies()
    {
        db::DeploymentSettings::useDatabase(m_server->uri(), m_login);
        QSettings(m_folder.filePath(u"settings.ini"_s), QSettings::IniFormat)
            .setValue(u"Connection/DefaultCompany"_s, u"3"_s);

        QCOMPARE(testsupport::companyTheWindowOpensOn(), u"(03) - Frigorífico São João do Araguaia Ltda"_s);
    }

    void shouldWriteTheReportsOfTheEmbeddedFile_data()
    {
        QTest::addColumn<QString>("style");
        QTest::newRow("synthetic") << u"sintetico"_s;
        QTest::newRow("analytic") << u"analitico"_s;
    }

    void shouldWriteTheReportsOfTheEmbeddedFile()
    {
        QFETCH(QString, style);
        const QString fromFile = m_folder.filePath(style + u"-file.json"_s);
        const QString fromServer = m_folder.filePath(style + u"-server.json"_s);
        QCOMPARE(testsupport::runCommand(&app::runReportCommand, reportArguments(m_file, style, fromFile)),
            int(app::Success));
        QCOMPARE(testsupport::runCommand(
                     &app::runReportCommand, reportArguments(m_server->uri(), style, fromServer)),
            int(app::Success));

        QCOMPARE(differenceBetween(fromFile, fromServer), QString());
    }

    void shouldLeaveOneWholeSetWhenTwoUsersStoreTheirBandsAtOnce()
    {
        // Given the window's bands open on the server, and another user in the middle of
        // replacing them with a set of his own: his transaction holds the rows it deleted and
        // the rows it wrote
        data::TDataModule_Library dataModule(db::DeploymentSettings::loadFor(m_server->uri()));
        reports::PaymentTermBands bands(nullptr);
        bands.open();
        const QStringList ours = storedBands();
        QCOMPARE(ours.size(), 5);
        const auto other = db::openConnection(m_server->uri(), m_login.userName, m_login.password);
        other->begin();
        other->execute(u"DELETE %1"_s.arg(bandTable));
        other->execute(
            u"INSERT INTO %1 (DESCRICAO, VALOR_INICIAL, VALOR_FINAL) VALUES ('Curto', 0, 30)"_s.arg(
                bandTable));

        // When this user stores while the other's transaction is open, and the other ends it a
        // moment later
        std::thread otherUser([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            other->execute(
                u"INSERT INTO %1 (DESCRICAO, VALOR_INICIAL, VALOR_FINAL) VALUES ('Longo', 31, 9999)"_s.arg(
                    bandTable));
            other->commit();
        });
        bands.GravarParametrosPrazo();
        otherUser.join();

        // Then the table holds this user's whole set, never a mix of the two
        QCOMPARE(storedBands(), ours);
    }

    void shouldRunReportsWhileBandsAreStored()
    {
        // Given the synthetic report as one user alone gets it
        const QString alone = m_folder.filePath(u"alone.json"_s);
        QCOMPARE(testsupport::runCommand(
                     &app::runReportCommand, reportArguments(m_server->uri(), u"sintetico"_s, alone)),
            int(app::Success));

        // When two users run it while a third stores the bands again
        QList<std::shared_ptr<QProcess>> runs;
        for (int run = 0; run < 2; ++run) {
            auto process = std::make_shared<QProcess>();
            process->start(qEnvironmentVariable("MP_BINARY_DIR") + u"/bin/materia-prima"_s,
                QStringList { u"report"_s }
                    + reportArguments(
                        m_server->uri(), u"sintetico"_s, m_folder.filePath(u"run%1.json"_s.arg(run))));
            runs << process;
        }
        {
            data::TDataModule_Library dataModule(db::DeploymentSettings::loadFor(m_server->uri()));
            reports::PaymentTermBands bands(nullptr);
            bands.open();
            bands.GravarParametrosPrazo();
        }

        // Then each run completes with the rows of the run alone
        for (int run = 0; run < 2; ++run) {
            QVERIFY(runs[run]->waitForFinished(60000));
            QVERIFY2(runs[run]->exitCode() == 0, runs[run]->readAllStandardError().constData());
            QCOMPARE(differenceBetween(alone, m_folder.filePath(u"run%1.json"_s.arg(run))), QString());
        }
    }

private:
    QStringList storedBands() const
    {
        const auto connection = db::openConnection(m_server->uri(), m_login.userName, m_login.password);
        const auto rows = connection->prepare(
            u"SELECT DESCRICAO, VALOR_INICIAL, VALOR_FINAL FROM %1 ORDER BY VALOR_INICIAL"_s.arg(bandTable));
        rows->execute();
        QStringList bands;
        while (rows->next())
            bands << u"%1 %2-%3"_s.arg(std::get<QString>(rows->value(0)))
                         .arg(std::get<double>(rows->value(1)))
                         .arg(std::get<double>(rows->value(2)));
        return bands;
    }

    QTemporaryDir m_folder;
    std::unique_ptr<testsupport::ServerDatabase> m_server;
    QString m_file;
    db::DatabaseLogin m_login;
};

MP_TEST(TestServerHost)
#include "tst_server_host.moc"
