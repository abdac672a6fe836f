#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// materia-prima's headless commands, run as a user runs them.
class TestCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("HOME"), m_home.path());
        m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        m_environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        for (const char* name : { "MATERIA_PRIMA_SETTINGS", "MATERIA_PRIMA_PASSWORD", "MATERIA_PRIMA_USER_NAME",
                 "MATERIA_PRIMA_SERVER_NAME", "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
            m_environment.remove(QString::fromLatin1(name));
    }

    void shouldCreateADemoDatabaseThatSqlReads()
    {
        const QString file = m_home.filePath(QStringLiteral("x.db"));
        const Run created = run({ QStringLiteral("demo-db"), file });
        QCOMPARE(created.exitCode, 0);

        const Run counted = run({ QStringLiteral("sql"), QStringLiteral("--db"), file },
            "select count(*) from KELVO_PEC.LOTE_ABATE_PRECO");
        QCOMPARE(counted.exitCode, 0);
        const QStringList lines = counted.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.first(), QStringLiteral("COUNT(*)"));
        bool isNumber = false;
        QVERIFY(lines.last().toInt(&isNumber) > 0 && isNumber);
    }

    void shouldRefuseWhatItCannotDo_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");

        const QString file = m_home.filePath(QStringLiteral("y.db"));
        QTest::newRow("unknown command") << QStringList { QStringLiteral("nada") } << QByteArray() << 2
                                         << QStringLiteral("unknown command \"nada\"");
        QTest::newRow("demo-db without a file") << QStringList { QStringLiteral("demo-db") } << QByteArray() << 2
                                                << QStringLiteral("demo-db takes one database file");
        QTest::newRow("scale that is no number")
            << QStringList { QStringLiteral("demo-db"), file, QStringLiteral("--scale"), QStringLiteral("big") }
            << QByteArray() << 2 << QStringLiteral("--scale must be a whole number");
        QTest::newRow("sql without --db") << QStringList { QStringLiteral("sql") } << QByteArray() << 2
                                          << QStringLiteral("sql needs --db FILE");
        QTest::newRow("sql on a missing file")
            << QStringList { QStringLiteral("sql"), QStringLiteral("--db"), file } << QByteArray() << 1
            << QStringLiteral("no database file");
        QTest::newRow("a password on the command line is no option")
            << QStringList { QStringLiteral("sql"), QStringLiteral("--db"), file, QStringLiteral("--password"),
                   QStringLiteral("x") }
            << QByteArray() << 2 << QStringLiteral("unknown option --password");
    }

    void shouldRefuseWhatItCannotDo()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const Run result = run(arguments, input);
        QCOMPARE(result.exitCode, exitCode);
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
    }

    void shouldReportTheServersErrors()
    {
        const QString file = m_home.filePath(QStringLiteral("z.db"));
        QCOMPARE(run({ QStringLiteral("demo-db"), file, QStringLiteral("--scale"), QStringLiteral("1") }).exitCode, 0);
        QCOMPARE(run({ QStringLiteral("demo-db"), file }).exitCode, 1);

        const Run missing = run({ QStringLiteral("sql"), QStringLiteral("--db"), file }, "select * from kelvo_pec.nada");
        QCOMPARE(missing.exitCode, 1);
        QVERIFY2(missing.err.contains(QStringLiteral("ORA-00942: table or view does not exist")), qPrintable(missing.err));

        m_environment.insert(QStringLiteral("MATERIA_PRIMA_PASSWORD"), QStringLiteral("wrong"));
        const Run wrong = run({ QStringLiteral("sql"), QStringLiteral("--db"), file }, "select 1 from dual");
        m_environment.remove(QStringLiteral("MATERIA_PRIMA_PASSWORD"));
        QCOMPARE(wrong.exitCode, 1);
        QVERIFY2(wrong.err.contains(QStringLiteral("ORA-01017")), qPrintable(wrong.err));
    }

private:
    struct Run {
        int exitCode = -1;
        QString out;
        QString err;
    };

    Run run(const QStringList& arguments, const QByteArray& input = QByteArray())
    {
        QProcess process;
        process.setProcessEnvironment(m_environment);
        process.start(qEnvironmentVariable("MP_BINARY_DIR") + QStringLiteral("/bin/materia-prima"), arguments);
        process.write(input);
        process.closeWriteChannel();
        process.waitForFinished(120000);
        return { process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError()) };
    }

    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
};

QTEST_GUILESS_MAIN(TestCommands)
#include "tst_commands.moc"
