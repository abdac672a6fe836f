/*
 * Checks how the server name, its login and the default company are written to an INI file, read
 * back and overridden by environment variables. Before each test, init() points the settings path
 * into a temporary folder, clears the variables and removes the file, so a test starts with
 * nothing stored. The tests then write through useDatabase() or rememberLogin(), in some cases
 * change the environment, and compare what load(), loginFor() or filePath() returns. The
 * environment and the current folder belong to the whole process, so a test that changes them
 * depends on init() or on its own cleanup to protect the next one.
 */
#include "db/deployment_settings.h"
#include "test_registry.h"

#include "db/error.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class TestDeploymentSettings : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again before each data row.
    void init()
    {
        QVERIFY(m_folder.isValid());
        // Nothing here creates the conf folder, so the first write has to make it.
        qputenv(
            "MATERIA_PRIMA_SETTINGS", (m_folder.path() + QStringLiteral("/conf/settings.ini")).toLocal8Bit());
        // These variables win over the file, so one left by an earlier test or set on the machine
        // would change what load() returns.
        for (const char* name : { "MATERIA_PRIMA_SERVER_NAME", "MATERIA_PRIMA_USER_NAME",
                 "MATERIA_PRIMA_PASSWORD", "MATERIA_PRIMA_ROLE_PASSWORD", "MATERIA_PRIMA_DEFAULT_COMPANY" })
            qunsetenv(name);
        // Must come after the settings variable is set, because filePath() follows it. In the
        // other order this could delete the real settings file of whoever runs the tests.
        QFile::remove(db::DeploymentSettings::filePath());
    }

    void shouldKeepTheLoginInAFileOnlyItsOwnerCanRead()
    {
        db::DeploymentSettings::useDatabase(QStringLiteral("/data/erp.db"),
            { QStringLiteral("DEMO"), QStringLiteral("s3cret"), QStringLiteral("ROLE1") });
        const auto permissions = QFile::permissions(db::DeploymentSettings::filePath());
        // The mask keeps the read and write bits of group and others, and none may remain. A mode
        // of 0600 leaves nothing, while 0644 would leave two read bits and fail.
        QCOMPARE(permissions
                & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                    | QFileDevice::WriteOther),
            QFileDevice::Permissions());

        const auto settings = db::DeploymentSettings::load();
        QCOMPARE(settings.serverName, QStringLiteral("/data/erp.db"));
        QCOMPARE(settings.login.userName, QStringLiteral("DEMO"));
        QCOMPARE(settings.login.password, QStringLiteral("s3cret"));
        QCOMPARE(settings.login.rolePassword, QStringLiteral("ROLE1"));
        // No company was stored, so this is the built-in default.
        QCOMPARE(settings.defaultCompany, QStringLiteral("1"));
    }

    void shouldLetTheEnvironmentOverrideTheFile()
    {
        db::DeploymentSettings::useDatabase(QStringLiteral("/data/erp.db"),
            { QStringLiteral("DEMO"), QStringLiteral("a"), QStringLiteral("b") });
        // Only the password is overridden. The user name must still come from the file, which
        // shows that each value is resolved by itself.
        qputenv("MATERIA_PRIMA_PASSWORD", "from-env");
        const auto settings = db::DeploymentSettings::load();
        QCOMPARE(settings.login.password, QStringLiteral("from-env"));
        QCOMPARE(settings.login.userName, QStringLiteral("DEMO"));
    }

    void shouldTakeAnEmptyVariableForUnset()
    {
        db::DeploymentSettings::useDatabase(QStringLiteral("/data/erp.db"),
            { QStringLiteral("DEMO"), QStringLiteral("a"), QStringLiteral("b") });
        // Set but empty. Taken literally, these would blank out the default company and the stored
        // password.
        qputenv("MATERIA_PRIMA_DEFAULT_COMPANY", "");
        qputenv("MATERIA_PRIMA_PASSWORD", "");
        const auto settings = db::DeploymentSettings::load();
        QCOMPARE(settings.defaultCompany, QStringLiteral("1"));
        QCOMPARE(settings.login.password, QStringLiteral("a"));

        // Remembered before the variable is emptied, to show that filePath() then leaves the
        // temporary folder for its default place. Nothing is written there.
        const QString chosen = db::DeploymentSettings::filePath();
        qputenv("MATERIA_PRIMA_SETTINGS", "");
        QVERIFY(db::DeploymentSettings::filePath().endsWith(QStringLiteral("/materia-prima/settings.ini")));
        QVERIFY(db::DeploymentSettings::filePath() != chosen);
    }

    void shouldRememberOneLoginPerDatabase()
    {
        db::DeploymentSettings::rememberLogin(QStringLiteral("/data/a.db"),
            { QStringLiteral("A"), QStringLiteral("pa"), QStringLiteral("ra") });
        db::DeploymentSettings::rememberLogin(QStringLiteral("/data/b.db"),
            { QStringLiteral("B"), QStringLiteral("pb"), QStringLiteral("rb") });
        // The second login for the first database replaces its earlier one, and the login kept in
        // between for the other database must survive.
        db::DeploymentSettings::rememberLogin(QStringLiteral("/data/a.db"),
            { QStringLiteral("A2"), QStringLiteral("pa2"), QStringLiteral("ra2") });

        QCOMPARE(
            db::DeploymentSettings::loginFor(QStringLiteral("/data/a.db"))->userName, QStringLiteral("A2"));
        QCOMPARE(
            db::DeploymentSettings::loginFor(QStringLiteral("/data/b.db"))->password, QStringLiteral("pb"));
        // A database without a kept login gives an empty result, so callers must test it before
        // they dereference it.
        QVERIFY(!db::DeploymentSettings::loginFor(QStringLiteral("/data/c.db")));
        // Remembering a login does not change which database the deployment uses.
        QCOMPARE(db::DeploymentSettings::load().serverName, QString());
    }

    void shouldKeepTheLoginOfAServerByItsName()
    {
        // Given the login of a server kept from one folder
        const QString server = QStringLiteral("postgresql:///erp?host=/run/postgresql");
        // Were the server's name taken for a relative file path and made absolute, the result
        // would change with the current folder and the login would be lost. The folder is
        // remembered here so that it can be put back.
        const QString before = QDir::currentPath();
        QTemporaryDir elsewhere;
        db::DeploymentSettings::rememberLogin(
            server, { QStringLiteral("DEMO"), QStringLiteral("ps"), QStringLiteral("RS") });
        // When the program runs from another
        QVERIFY(QDir::setCurrent(elsewhere.path()));
        // The result is only stored here and checked after the folder is restored. A failed check
        // leaves the function, and later tests would then run in a folder that is about to be
        // removed.
        const auto login = db::DeploymentSettings::loginFor(server);
        QDir::setCurrent(before);
        // Then the server's name, not a file's path, finds it
        QVERIFY(login);
        QCOMPARE(login->password, QStringLiteral("ps"));
    }

    void shouldLogInToTheChosenServerWithTheLoginKeptForIt_data()
    {
        QTest::addColumn<QString>("serverName"); // in the settings file
        QTest::addColumn<QStringList>("environment"); // NAME=value
        QTest::addColumn<QStringList>("login"); // user, password, role password
        const QString kept = QStringLiteral("/data/novo.db");
        const QStringList keptLogin { QStringLiteral("NOVO"), QStringLiteral("pn"), QStringLiteral("RN") };
        QTest::newRow("server named by the environment")
            << QString() << QStringList { QStringLiteral("MATERIA_PRIMA_SERVER_NAME=") + kept } << keptLogin;
        QTest::newRow("server named in the settings") << kept << QStringList() << keptLogin;
        // The sources mix value by value: user and password come from the environment, while the
        // role password, which it does not give, comes from the login kept for the server.
        QTest::newRow("user and password of the environment")
            << kept
            << QStringList { QStringLiteral("MATERIA_PRIMA_USER_NAME=OUTRO"),
                   QStringLiteral("MATERIA_PRIMA_PASSWORD=po") }
            << QStringList { QStringLiteral("OUTRO"), QStringLiteral("po"), QStringLiteral("RN") };
        // With no login kept for this server, the one stored by useDatabase() applies, although it
        // was given for another database.
        QTest::newRow("server without a kept login")
            << QString() << QStringList { QStringLiteral("MATERIA_PRIMA_SERVER_NAME=/data/outro.db") }
            << QStringList { QStringLiteral("DEMO"), QStringLiteral("a"), QStringLiteral("B") };
    }

    void shouldLogInToTheChosenServerWithTheLoginKeptForIt()
    {
        QFETCH(QString, serverName);
        QFETCH(QStringList, environment);
        QFETCH(QStringList, login);
        db::DeploymentSettings::useDatabase(QStringLiteral("/data/erp.db"),
            { QStringLiteral("DEMO"), QStringLiteral("a"), QStringLiteral("B") });
        // Keeps a second login without switching to its database, so the general login and the
        // kept one differ in all three values and a mix-up shows.
        db::DeploymentSettings::rememberLogin(QStringLiteral("/data/novo.db"),
            { QStringLiteral("NOVO"), QStringLiteral("pn"), QStringLiteral("RN") });
        if (!serverName.isEmpty()) {
            // Changes the server name alone and leaves the general login in place. The temporary
            // object is destroyed at the end of the statement, which writes the file before load()
            // reads it.
            QSettings(db::DeploymentSettings::filePath(), QSettings::IniFormat)
                .setValue(QStringLiteral("Connection/ServerName"), serverName);
        }
        // The name is the part before the first equals sign and the value is everything after it,
        // so a value may itself contain one.
        for (const QString& variable : environment)
            qputenv(variable.section(u'=', 0, 0).toLocal8Bit(), variable.section(u'=', 1).toLocal8Bit());

        const auto settings = db::DeploymentSettings::load();
        // The extra parentheses keep the macro from splitting the braced list at its commas.
        QCOMPARE(
            (QStringList { settings.login.userName, settings.login.password, settings.login.rolePassword }),
            login);
    }

    void shouldRaiseWhenTheLoginCannotBeWritten_data()
    {
        QTest::addColumn<QString>("settingsFile");
        // Two ways to block the write: here the parent of the settings file is not a folder, and
        // in the next row the settings path itself is one.
        QTest::newRow("its folder is a plain file") << QStringLiteral("plain/settings.ini");
        QTest::newRow("a folder in its place") << QStringLiteral("folder");
    }

    void shouldRaiseWhenTheLoginCannotBeWritten()
    {
        QFETCH(QString, settingsFile);
        QFile plain(m_folder.filePath(QStringLiteral("plain")));
        // Both obstacles are made for both rows. They stay in the shared folder between rows, and
        // making them again does no harm.
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        QVERIFY(QDir(m_folder.path()).mkpath(QStringLiteral("folder")));
        const QString path = m_folder.filePath(settingsFile);
        qputenv("MATERIA_PRIMA_SETTINGS", path.toLocal8Bit());

        QVERIFY_THROWS_EXCEPTION(db::Error,
            db::DeploymentSettings::useDatabase(QStringLiteral("/data/erp.db"),
                { QStringLiteral("DEMO"), QStringLiteral("a"), QStringLiteral("B") }));
        // On a folder the execute bit is the right to enter it. Narrowing the settings path to
        // owner read and write must not hit a folder that stands there, or it could no longer be
        // entered or cleaned up.
        QVERIFY(QFileInfo(m_folder.filePath(QStringLiteral("folder"))).isExecutable());
    }

private:
    // One folder serves all tests of this class and is removed together with the test object.
    QTemporaryDir m_folder;
};

MP_GUILESS_TEST(TestDeploymentSettings)
#include "tst_deployment_settings.moc"
