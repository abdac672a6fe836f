/*
 * Starts the materia-prima program as a child process and checks what a user could see of it: the
 * exit code, standard output, standard error and the files left behind. The checks expect exit
 * code 0 for success, 1 for work that failed and 2 for a command line the program cannot use. The
 * tests share one temporary home folder and one process environment, which run() hands to the
 * program on each call, so a test that changes the environment has to put it back. Several report
 * tests also share a single demo database in that folder, made by whichever of them runs first.
 */
#include "pdf_text.h"
#include "program_run.h"
#include "test_registry.h"
#include "xlsx_reader.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

// materia-prima's headless commands, run as a user runs them.
class TestCommands : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once before the tests and runs none of them if a check here fails, so the
    // others can count on the home folder and the environment.
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        m_environment = testsupport::ownUserEnvironment(m_home.path());
    }

    void shouldCreateADemoDatabaseThatSqlReads()
    {
        // Only this test creates x.db, because demo-db refuses a file that already exists.
        const QString file = m_home.filePath(QStringLiteral("x.db"));
        const Run created = run({ QStringLiteral("demo-db"), file });
        QCOMPARE(created.exitCode, 0);

        const Run counted = run({ QStringLiteral("sql"), QStringLiteral("--db"), file },
            "select count(*) from KELVO_PEC.LOTE_ABATE_PRECO");
        QCOMPARE(counted.exitCode, 0);
        const QStringList lines = counted.out.split(u'\n', Qt::SkipEmptyParts);
        // One heading line and one row for the count; the heading comes back in upper case
        // although the query is written in lower case.
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.first(), QStringLiteral("COUNT(*)"));
        bool isNumber = false;
        // toInt() sets isNumber while the left side is evaluated, so isNumber has to stand to the
        // right of the &&.
        QVERIFY(lines.last().toInt(&isNumber) > 0 && isNumber);
    }

    // Qt Test runs this once before the test of the same name without _data, then runs that test
    // once for each row. The files made here are therefore in place for all the rows.
    void shouldRefuseWhatItCannotDo_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");

        // Only named, not created: the row about the missing file needs y.db to be absent, and no
        // other test makes a file of that name.
        const QString file = m_home.filePath(QStringLiteral("y.db"));
        const QString empty = m_home.filePath(QStringLiteral("empty.db"));
        const QString text = m_home.filePath(QStringLiteral("text.db"));
        // SQLite opens a file of zero bytes as a valid empty database, so opening it without an
        // error is not enough to tell it from an ERP database.
        writeFile(empty, {});
        // The text begins like SQLite's file header, but has a space where the real header has its
        // closing zero byte. A check of the first 15 characters alone would accept it.
        writeFile(text, "SQLite format 3 is not what this holds\n");
        const QString other = m_home.filePath(QStringLiteral("other.db"));
        // A sound SQLite database this time, which can only be told apart by the tables it holds.
        createSqliteDatabase(other, "create table notes(text)");
        QTest::newRow("unknown command") << QStringList { QStringLiteral("nada") } << QByteArray() << 2
                                         << QStringLiteral("unknown command \"nada\"");
        QTest::newRow("demo-db without a file") << QStringList { QStringLiteral("demo-db") } << QByteArray()
                                                << 2 << QStringLiteral("demo-db takes one database file");
        QTest::newRow("schema only for a file")
            << QStringList { QStringLiteral("demo-db"), file, QStringLiteral("--schema-only") }
            << QByteArray() << 2 << QStringLiteral("--schema-only and --time-zone are for a server");
        QTest::newRow("scale that is no number") << QStringList {
            QStringLiteral("demo-db"), file, QStringLiteral("--scale"), QStringLiteral("big")
        } << QByteArray() << 2 << QStringLiteral("--scale must be a whole number");
        QTest::newRow("sql without --db") << QStringList { QStringLiteral("sql") } << QByteArray() << 2
                                          << QStringLiteral("sql needs --db FILE");
        QTest::newRow("sql on a missing file") << QStringList { QStringLiteral("sql"), QStringLiteral("--db"),
            file } << QByteArray() << 1 << QStringLiteral("no database file");
        QTest::newRow("a password on the command line is no option") << QStringList { QStringLiteral("sql"),
            QStringLiteral("--db"), file, QStringLiteral("--password"),
            QStringLiteral("x") } << QByteArray() << 2 << QStringLiteral("unknown option --password");
        QTest::newRow("--db given twice") << QStringList { QStringLiteral("sql"), QStringLiteral("--db"),
            file, QStringLiteral("--db"), file }
                                          << QByteArray() << 2 << QStringLiteral("option --db given twice");
        QTest::newRow("--scale given twice")
            << QStringList { QStringLiteral("demo-db"), file, QStringLiteral("--scale"), QStringLiteral("1"),
                   QStringLiteral("--scale"), QStringLiteral("2") }
            << QByteArray() << 2 << QStringLiteral("option --scale given twice");
        QTest::newRow("an empty file is no ERP database")
            << QStringList { QStringLiteral("sql"), QStringLiteral("--db"), empty }
            << QByteArray("select 1 from dual") << 1
            << QStringLiteral("%1 is not an ERP database").arg(empty);
        QTest::newRow("a text file is no ERP database")
            << QStringList { QStringLiteral("sql"), QStringLiteral("--db"), text }
            << QByteArray("select 1 from dual") << 1 << QStringLiteral("%1 is not an ERP database").arg(text);
        QTest::newRow("a SQLite database without the ERP's tables")
            << QStringList { QStringLiteral("sql"), QStringLiteral("--db"), other }
            << QByteArray("select 1 from dual") << 1
            << QStringLiteral("%1 is not an ERP database").arg(other);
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
        // A command line the program cannot use is answered with the usage as well; a failure with
        // code 1 is not required to show it.
        if (exitCode == 2)
            QVERIFY2(result.err.contains(QStringLiteral("usage:")), qPrintable(result.err));
    }

    // Rows that differ in their options only. A date that is wrong in itself, or a period without
    // data, is expected to end with code 1 and the window's own message, while a missing or
    // malformed option ends with code 2.
    void shouldRunTheSyntheticReportAsTheWindowDoes_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        // Wide enough to take in the whole demo data whatever its dates are. 31/12 also shows that
        // the day comes before the month.
        const QStringList period { QStringLiteral("--from"), QStringLiteral("01/01/2000"),
            QStringLiteral("--to"), QStringLiteral("31/12/2999") };
        QTest::newRow("printed") << period << 0 << QString();
        QTest::newRow("final date before the initial")
            << QStringList { QStringLiteral("--from"), QStringLiteral("02/01/2000"), QStringLiteral("--to"),
                   QStringLiteral("01/01/2000") }
            << 1 << QStringLiteral("Data Inicial não pode ser maior que a Data Final!");
        // The text has the right form, but February has no 31st day, so the date must be checked
        // against the calendar and not just by its pattern.
        QTest::newRow("date that is no date") << QStringList { QStringLiteral("--from"),
            QStringLiteral("31/02/2000"), QStringLiteral("--to"), QStringLiteral("01/03/2000") }
                                              << 1 << QStringLiteral("Data Inicial ou Data Final Inválida!");
        // A valid period in the right order, two days long, in which the demo data has no rows.
        QTest::newRow("no data in the period")
            << QStringList { QStringLiteral("--from"), QStringLiteral("01/01/2000"), QStringLiteral("--to"),
                   QStringLiteral("02/01/2000") }
            << 1 << QStringLiteral("Não Existem Dados para o Período Informado!");
        QTest::newRow("without the initial date") << QStringList { QStringLiteral("--to"),
            QStringLiteral("02/01/2000") } << 2 << QStringLiteral("report needs --from");
        QTest::newRow("unknown company option")
            << period + QStringList { QStringLiteral("--empresa"), QStringLiteral("um") } << 2
            << QStringLiteral("--empresa must be a whole number");
    }

    void shouldRunTheSyntheticReportAsTheWindowDoes()
    {
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const QString file = m_home.filePath(QStringLiteral("report.db"));
        // The database is kept between the rows and shared with other report tests, as demo-db
        // would fail on an existing file.
        if (!QFile::exists(file))
            QCOMPARE(run({ QStringLiteral("demo-db"), file }).exitCode, 0);
        const QString pdf = m_home.filePath(QStringLiteral("sintetico.pdf"));
        // The rows write to the same path. Without this, the PDF left by the successful row would
        // still be there when a later row checks that none was written.
        QFile::remove(pdf);

        const Run result
            = run(QStringList { QStringLiteral("report"), QStringLiteral("--db"), file,
                      QStringLiteral("--style"), QStringLiteral("sintetico"), QStringLiteral("--out"), pdf }
                + options);
        QCOMPARE(result.exitCode, exitCode);
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
        // A refused run must leave no PDF behind, and a successful one must have written it.
        QCOMPARE(QFile::exists(pdf), exitCode == 0);
        // The result, the written file's path, is all that standard output gets.
        QCOMPARE(result.out, exitCode == 0 ? pdf + u'\n' : QString());
        if (exitCode != 0)
            return;
        const testsupport::PdfText text = testsupport::readPdfText(pdf);
        QVERIFY2(text.ok, qPrintable(text.error));
        // The words are looked up in the text of the PDF, so a file that opens but has blank pages
        // fails. The missing word becomes the failure message.
        for (const char* word : { "Reporting", "Abate", "Compras", "Resumo", "Bovinos" })
            QVERIFY2(!text.find(QString::fromUtf8(word)).isEmpty(), word);
    }

    // Each row pairs a request for help with names that must appear somewhere in the answer. Both
    // --help and -h are covered, for the program itself and after a command.
    void shouldPrintTheUsageOfEachCommandOnRequest_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("named");
        QTest::newRow("program --help") << QStringList { u"--help"_s }
                                        << QStringList { u"--language"_s, u"--non-modal"_s, u"--screenshot"_s,
                                               u"demo-db"_s, u"sql"_s, u"report"_s, u"--version"_s };
        QTest::newRow("program -h") << QStringList { u"-h"_s } << QStringList { u"report"_s };
        QTest::newRow("demo-db") << QStringList { u"demo-db"_s, u"--help"_s }
                                 << QStringList { u"--scale"_s, u"--seed"_s };
        QTest::newRow("sql") << QStringList { u"sql"_s, u"-h"_s } << QStringList { u"--db"_s, u"--user"_s };
        QTest::newRow("report") << QStringList { u"report"_s, u"--help"_s }
                                << QStringList { u"--db"_s, u"--style"_s, u"--from"_s, u"--to"_s,
                                       u"--empresa"_s, u"--fornecedor"_s, u"--especie"_s, u"--cidade"_s,
                                       u"--uf"_s, u"--produto"_s, u"--user"_s, u"--out"_s };
    }

    void shouldPrintTheUsageOfEachCommandOnRequest()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, named);
        const Run result = run(arguments);
        QCOMPARE(result.exitCode, 0);
        // Help that was asked for is a result: it goes to standard output with exit code 0, unlike
        // the usage shown after a mistake, which goes to standard error.
        QVERIFY2(result.out.startsWith(u"usage: materia-prima"_s), qPrintable(result.out));
        for (const QString& option : named)
            QVERIFY2(result.out.contains(option), qPrintable(option + u" in "_s + result.out));
    }

    void shouldNameTheWindowsOptionsOnTheWindowsUsageLine()
    {
        const Run result = run({ u"--help"_s });
        QCOMPARE(result.exitCode, 0);
        // Only the first line counts here. An option that is listed further down, under one of the
        // commands, does not satisfy the check.
        const QString window = result.out.section(u'\n', 0, 0);
        for (const QString& option : { u"--db FILE"_s, u"--language"_s, u"--non-modal"_s, u"--screenshot"_s })
            QVERIFY2(window.contains(option), qPrintable(option + u" in "_s + window));
    }

    void shouldPrintTheVersion()
    {
        const Run result = run({ u"--version"_s });
        QCOMPARE(result.exitCode, 0);
        // Asks for at least a major and a minor number, such as 1.0, at the very start of the
        // output, without fixing which version it is.
        QVERIFY2(QRegularExpression(u"^materia-prima \\d+\\.\\d+"_s).match(result.out).hasMatch(),
            qPrintable(result.out));
        // The module it names is the one built beside it.
        const QString module = QFileInfo(qEnvironmentVariable("MP_MODULE_FILE")).canonicalFilePath();
        // canonicalFilePath() is empty for a file that does not exist. Checked first, an unset or
        // outdated MP_MODULE_FILE shows up here and not as a puzzling mismatch below.
        QVERIFY(!module.isEmpty());
        // The line breaks on both sides make the path match as a whole line, so a longer path that
        // merely starts the same way is not accepted.
        QVERIFY2(result.out.contains(u"\nmodule: "_s + module + u'\n'), qPrintable(result.out));
    }

    void shouldPrintTheDemoReportWhenThereIsNoDisplay()
    {
        // A user of its own: the demo database is made on first use.
        QTemporaryDir user;
        // A copy of the whole environment, to go back to after the run.
        const QProcessEnvironment shared = m_environment;
        m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), user.filePath(QStringLiteral("config")));
        m_environment.insert(QStringLiteral("XDG_DATA_HOME"), user.filePath(QStringLiteral("data")));
        const Run result = run({});
        // Put back before the checks: a failing QCOMPARE or QVERIFY returns from the test at once
        // and would leave the changed folders to the tests after it.
        m_environment = shared;
        QCOMPARE(result.exitCode, 0);
        const QString report = user.filePath(QStringLiteral("data/materia-prima/demo-sintetico.pdf"));
        QVERIFY2(result.out.contains(report), qPrintable(result.out + result.err));
        // The results on standard output; what it says on the way, and the usage, on standard error.
        for (const QString& message : { u"creating the demo database"_s, u"no display"_s, u"usage:"_s }) {
            // Checked in pairs: each message must be on standard error and must be absent from
            // standard output, so that a script reading the output gets results only.
            QVERIFY2(result.err.contains(message), qPrintable(message + u" in "_s + result.err));
            QVERIFY2(!result.out.contains(message), qPrintable(message + u" in "_s + result.out));
        }
        const testsupport::PdfText text = testsupport::readPdfText(report);
        QVERIFY2(text.ok, qPrintable(text.error));
        QVERIFY(!text.find(QStringLiteral("Abate")).isEmpty());
    }

    void shouldPrintTheReportOfTheDatabaseNamedWhenThereIsNoDisplay()
    {
        QTemporaryDir user;
        const QProcessEnvironment shared = m_environment;
        // Unlike the test above, this replaces the whole environment, so demo-db and the run after
        // it share a fresh set of settings. The login that demo-db keeps there lets the second run
        // open the file without being given a password.
        m_environment = testsupport::ownUserEnvironment(user.path());
        const QString file = user.filePath(u"novo.db"_s);
        QCOMPARE(run({ u"demo-db"_s, file }).exitCode, 0);
        const Run result = run({ u"--db"_s, file });
        m_environment = shared;

        QCOMPARE(result.exitCode, 0);
        // The report is expected in the folder of the database that was named, here the user's
        // folder itself, and not in the data folder where the demo report goes.
        QVERIFY2(
            result.out.contains(user.filePath(u"demo-sintetico.pdf"_s)), qPrintable(result.out + result.err));
        // A demo database here would mean that the program had ignored --db and fallen back to its
        // own.
        QVERIFY(!QFile::exists(user.filePath(u"data/materia-prima/demo.db"_s)));
    }

    void shouldWriteAPictureOfTheWindowAsItOpens()
    {
        QTemporaryDir user;
        const QProcessEnvironment shared = m_environment;
        // With fresh folders for settings and data the window opens as on a first start, whatever
        // the other tests have left in the shared home.
        m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), user.filePath(QStringLiteral("config")));
        m_environment.insert(QStringLiteral("XDG_DATA_HOME"), user.filePath(QStringLiteral("data")));
        const QString picture = user.filePath(QStringLiteral("janela.png"));
        const Run result = run({ QStringLiteral("--screenshot"), picture });
        m_environment = shared;

        QCOMPARE(result.exitCode, 0);
        QVERIFY2(result.out.contains(picture), qPrintable(result.out + result.err));
        const QImage image(picture);
        // QImage does not report a failed load in any other way: an absent or unreadable picture
        // gives a null image.
        QVERIFY(!image.isNull());
        QVERIFY2(image.width() >= 614 && image.height() >= 401,
            qPrintable(u"%1x%2"_s.arg(image.width()).arg(image.height())));
        // Controls, captions and the band grid: far more than a blank window's few colours.
        QSet<QRgb> colours;
        // Every second pixel in both directions is enough: a picture of 614 by 401 gives 307 * 201
        // = 61,707 samples, about a quarter of its pixels.
        for (int y = 0; y < image.height(); y += 2) {
            for (int x = 0; x < image.width(); x += 2)
                colours.insert(image.pixel(x, y));
        }
        QVERIFY2(colours.size() > 20, qPrintable(QString::number(colours.size())));
    }

    // The value of a row is the name through which the database is given: an option, an
    // environment variable or a key of the settings file. The test chooses what to do by comparing
    // that text, so a new row needs a branch there unless it is an environment variable.
    void shouldOpenTheWindowOnADatabaseMadeByDemoDb_data()
    {
        QTest::addColumn<QString>("namedBy");
        QTest::newRow("--db") << u"--db"_s;
        QTest::newRow("the environment") << u"MATERIA_PRIMA_SERVER_NAME"_s;
        QTest::newRow("the settings' server name") << u"ServerName"_s;
    }

    void shouldOpenTheWindowOnADatabaseMadeByDemoDb()
    {
        QFETCH(QString, namedBy);
        // A user of their own, whose settings know the new database's login and nothing else
        QTemporaryDir user;
        const QProcessEnvironment shared = m_environment;
        m_environment = testsupport::ownUserEnvironment(user.path());
        const QString file = user.filePath(u"novo.db"_s);
        // This also writes the settings file with the login of the new database, which the window
        // needs in order to open it.
        QCOMPARE(run({ u"demo-db"_s, file }).exitCode, 0);

        const QString picture = user.filePath(u"janela.png"_s);
        QStringList arguments { u"--screenshot"_s, picture };
        // Exactly one of the three ways is used in a run. In the settings case the QSettings
        // object is a temporary whose destructor writes the file at the end of the statement,
        // before the program starts, and the key is added beside the login already kept there.
        if (namedBy == u"--db"_s)
            arguments = QStringList { u"--db"_s, file } + arguments;
        else if (namedBy == u"ServerName"_s)
            QSettings(user.filePath(u"config/materia-prima/settings.ini"_s), QSettings::IniFormat)
                .setValue(u"Connection/ServerName"_s, file);
        else
            m_environment.insert(namedBy, file);
        const Run result = run(arguments);
        m_environment = shared;

        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        // The picture shows that the window really came up; the exit code alone would not.
        QVERIFY(!QImage(picture).isNull());
        // The database named is the one opened: no demo database was made instead.
        QVERIFY(!QFile::exists(user.filePath(u"data/materia-prima/demo.db"_s)));
    }

    void shouldWriteTheRunsDatasetsByTheFilesExtension()
    {
        const QString file = m_home.filePath(QStringLiteral("report.db"));
        if (!QFile::exists(file))
            QCOMPARE(run({ QStringLiteral("demo-db"), file }).exitCode, 0);
        // The order matters: it is compared with the order of the workbook's sheets further down.
        // For the JSON file only the names count, since QJsonObject keeps its keys sorted.
        const QStringList datasets { QStringLiteral("Q_Relatorio"), QStringLiteral("Q_Abate"),
            QStringLiteral("Q_Compras"), QStringLiteral("Q_ValorPorPrazo"),
            QStringLiteral("Q_ResumoPorPrazoPagamento") };
        // The same run for both formats, with nothing but the output path changed, so the
        // extension alone decides what is written.
        auto runTo = [&](const QString& out) {
            return run({ QStringLiteral("report"), QStringLiteral("--db"), file, QStringLiteral("--style"),
                QStringLiteral("sintetico"), QStringLiteral("--from"), QStringLiteral("01/01/2000"),
                QStringLiteral("--to"), QStringLiteral("31/12/2999"), QStringLiteral("--empresa"),
                QStringLiteral("0"), QStringLiteral("--out"), out });
        };

        const QString json = m_home.filePath(QStringLiteral("sintetico.json"));
        const Run jsonRun = runTo(json);
        QCOMPARE(jsonRun.exitCode, 0);
        QFile jsonFile(json);
        QVERIFY(jsonFile.open(QIODevice::ReadOnly));
        QJsonParseError parseError;
        const QJsonObject document = QJsonDocument::fromJson(jsonFile.readAll(), &parseError).object();
        // After a parse error the document is empty and every lookup in it gives a default value,
        // so this check comes before the contents are read.
        QCOMPARE(parseError.error, QJsonParseError::NoError);
        QCOMPARE(document.value(u"style").toString(), QStringLiteral("sintetico"));
        QCOMPARE(document.value(u"parameters").toObject().value(u"CODIGO_EMPRESA").toDouble(-1), 0.0);
        // The date was given as 01/01/2000 and is written in ISO order.
        QCOMPARE(document.value(u"parameters").toObject().value(u"DATA_INICIAL").toString(),
            QStringLiteral("2000-01-01"));
        const QJsonObject sets = document.value(u"datasets").toObject();
        // Equal counts together with the loop below mean that the file holds these datasets and no
        // others.
        QCOMPARE(sets.keys().size(), datasets.size());
        for (const QString& name : datasets)
            QVERIFY2(sets.contains(name), qPrintable(name));
        const QJsonArray abate = sets.value(u"Q_Abate").toArray();
        QVERIFY(!abate.isEmpty());
        // Numbers have to arrive as JSON numbers, not as text.
        QVERIFY(abate.first().toObject().value(u"CABECAS").isDouble());
        QCOMPARE(sets.value(u"Q_ResumoPorPrazoPagamento").toArray().size(), 5);
        // Company 0 stands for all the companies, and the report's heading row says so in words.
        QCOMPARE(sets.value(u"Q_Relatorio").toArray().first().toObject().value(u"P_EMPRESA").toString(),
            QStringLiteral("0 - Todas"));

        const QString xlsx = m_home.filePath(QStringLiteral("sintetico.xlsx"));
        QCOMPARE(runTo(xlsx).exitCode, 0);
        const testsupport::XlsxWorkbook workbook = testsupport::readXlsx(xlsx);
        QVERIFY2(workbook.ok, qPrintable(workbook.error));
        QCOMPARE(workbook.sheetNames(), datasets);
        const testsupport::XlsxSheet* sheet = workbook.sheet(QStringLiteral("Q_Abate"));
        // cell() returns a pointer, so the sheet and its first data row are checked before
        // anything is read through them. Row 1 holds the column names and the data starts in row
        // 2.
        QVERIFY(sheet && sheet->cell(QStringLiteral("A2")));
        QCOMPARE(sheet->cell(QStringLiteral("A1"))->text, QStringLiteral("ID_GRUPO_ESPECIE"));
        // As in the JSON file, a numeric column must be stored as a number so that a spreadsheet
        // can calculate with it.
        QCOMPARE(sheet->cell(QStringLiteral("F2"))->type, testsupport::XlsxCell::Type::Number);
    }

    // One row without filters, then one for each of three filters, with the column that shows its
    // effect.
    void shouldRunTheAnalyticReportWithItsFilters_data()
    {
        QTest::addColumn<QStringList>("filters");
        QTest::addColumn<QString>("column"); // every row holds VALUE there, when not empty
        QTest::addColumn<QString>("value");
        QTest::newRow("every filter neutral") << QStringList {} << QString() << QString();
        QTest::newRow("one state") << QStringList { QStringLiteral("--uf"), QStringLiteral("SP") }
                                   << QStringLiteral("UF_FORNECEDOR") << QStringLiteral("SP");
        QTest::newRow("one supplier") << QStringList { QStringLiteral("--fornecedor"), QStringLiteral("2") }
                                      << QStringLiteral("CODIGO_FORNECEDOR") << QStringLiteral("2");
        QTest::newRow("one company") << QStringList { QStringLiteral("--empresa"), QStringLiteral("1") }
                                     << QStringLiteral("CODIGO_EMPRESA") << QStringLiteral("1");
    }

    void shouldRunTheAnalyticReportWithItsFilters()
    {
        QFETCH(QStringList, filters);
        QFETCH(QString, column);
        QFETCH(QString, value);
        const QString file = m_home.filePath(QStringLiteral("report.db"));
        if (!QFile::exists(file))
            QCOMPARE(run({ QStringLiteral("demo-db"), file }).exitCode, 0);
        // The rows write to this same path one after the other, so a successful run has to replace
        // the file of the row before.
        const QString json = m_home.filePath(QStringLiteral("analitico.json"));

        const Run result = run(
            QStringList { QStringLiteral("report"), QStringLiteral("--db"), file, QStringLiteral("--style"),
                QStringLiteral("analitico"), QStringLiteral("--from"), QStringLiteral("01/01/2000"),
                QStringLiteral("--to"), QStringLiteral("31/12/2999"), QStringLiteral("--out"), json }
            + filters);

        QCOMPARE(result.exitCode, 0);
        // Standard error is no terminal here: no progress.
        QVERIFY2(!result.err.contains(u"query"_s) && !result.err.contains(u"rows"_s), qPrintable(result.err));
        QFile jsonFile(json);
        QVERIFY(jsonFile.open(QIODevice::ReadOnly));
        const QJsonObject document = QJsonDocument::fromJson(jsonFile.readAll()).object();
        QCOMPARE(document.value(u"style").toString(), QStringLiteral("analitico"));
        // Without --uf the run carries E as its state parameter, the neutral value that lets all
        // the states through.
        QCOMPARE(document.value(u"parameters").toObject().value(u"UF").toString(),
            filters.contains(u"--uf"_s) ? QStringLiteral("SP") : QStringLiteral("E"));
        const QJsonObject sets = document.value(u"datasets").toObject();
        // The analytic style writes a single dataset, where the synthetic one writes five.
        QCOMPARE(sets.keys(), QStringList { QStringLiteral("Q_Analitico") });
        const QJsonArray rows = sets.value(u"Q_Analitico").toArray();
        // Needed for the loop below to mean anything: with no rows it would check nothing and the
        // filter would seem to work.
        QVERIFY(!rows.isEmpty());
        // Counts the distinct column names of a row, as a QJsonObject holds each key once; a new
        // column in the query changes this number.
        QCOMPARE(rows.first().toObject().size(), 66);
        for (const QJsonValue& row : rows) {
            // Going through QVariant makes the number 2 and the text "2" compare alike, so one
            // string column in the test data serves codes and states.
            if (!column.isEmpty())
                QCOMPARE(row.toObject().value(column).toVariant().toString(), value);
        }
    }

    // S1 has the length of a state code but contains a digit, so a check of the length alone would
    // let it pass. x.db exists only if the first test has run, so the refusal must not depend on
    // opening the database.
    void shouldRefuseAnAnalyticStateThatIsNoCode()
    {
        const Run result = run({ QStringLiteral("report"), QStringLiteral("--db"), m_home.filePath(u"x.db"_s),
            QStringLiteral("--style"), QStringLiteral("analitico"), QStringLiteral("--from"),
            QStringLiteral("01/01/2000"), QStringLiteral("--to"), QStringLiteral("31/12/2000"),
            QStringLiteral("--uf"), QStringLiteral("S1"), QStringLiteral("--out"),
            m_home.filePath(u"x.pdf"_s) });
        QCOMPARE(result.exitCode, 2);
        QVERIFY2(result.err.contains(u"--uf must be a state code"_s), qPrintable(result.err));
    }

    void shouldReportTheServersErrors()
    {
        const QString file = m_home.filePath(QStringLiteral("z.db"));
        QCOMPARE(
            run({ QStringLiteral("demo-db"), file, QStringLiteral("--scale"), QStringLiteral("1") }).exitCode,
            0);
        // The second demo-db on the same path must fail and not overwrite the database; the
        // queries below then run on the first one.
        QCOMPARE(run({ QStringLiteral("demo-db"), file }).exitCode, 1);

        const Run missing
            = run({ QStringLiteral("sql"), QStringLiteral("--db"), file }, "select * from kelvo_pec.nada");
        QCOMPARE(missing.exitCode, 1);
        // The error reads as an Oracle server would word it, code included, even though the
        // database is a local file.
        QVERIFY2(missing.err.contains(QStringLiteral("ORA-00942: table or view does not exist")),
            qPrintable(missing.err));

        // An empty variable counts as unset: the login kept for the file lets it in.
        m_environment.insert(QStringLiteral("MATERIA_PRIMA_PASSWORD"), QString());
        const Run kept = run({ QStringLiteral("sql"), QStringLiteral("--db"), file }, "select 1 from dual");
        QCOMPARE(kept.exitCode, 0);

        // A password in the environment takes precedence over the login kept for the file, so a
        // wrong one must be refused although the kept one would work.
        m_environment.insert(QStringLiteral("MATERIA_PRIMA_PASSWORD"), QStringLiteral("wrong"));
        const Run wrong = run({ QStringLiteral("sql"), QStringLiteral("--db"), file }, "select 1 from dual");
        // Removed before the checks on the result, or a failure there would leave the wrong
        // password to the tests that follow.
        m_environment.remove(QStringLiteral("MATERIA_PRIMA_PASSWORD"));
        QCOMPARE(wrong.exitCode, 1);
        QVERIFY2(wrong.err.contains(QStringLiteral("ORA-01017")), qPrintable(wrong.err));
    }

    // Two ways for a database to come into being: by demo-db, or by a plain start that makes the
    // demo database on first use. The second row needs a home without a demo.db, which is why the
    // other tests that start the program this way bring folders of their own.
    void shouldNotKeepADatabaseWhoseLoginCannotBeWritten_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("database");

        const QString file = m_home.filePath(QStringLiteral("unkept.db"));
        QTest::newRow("demo-db") << QStringList { QStringLiteral("demo-db"), file } << file;
        QTest::newRow("demo database made on first use")
            << QStringList() << m_home.filePath(QStringLiteral("data/materia-prima/demo.db"));
    }

    void shouldNotKeepADatabaseWhoseLoginCannotBeWritten()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, database);
        // A plain file where the settings' folder should be: no one, root included, can write there.
        const QString blocker = m_home.filePath(QStringLiteral("blocker"));
        QFile plain(blocker);
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        // A path that runs through a plain file cannot be created, so the write fails whatever
        // rights the user has.
        const QString settings = blocker + QStringLiteral("/settings.ini");
        m_environment.insert(QStringLiteral("MATERIA_PRIMA_SETTINGS"), settings);
        const Run result = run(arguments);
        m_environment.remove(QStringLiteral("MATERIA_PRIMA_SETTINGS"));

        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(QStringLiteral("cannot write the settings file %1").arg(settings)),
            qPrintable(result.err));
        // The program must not announce a login that it could not store.
        QVERIFY(!result.out.contains(QStringLiteral("login is kept")));
        QVERIFY(!QFile::exists(database));
        // Nor anything of it under another name beside it.
        const QFileInfo target(database);
        // The wildcards on both sides and the hidden files take in working names such as
        // unkept.db-journal or .unkept.db.tmp. A folder that was never created gives an empty list
        // too, which is just as good.
        QCOMPARE(target.absoluteDir().entryList(
                     { u"*"_s + target.fileName() + u"*"_s }, QDir::Files | QDir::Hidden),
            QStringList());
    }

    void shouldFailWhenItsResultsCannotBeWritten_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        // Made while the rows are set up, with an ordinary standard output, so that the runs under
        // test find it ready.
        const QString file = reportDatabase();
        QTest::newRow("sql rows") << QStringList { u"sql"_s, u"--db"_s, file }
                                  << QByteArray("select * from kelvo_pec.lote_abate_preco");
        // The report file itself goes to a normal folder and can be written. What fails is
        // printing its path, and that alone must turn the run into a failure.
        QTest::newRow("report's path")
            << QStringList { u"report"_s, u"--db"_s, file, u"--style"_s, u"sintetico"_s, u"--from"_s,
                   u"01/01/2000"_s, u"--to"_s, u"31/12/2999"_s, u"--out"_s, m_home.filePath(u"full.json"_s) }
            << QByteArray();
        QTest::newRow("version") << QStringList { u"--version"_s } << QByteArray();
    }

    void shouldFailWhenItsResultsCannotBeWritten()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        // A device that takes no byte: every write to it fails as on a full disk.
        const Run result
            = testsupport::runProgram(program(), arguments, m_environment, input, u"/dev/full"_s);
        // Output is usually buffered, so such an error may only appear when the buffer is flushed
        // at the end; the exit code has to reflect it even then.
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(u"cannot write the standard output"_s), qPrintable(result.err));
    }

    void shouldFailWhenTheReportFileCannotBeWritten_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::newRow("pdf") << u"pdf"_s;
        QTest::newRow("json") << u"json"_s;
        QTest::newRow("xlsx") << u"xlsx"_s;
    }

    void shouldFailWhenTheReportFileCannotBeWritten()
    {
        QFETCH(QString, extension);
        // Fetched through an ordinary run, outside the limit set below.
        const QString file = reportDatabase();
        const QString out = m_home.filePath(u"limited."_s + extension);
        // No file may grow past 64 KiB, and a write beyond that fails instead of ending the
        // program: room for the database's shared-memory index (32 KiB), not for the analytic
        // report of the whole demo period in either format (over 100 KiB).
        const QStringList arguments { u"-c"_s, u"trap '' XFSZ; ulimit -f 128; exec \"$0\" \"$@\""_s,
            program(), u"report"_s, u"--db"_s, file, u"--style"_s, u"analitico"_s, u"--from"_s,
            u"01/01/2000"_s, u"--to"_s, u"31/12/2999"_s, u"--out"_s, out };
        // The shell gets the program as $0 and the rest as "$@", so paths need no quoting of their
        // own. ulimit -f counts blocks of 512 bytes: 128 * 512 = 65,536. An ignored signal stays
        // ignored across exec, so the program sees a failed write where XFSZ would have ended it.
        const Run result = testsupport::runProgram(u"/bin/sh"_s, arguments, m_environment);
        QVERIFY2(result.exitCode == 1, qPrintable(u"exit %1: "_s.arg(result.exitCode) + result.err));
        QVERIFY2(result.err.contains(u"cannot write %1"_s.arg(out)), qPrintable(result.err));
        QCOMPARE(result.out, QString());
        // A report cut off in the middle must not stay behind under the name the user asked for.
        QVERIFY(!QFile::exists(out));
    }

    void shouldLeaveNoDatabaseWhenDemoDbIsKilled()
    {
        QTemporaryDir user;
        const QString folder = user.filePath(u"bases"_s);
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + u"/morto.db"_s;
        const QString settings = user.filePath(u"config/materia-prima/settings.ini"_s);
        // A local environment that is passed to each run directly; the shared one is left
        // untouched, so there is nothing to restore.
        const QProcessEnvironment environment = testsupport::ownUserEnvironment(user.path());

        // Large enough to be still building well after its first file appears.
        QProcess building;
        building.setProcessEnvironment(environment);
        building.start(program(), { u"demo-db"_s, file, u"--scale"_s, u"10"_s });
        QVERIFY(building.waitForStarted());
        QDeadlineTimer started(60000);
        // Waits for the first file in the folder, hidden ones included, under whatever name. The
        // loop also ends after 60 seconds or when the program stops, so a failed start cannot hang
        // the test.
        while (QDir(folder).isEmpty(QDir::Files | QDir::Hidden) && !started.hasExpired()
            && building.state() == QProcess::Running)
            QThread::msleep(10);
        QThread::msleep(500);
        // Proves that the kill lands during the build. If the program had already finished, the
        // checks below would say nothing about an interrupted run, so the test fails here instead.
        QCOMPARE(building.state(), QProcess::Running);
        // On Unix this sends SIGKILL, which a program cannot catch: no clean-up code of its own
        // gets to run.
        building.kill();
        QVERIFY(building.waitForFinished());

        // The final name may appear only once the database is complete, so an interrupted build
        // never looks like a usable file.
        QVERIFY(!QFile::exists(file));
        // The settings file may be absent or may exist without this database; a login for a file
        // that was never finished would be wrong.
        QVERIFY(!QFile::exists(settings) || !readFile(settings).contains("morto"));
        // Whatever the killed run left in the folder must not stand in the way of a new attempt
        // under the same name.
        const Run again = testsupport::runProgram(program(), { u"demo-db"_s, file }, environment);
        QVERIFY2(again.exitCode == 0, qPrintable(again.err));
        QVERIFY(readFile(settings).contains("morto"));
        // Opens the new database through the login just kept, which shows that the settings and
        // the file belong together.
        const Run read = testsupport::runProgram(program(), { u"sql"_s, u"--db"_s, file }, environment,
            "select count(*) from KELVO_PEC.LOTE_ABATE_PRECO");
        QVERIFY2(read.exitCode == 0, qPrintable(read.err));
    }

private:
    using Run = testsupport::ProgramRun;

    static QString program()
    {
        // The build passes its output folder in MP_BINARY_DIR, so the tests run the program just
        // built and not an installed one.
        return qEnvironmentVariable("MP_BINARY_DIR") + QStringLiteral("/bin/materia-prima");
    }

    // Reads m_environment at the moment of the call, so a variable set there before a run takes
    // effect in that run without being passed along.
    Run run(const QStringList& arguments, const QByteArray& input = QByteArray())
    {
        return testsupport::runProgram(program(), arguments, m_environment, input);
    }

    // The demo database the report tests share, made on first use.
    QString reportDatabase()
    {
        const QString file = m_home.filePath(QStringLiteral("report.db"));
        if (!QFile::exists(file))
            run({ QStringLiteral("demo-db"), file });
        return file;
    }

    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        // A file that cannot be opened reads as empty, so callers for whom absence matters check
        // for it separately.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void writeFile(const QString& path, const QByteArray& content)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    static void createSqliteDatabase(const QString& path, const char* sql)
    {
        // A second call would fail on the table that is already there, so an existing file is kept
        // as it is.
        if (QFile::exists(path))
            return;
        sqlite3* handle = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &handle), SQLITE_OK);
        QCOMPARE(sqlite3_exec(handle, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(handle);
    }

    // Deleted with all its contents when the test object is destroyed.
    QTemporaryDir m_home;
    // What the program sees as its environment; the test process keeps its own.
    QProcessEnvironment m_environment;
};

MP_GUILESS_TEST(TestCommands)
#include "tst_commands.moc"
