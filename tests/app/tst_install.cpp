/*
 * Installs the build into a temporary prefix, renames that prefix, and checks the result from
 * outside with the program's own output, readelf and gzip. initTestCase has to succeed first: it
 * fills in the prefix and the environment that the tests reach through installed() and run().
 * After that the tests only read the installed tree, and the demo database goes into a separate
 * home folder. Everything sits below one temporary directory that is removed with the test object.
 */
#include "program_run.h"
#include "test_registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The build installed into a prefix as a user installs it, then moved elsewhere: the installed
// program runs on its own, loads the installed module rather than the build tree's, and comes
// with its desktop entry, icon and manual page.
class TestInstall : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the tests. When a check fails here, Qt Test skips them all, so none of them
    // meets an empty prefix.
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        const QString staging = m_root.filePath(u"staging"_s);
        // CMake puts DESTDIR in front of the install prefix, so an inherited value would send the
        // files somewhere other than staging.
        QProcessEnvironment plain = QProcessEnvironment::systemEnvironment();
        plain.remove(u"DESTDIR"_s);
        const testsupport::ProgramRun install = testsupport::runProgram(u"" MP_CMAKE_COMMAND ""_s,
            { u"--install"_s, u"" MP_BUILD_DIR ""_s, u"--prefix"_s, staging }, plain);
        QVERIFY2(install.exitCode == 0, qPrintable(install.out + install.err));
        // Moved after the install: nothing may lead back to where it was installed, nor to the
        // build tree.
        m_prefix = m_root.filePath(u"prefix"_s);
        QVERIFY(QDir().rename(staging, m_prefix));
        QVERIFY(QDir().mkpath(m_root.filePath(u"home"_s)));
        m_environment = testsupport::ownUserEnvironment(m_root.filePath(u"home"_s));
        // These could lead the loader or the program back to the build tree and hide a file
        // missing from the installation.
        for (const char* name : { "LD_LIBRARY_PATH", "MP_BINARY_DIR", "MP_MODULE_FILE", "MP_SOURCE_DIR" })
            m_environment.remove(QString::fromLatin1(name));
    }

    void shouldLoadTheInstalledModule()
    {
        const QString module = installed(u"" MP_INSTALL_LIBDIR "/libmateriaprima.so"_s);
        QVERIFY2(QFileInfo(module).isFile(), qPrintable(module));
        const testsupport::ProgramRun version = run({ u"--version"_s });
        QCOMPARE(version.exitCode, 0);
        // The line breaks on both sides make the whole line match, not just the start of a longer
        // path. The canonical path has symbolic links resolved, which matters where the temporary
        // folder is itself reached through one.
        QVERIFY2(version.out.contains(u"\nmodule: "_s + QFileInfo(module).canonicalFilePath() + u'\n'),
            qPrintable(version.out));
    }

    void shouldSearchNoFixedFolderForLibraries_data()
    {
        QTest::addColumn<QString>("binary");
        QTest::newRow("program") << u"" MP_INSTALL_BINDIR "/materia-prima"_s;
        QTest::newRow("module") << u"" MP_INSTALL_LIBDIR "/libmateriaprima.so"_s;
    }

    void shouldSearchNoFixedFolderForLibraries()
    {
        // The system's libraries are found where the system keeps them; a library of the
        // project's own could only be found relative to the binary. A fixed folder, the build
        // tree's above all, would outlive neither a move nor a clean build tree.
        QFETCH(QString, binary);
        const QString readelf = QStandardPaths::findExecutable(u"readelf"_s);
        QVERIFY(!readelf.isEmpty());
        const testsupport::ProgramRun dynamic
            = testsupport::runProgram(readelf, { u"-d"_s, installed(binary) }, m_environment);
        QCOMPARE(dynamic.exitCode, 0);
        // The loop below also passes when nothing matches, so this first proves that readelf
        // printed a dynamic section.
        QVERIFY2(dynamic.out.contains(u"(NEEDED)"_s), qPrintable(dynamic.out));
        // Captures the text in brackets. From "(RUNPATH) Library runpath: [$ORIGIN/../lib:/opt/x]"
        // come "$ORIGIN/../lib", which passes, and "/opt/x", which fails. Binaries without either
        // entry pass.
        const QRegularExpression searchPath(u"\\((?:RPATH|RUNPATH)\\).*\\[(.*)\\]"_s);
        for (const auto& match : searchPath.globalMatch(dynamic.out)) {
            for (const QString& folder : match.captured(1).split(u':'))
                QVERIFY2(folder.startsWith(u"$ORIGIN"_s), qPrintable(match.captured()));
        }
    }

    void shouldCreateADemoDatabaseThatItReads()
    {
        const QString file = m_root.filePath(u"home/demo.db"_s);
        const testsupport::ProgramRun created = run({ u"demo-db"_s, file });
        QVERIFY2(created.exitCode == 0, qPrintable(created.err));
        QVERIFY2(created.out.startsWith(u"created "_s + file), qPrintable(created.out));
        // The login went to the isolated user's settings, where sql finds it.
        QVERIFY(QFileInfo::exists(m_root.filePath(u"home/config/materia-prima/settings.ini"_s)));

        // The statement is handed over as the program's input, not as an argument.
        const testsupport::ProgramRun counted
            = run({ u"sql"_s, u"--db"_s, file }, "select count(*) from KELVO_PEC.LOTE_ABATE_PRECO");
        QVERIFY2(counted.exitCode == 0, qPrintable(counted.err));
        const QStringList lines = counted.out.split(u'\n', Qt::SkipEmptyParts);
        // Two lines are expected: the column heading and the count. toInt gives 0 for text that is
        // no number, so the check on the last line also refuses a message in its place.
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines.last().toInt() > 0, qPrintable(counted.out));
    }

    void shouldDescribeEveryCommandAndOptionInTheManualPage()
    {
        const QString page = installed(u"" MP_INSTALL_MANDIR "/man1/materia-prima.1.gz"_s);
        const testsupport::ProgramRun unpacked
            = testsupport::runProgram(u"gzip"_s, { u"-dc"_s, page }, m_environment);
        QVERIFY2(unpacked.exitCode == 0, qPrintable(unpacked.err));
        // The text as written, without roff's escaped hyphens and font changes.
        QString text = unpacked.out;
        // The hyphens come first, then the fonts: "\fB\-\-out\fR" becomes "\fB--out\fR" and then
        // "--out".
        text.replace(u"\\-"_s, u"-"_s).remove(QRegularExpression(u"\\\\f[BIRP]"_s));

        const testsupport::ProgramRun help = run({ u"--help"_s });
        QCOMPARE(help.exitCode, 0);
        QStringList named;
        // The lookbehind keeps hyphens inside words out: "demo-db" yields no "-db", and "--db" is
        // taken once, from its first hyphen.
        for (const auto& match : QRegularExpression(u"(?<![\\w-])--?[a-z][a-z-]*"_s).globalMatch(help.out))
            named.append(match.captured());
        for (const auto& match : QRegularExpression(u"materia-prima ([a-z][a-z-]*)"_s).globalMatch(help.out))
            named.append(match.captured(1));
        // Guards the loop below, which would pass on an empty list if the wording of the help no
        // longer fitted the patterns.
        QVERIFY2(named.contains(u"--version"_s) && named.contains(u"demo-db"_s), qPrintable(help.out));
        // The name must stand alone: "--out" is not satisfied by "--output", nor "-d" by "--db".
        for (const QString& name : named)
            QVERIFY2(text.contains(QRegularExpression(
                         u"(^|[^a-z-])"_s + QRegularExpression::escape(name) + u"($|[^a-z-])"_s)),
                qPrintable(name));
        for (const char* section : { "ENVIRONMENT", "FILES", "EXIT STATUS" }) {
            // MultilineOption lets ^ and $ match at each line, and the quotes are optional, so
            // both .SH FILES and .SH "EXIT STATUS" are found.
            const QRegularExpression heading(u"^\\.SH \"?"_s + QString::fromLatin1(section) + u"\"?$"_s,
                QRegularExpression::MultilineOption);
            QVERIFY2(text.contains(heading), section);
        }
    }

    void shouldOfferTheInstalledProgramOnTheDesktop()
    {
        QFile entry(installed(u"" MP_INSTALL_DATADIR "/applications/materia-prima.desktop"_s));
        QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
        QHash<QString, QString> keys;
        for (const QString& line : QString::fromUtf8(entry.readAll()).split(u'\n')) {
            const qsizetype equals = line.indexOf(u'=');
            // Splits at the first equals sign, so a value may contain more of them. Group headings
            // and blank lines have none and are passed over.
            if (equals > 0)
                keys.insert(line.left(equals), line.mid(equals + 1));
        }
        QCOMPARE(keys.value(u"Name"_s), u"Reporting Matéria-Prima"_s);
        // Exec is used as a file name in the program folder, so the check holds only for a bare
        // name without arguments. Icon likewise has to be a name without folder or suffix.
        QVERIFY(QFileInfo(installed(u"" MP_INSTALL_BINDIR "/"_s + keys.value(u"Exec"_s))).isExecutable());
        const QString icon = installed(
            u"" MP_INSTALL_DATADIR "/icons/hicolor/scalable/apps/"_s + keys.value(u"Icon"_s) + u".svg"_s);
        QFile svg(icon);
        QVERIFY2(svg.open(QIODevice::ReadOnly), qPrintable(icon));
        QVERIFY(svg.readAll().contains("<svg"));
    }

private:
    // Takes a path relative to the prefix, which is empty until initTestCase has moved the
    // installation.
    QString installed(const QString& path) const { return m_prefix + u'/' + path; }

    testsupport::ProgramRun run(const QStringList& arguments, const QByteArray& input = {}) const
    {
        return testsupport::runProgram(
            installed(u"" MP_INSTALL_BINDIR "/materia-prima"_s), arguments, m_environment, input);
    }

    QTemporaryDir m_root;
    QString m_prefix;
    QProcessEnvironment m_environment;
};

MP_GUILESS_TEST(TestInstall)
#include "tst_install.moc"
