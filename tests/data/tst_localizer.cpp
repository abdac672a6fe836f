/*
 * Checks the localizer that puts translated texts on toolkit buttons and the repository of shared
 * grid styles. The localizer tests write a small ini file into a temporary folder, load it, choose
 * a language by its position in the file, and then read a text or build a button box to see what
 * the user would get. The style test needs no file: it queries a fresh repository and applies a
 * sheet to a table view.
 */
#include "data/cxLocalizer.h"
#include "data/cxStyleRepository.h"
#include "test_registry.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

// The localizer of the toolkit's own texts and the shared grid styles.
class TestLocalizer : public QObject {
    Q_OBJECT
private slots:
    void shouldChooseTheSecondLanguageOfTheFile_data()
    {
        // The index counts sections in file order from 0, so index 1 picks [1046] here whatever
        // the section numbers are.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("today");
        QTest::newRow("three languages, in the file's order")
            << QByteArray("[1033]\ncxSDateToday=Today\n[1046]\ncxSDateToday=Hoje\n[1034]\ncxSDateToday=Hoy\n")
            << QStringLiteral("Hoje");
        // Index 1 lies past the only section, and the text still comes from that section.
        QTest::newRow("a single language")
            << QByteArray("[1046]\ncxSDateToday=Hoje\n") << QStringLiteral("Hoje");
        // With no section at all, the caller's default text comes back.
        QTest::newRow("no language") << QByteArray("; nothing\n") << QStringLiteral("Today");
    }

    void shouldChooseTheSecondLanguageOfTheFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, today);
        data::TcxLocalizer localizer;
        localizer.LoadFromFile(write(content));
        localizer.setLanguageIndex(1);
        // The lookup answers although setActive was never called; the second argument is the
        // default for a text the file does not give.
        QCOMPARE(localizer.text(QStringLiteral("cxSDateToday"), QStringLiteral("Today")), today);
    }

    void shouldTranslateTheToolkitsButtonsWhileActive()
    {
        data::TcxLocalizer localizer;
        // The empty [1033] section takes position 0, which makes [1046] the one at index 1. Cancel
        // is translated through a toolkit key, and Ok through its own source text.
        localizer.LoadFromFile(write("[1033]\n[1046]\ncxSEditButtonCancel=Cancelar\nOK=Confirma\n"));
        localizer.setLanguageIndex(1);
        localizer.setActive(true);
        {
            // The box is built after activation, and the next one after deactivation, so each
            // shows the texts in force when it was created.
            QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
            QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
            QCOMPARE(buttons.button(QDialogButtonBox::Ok)->text(), QStringLiteral("Confirma"));
        }
        localizer.setActive(false);
        QDialogButtonBox buttons(QDialogButtonBox::Cancel);
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
    }

    void shouldNameTheFileItCannotRead()
    {
        data::TcxLocalizer localizer;
        try {
            localizer.LoadFromFile(m_folder.filePath(QStringLiteral("missing.ini")));
            QFAIL("no error");
        } catch (const std::runtime_error& error) {
            QVERIFY(QString::fromUtf8(error.what()).contains(QStringLiteral("missing.ini")));
        }
        // A failed load leaves the localizer inactive, so the toolkit keeps its own texts.
        QVERIFY(!localizer.Active());
    }

    void shouldGiveGridsTheStylesOfASheet()
    {
        data::TcxStyleRepository repository;
        QCOMPARE(repository.styles().size(), std::size_t(23));
        QCOMPARE(
            repository.styleSheet(QStringLiteral("Default2"))->caption, QStringLiteral("Windows Standard"));
        QCOMPARE(
            repository.styleSheet(QStringLiteral("Default2"))->styles.value(QStringLiteral("bandHeader")),
            QStringLiteral("cxStyle12"));
        // A style may leave its text colour unset, which differs from setting it to black.
        QVERIFY(!repository.style(QStringLiteral("cxStyle7"))->textColor);

        QTableView view;
        repository.apply(QStringLiteral("Default"), view);
        QCOMPARE(view.palette().color(QPalette::AlternateBase), QColor(0xF1, 0xF0, 0xED));
        QCOMPARE(view.palette().color(QPalette::Highlight), QColor(0x0A, 0x24, 0x6A));
        QCOMPARE(view.font().family(), QStringLiteral("Verdana"));
    }

private:
    QString write(const QByteArray& content)
    {
        // Each call overwrites the same file, so a test sees just its own content. The QFile is
        // flushed and closed as it goes out of scope on return, before the caller loads the path.
        const QString path = m_folder.filePath(QStringLiteral("traducaodevexpress.ini"));
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
        return path;
    }

    QTemporaryDir m_folder;
};

MP_TEST(TestLocalizer)
#include "tst_localizer.moc"
