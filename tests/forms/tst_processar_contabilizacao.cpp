// The accounting-inconsistency window: its grid and footer count, and the list it prints.

#include "data/U_Datamodule_Library.h"
#include "db/query.h"
#include "erp_database.h"
#include "forms/U_ProcessarContabilizacaoInconsistencia.h"
#include "pdf_text.h"
#include "test_locale.h"
#include "test_registry.h"
#include "ui/modal_seam.h"

#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

// The rows are written straight into the table, and the window loads them while it is being
// constructed. Each test therefore records its inconsistencies first and builds the window
// afterwards.
class tst_processar_contabilizacao : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<testsupport::ErpDatabase> m_database;
    std::unique_ptr<data::TDataModule_Library> m_dataModule;
    // The folder is shared by all tests of the class and is removed with this object.
    QTemporaryDir m_folder;

    // ROWS inconsistencies, the first with DESCRIPTION.
    void recordInconsistencies(int rows, const QString& description)
    {
        // A single transaction spares SQLite one commit per row, which matters for the test with
        // 1203 of them.
        QString sql = QStringLiteral("BEGIN;");
        for (int i = 1; i <= rows; ++i) {
            // The counter sets date, key and document: row 1 gets 46001, 1 and DOC1. The
            // description is pasted in unescaped, so it must not contain a single quote.
            sql += QStringLiteral(
                "INSERT INTO \"KELVO_FIS.INCONSISTENCIA_CONTABILIZACAO\" (CODIGO_EMPRESA, DATA, "
                "CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) VALUES (1, %1, %2, 'NF-e', 'DOC%2', '%3');")
                       .arg(46000 + i)
                       .arg(i)
                       .arg(i == 1 ? description : QStringLiteral("Conta sem centro de custo"));
        }
        m_database->exec(sql + QStringLiteral("COMMIT;"));
    }

    // The list WINDOW prints when the user clicks "&Imprime" and prints to a file; read back.
    testsupport::PdfText printed(TF_ProcessarContabilizacaoInconsistencia& window)
    {
        const QString file = m_folder.filePath(QStringLiteral("inconsistencias.pdf"));
        // Every call uses the same file name, so the old file goes first; otherwise a print that
        // failed could be read back as the list of an earlier test.
        QFile::remove(file);
        ui::ModalSeam::setHandler([&](QDialog& dialog) {
            auto* print = qobject_cast<QPrintDialog*>(&dialog);
            // The progress of the output runs as it would for the user.
            if (!print)
                return dialog.exec();
            // Giving the printer a file name ending in .pdf makes Qt write a PDF instead of using
            // a device.
            print->printer()->setOutputFileName(file);
            return int(QDialog::Accepted);
        });
        // The file is read as soon as click() returns, so the printing has to be finished within
        // the click.
        window.B_Imprime->click();
        return testsupport::readPdfText(file);
    }

private slots:
    // The footer's "1.203" depends on the Brazilian grouping separator, so the locale cannot be
    // left to the machine.
    void initTestCase() { testsupport::pinBrazilianLocale(); }

    void init()
    {
        m_database = std::make_unique<testsupport::ErpDatabase>();
        m_database->exec(QStringLiteral("INSERT INTO \"KELVO_FIS.EMPRESA\" (CODIGO_EMPRESA, RAZAO_SOCIAL) "
                                        "VALUES (1, 'Frigorifico Teste')"));
        m_dataModule = std::make_unique<data::TDataModule_Library>(m_database->settings());
    }

    void cleanup()
    {
        ui::ModalSeam::setHandler({});
        m_dataModule.reset();
        m_database.reset();
    }

    void shouldCountEveryRowInTheFooter()
    {
        // The number is above one thousand so that the grouping separator appears in the footer.
        recordInconsistencies(1203, QStringLiteral("Conta inexistente"));
        TF_ProcessarContabilizacaoInconsistencia window;
        // The grid fetches rows as they are shown; the footer counts them all.
        QCOMPARE(window.Q_Inconsistencia->RecordCount(), 1203);
        QCOMPARE(window.cxGrid1DBTableView1Footer->text(), QStringLiteral("Total:1.203"));
        QCOMPARE(
            window.cxGrid1->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Empresa"));
        // The company is stored as "Frigorifico Teste"; the window holds its name in capitals.
        QCOMPARE(window.sEmpresaContabil, QStringLiteral("FRIGORIFICO TESTE"));
    }

    void shouldPrintTheWholeDescriptionThatTheGridCuts()
    {
        // A description of 60 words of five letters: 359 characters.
        QStringList words;
        // The words run from w0000 to w0059. Each is unique, so it can be searched for on the page
        // by itself.
        for (int i = 0; i < 60; ++i)
            words.append(QStringLiteral("w%1").arg(i, 4, 10, QLatin1Char('0')));
        const QString description = words.join(u' ');
        recordInconsistencies(2, description);
        TF_ProcessarContabilizacaoInconsistencia window;
        QVERIFY(!window.Q_Inconsistencia->IsEmpty());
        window.Q_Inconsistencia->First();
        // The first 250 characters hold w0000 to w0040 (41 times 6 is 246) and then "w004", the
        // start of the next word. Words from w0041 on can print only if the list uses the whole
        // description.
        QCOMPARE(window.Q_Inconsistencia->FieldByName(u"DESCRICAO").AsString(), description.left(250));

        const auto pdf = printed(window);
        QVERIFY2(pdf.ok, qPrintable(pdf.error));
        QCOMPARE(pdf.pageCount(), 1);
        const QString page = pdf.pageText(0);
        for (const QString& text : { QStringLiteral("Relação Inconsistências Contabilização"),
                 QStringLiteral("Empresa: FRIGORIFICO TESTE"),
                 QStringLiteral("Período: ") + window.sPeriodoContabil,
                 QStringLiteral("Kelvo - Sistemas Corporativos - RB"), QStringLiteral("Pag.: 1") })
            QVERIFY2(page.contains(text), qPrintable(text + QStringLiteral(" in ") + page));
        // Every word of the description prints, over several lines inside its column.
        for (const QString& word : words) {
            const auto found = pdf.find(word);
            QCOMPARE(found.size(), 1);
            // The column runs from 114.3 to 199.761, with a tolerance of 0.5 on either side.
            QVERIFY(found.first().box.left() >= 6.35 + 107.95 - 0.5);
            QVERIFY(found.first().box.right() <= 6.35 + 107.95 + 85.461 + 0.5);
        }
        // The last word has to start below the bottom of the first, which proves that the text
        // wrapped.
        QVERIFY(pdf.first(words.last()).box.top() > pdf.first(words.first()).box.bottom());
        // The title sits where the layout puts it, right-aligned.
        QVERIFY(
            qAbs(pdf.first(QStringLiteral("Contabilização")).box.right() - (6.35 + 99.748 + 97.102)) < 0.5);
    }

    void shouldPrintThePeriodAsDayMonthYearWhateverTheLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        // Neither locale writes short dates the Brazilian way, so a period formatted by the
        // current locale would not match.
        QTest::newRow("C") << QLocale::c();
        QTest::newRow("United States") << QLocale(QLocale::English, QLocale::UnitedStates);
    }

    void shouldPrintThePeriodAsDayMonthYearWhateverTheLocale()
    {
        QFETCH(QLocale, locale);
        // The locale changes before the window is built, so both the loading and the printing run
        // under it.
        const testsupport::LocaleScope scope(locale);
        recordInconsistencies(1, QStringLiteral("Conta inexistente"));
        TF_ProcessarContabilizacaoInconsistencia window;

        const auto pdf = printed(window);
        QVERIFY2(pdf.ok, qPrintable(pdf.error));
        const QString page = pdf.pageText(0);
        // The server's day, from and to.
        static const QRegularExpression period(QStringLiteral(R"(Período: (\d\d/\d\d/\d{4}) a \1(?!\d))"));
        // The back-reference demands the same date twice, as in "05/03/2026 a 05/03/2026", and the
        // lookahead rejects a further digit after the year. A form such as 3/5/26 fails to match.
        QVERIFY2(period.match(page).hasMatch(), qPrintable(page));
    }
};

MP_TEST(tst_processar_contabilizacao)
#include "tst_processar_contabilizacao.moc"
