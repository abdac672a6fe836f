// The export window: a format and a path, and "&Salvar" exporting the caller's query or report.

#include "output/C_Print_Form5.h"
#include "output/PrintFormExports.h"
#include "output/U_RelatorioExportar.h"

#include "db/query.h"
#include "ui/modal_seam.h"

#include "db_fixture.h"
#include "export_fixture.h"
#include "focused_window.h"
#include "message_log.h"
#include "pdf_text.h"
#include "test_locale.h"
#include "test_registry.h"
#include "text_report.h"
#include "xlsx_reader.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// One row is enough for the workbook checks: with the column names in sheet row 1, NOME of this
// row lands in cell B2.
const auto namesTable = u"CREATE TABLE REGISTRO (CODIGO NUMBER, NOME VARCHAR2(40));"
                        "INSERT INTO REGISTRO VALUES (1, 'Alfa');"_s;

const QString emptyPathMessage
    = u"Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"_s;
// Compared with the message character by character, so the blank before the line break is part of
// the expected text.
const QString overwriteQuestion
    = u"O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?"_s;
const QString exportedMessage = u"Relatório exportado com sucesso"_s;

} // namespace

// Every test gets a fresh database, query, report, folder and window from init(). The window holds
// plain pointers to the query and the report, so both must outlive it, in cleanup() as well as in
// the order of the members.
class TestRelatorioExportar : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { testsupport::pinBrazilianLocale(); }

    void init()
    {
        m_database = std::make_unique<testsupport::DbFixture>(namesTable);
        m_query = testsupport::openQuery(u"SELECT * FROM REGISTRO"_s);
        m_report = std::make_unique<testsupport::TextReport>(QStringList { u"Exportado"_s });
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        m_window = std::make_unique<TF_RelatorioExportar>();
        m_window->Q_Registro = m_query.get();
        m_window->ppRelatorio = &m_report->design;
        // Stands in for the program that would open an exported file: it reports success and
        // starts nothing, so a test run leaves no viewer behind.
        output::PrintFormExports::setOpener([](const QUrl&) { return true; });
    }

    void cleanup()
    {
        // Opener and modal handler are shared by the whole process; clearing them keeps the
        // lambdas of one test, which may refer to its local variables, from being called in the
        // next.
        output::PrintFormExports::setOpener({});
        ui::ModalSeam::setHandler({});
        // The window goes first because it points to the query and the report, and the query goes
        // before the database it was opened on. The folder stays until init() replaces it.
        m_window.reset();
        m_report.reset();
        m_query.reset();
        m_database.reset();
    }

    void shouldOfferTheFormatsAndTheSaveButton()
    {
        // A child widget counts as visible when its window is shown, so without this call the
        // check of B_Localiza below would fail and the two checks for hidden buttons would prove
        // nothing.
        m_window->show();
        QCOMPARE(m_window->windowTitle(), u"Exportar"_s);
        QCOMPARE(m_window->B_Localiza->text(), u"&Salvar"_s);
        QCOMPARE(m_window->B_Localiza->toolTip(), u"Salvar"_s);
        QVERIFY(m_window->B_Localiza->isVisible());
        QVERIFY(!m_window->b_detalhe->isVisible());
        QVERIFY(!m_window->b_imprime->isVisible());
        QCOMPARE(m_window->cxComboFormaExportar->count(), 2);
        QCOMPARE(m_window->cxComboFormaExportar->itemText(0), u"Excel"_s);
        QCOMPARE(m_window->cxComboFormaExportar->itemText(1), u"PDF"_s);
        QCOMPARE(m_window->cxComboFormaExportar->currentText(), u"Excel"_s);
    }

    void shouldAskForAPathAndPutTheCursorInIt()
    {
        testsupport::MessageLog messages;
        // The focus starts on the format box, so finding it on the path field afterwards shows
        // that the refused save moved it there.
        QVERIFY(testsupport::showWithFocusIn(*m_window, m_window->cxComboFormaExportar));
        QTest::mouseClick(m_window->B_Localiza, Qt::LeftButton);

        QCOMPARE(messages.texts(), QStringList { emptyPathMessage });
        QCOMPARE(messages.calls.at(0).icon, QMessageBox::Information);
        QCOMPARE(messages.calls.at(0).buttons, QMessageBox::Ok);
        // The focus may change through the event loop after the click returns, hence the polling
        // comparison.
        QTRY_COMPARE(QApplication::focusWidget(), m_window->caminho);
        QVERIFY(QDir(m_folder->path()).isEmpty());
    }

    void shouldExportTheQueryToTheWorkbookChosenInTheDialog()
    {
        testsupport::MessageLog messages;
        // Declines the offer to view the workbook that follows a successful export.
        messages.answer = QMessageBox::No;
        const QString chosen = m_folder->filePath(u"registro"_s);
        // Plays the user in the file dialog: it selects a name without an extension and accepts.
        // Another kind of dialog is rejected, so it cannot block the test.
        ui::ModalSeam::setHandler([&](QDialog& dialog) {
            auto* files = qobject_cast<QFileDialog*>(&dialog);
            if (!files)
                return int(QDialog::Rejected);
            files->selectFile(chosen);
            return int(QDialog::Accepted);
        });
        QVERIFY(testsupport::showWithFocusIn(*m_window, m_window->caminho));
        QTest::mouseClick(m_window->b_arquivo, Qt::LeftButton);
        // The dialog was given "registro", yet the field must show "registro.xlsx"; the export
        // then uses what the field holds.
        QCOMPARE(m_window->caminho->text(), chosen + u".xlsx"_s);
        QTest::mouseClick(m_window->B_Localiza, Qt::LeftButton);

        QCOMPARE(
            messages.texts(), QStringList { u"Exportação concluída! \nDeseja visualizar a planilha?"_s });
        const auto workbook = testsupport::readXlsx(chosen + u".xlsx"_s);
        QVERIFY2(workbook.ok, qPrintable(workbook.error));
        QCOMPARE(workbook.sheetNames().value(0), u"Relatório"_s);
        // Checks that the cell exists before the next line dereferences it.
        QVERIFY(workbook.sheets.at(0).cell(u"B2"_s));
        QCOMPARE(workbook.sheets.at(0).cell(u"B2"_s)->text, u"Alfa"_s);
    }

    // Saves twice to one path. The second save must neither fail on the existing file nor add a
    // second "Relatório" sheet, so the sheet list is the same as after a single save.
    void shouldKeepTheWorkbookOfTheFirstSaveForTheSecond()
    {
        testsupport::MessageLog messages;
        messages.answer = QMessageBox::No;
        QVERIFY(testsupport::showWithFocusIn(*m_window, m_window->caminho));
        QTest::keyClicks(m_window->caminho, m_folder->filePath(u"registro.xlsx"_s));
        QTest::mouseClick(m_window->B_Localiza, Qt::LeftButton);
        QTest::mouseClick(m_window->B_Localiza, Qt::LeftButton);

        // One message for each click; an additional overwrite question would make it three.
        QCOMPARE(messages.calls.size(), 2);
        const auto workbook = testsupport::readXlsx(m_folder->filePath(u"registro.xlsx"_s));
        QVERIFY2(workbook.ok, qPrintable(workbook.error));
        QCOMPARE(workbook.sheetNames(), (QStringList { u"Relatório"_s, u"Sheet2"_s, u"Sheet3"_s }));
    }

    void shouldWriteThePdfUnderItsName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension") << u"relatorio"_s << u"relatorio.pdf"_s;
        QTest::newRow("already .pdf") << u"relatorio.pdf"_s << u"relatorio.pdf"_s;
        QTest::newRow("already .PDF, in capitals") << u"relatorio.PDF"_s << u"relatorio.PDF"_s;
        // An extension other than .pdf counts as part of the name, so ".pdf" is added after it
        // instead of replacing it.
        QTest::newRow("the dialog's xlsx extension") << u"relatorio.xlsx"_s << u"relatorio.xlsx.pdf"_s;
    }

    void shouldWriteThePdfUnderItsName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        testsupport::MessageLog messages;
        QVERIFY(testsupport::showWithFocusIn(*m_window, m_window->caminho));
        choosePdf(*m_window, m_folder->filePath(typed));
        QTest::mouseClick(m_window->B_Localiza, Qt::LeftButton);

        QCOMPARE(messages.texts(), QStringList { exportedMessage });
        // Lists the whole folder, so a leftover temporary file or a second PDF under another name
        // fails the test too.
        QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), QStringList { written });
        QCOMPARE(testsupport::readPdfText(m_folder->filePath(written)).pageText(0), u"Exportado"_s);
    }

    void shouldAskBeforeOverwritingThePdfOfTheFirstSave()
    {
        testsupport::MessageLog messages;
        // The No answers the overwrite question of the second click; the bytes read after the
        // first save must then still be in the file.
        messages.answer = QMessageBox::No;
        QVERIFY(testsupport::showWithFocusIn(*m_window, m_window->caminho));
        choosePdf(*m_window, m_folder->filePath(u"relatorio"_s));
        QTest::mouseClick(m_window->B_Localiza, Qt::LeftButton);
        const QByteArray first = testsupport::contentsOf(m_folder->filePath(u"relatorio.pdf"_s));
        QTest::mouseClick(m_window->B_Localiza, Qt::LeftButton);

        QCOMPARE(messages.texts(), (QStringList { exportedMessage, overwriteQuestion }));
        // Two empty arrays would compare equal, so this makes sure the first save really left
        // something to protect.
        QVERIFY(!first.isEmpty());
        QCOMPARE(testsupport::contentsOf(m_folder->filePath(u"relatorio.pdf"_s)), first);
        QVERIFY(m_window->isVisible());
    }

    void shouldOpenTheExportWindowModallyForTheFrameAndReleaseIt()
    {
        testsupport::MessageLog messages;
        TF_Print_Form5 frame;
        // Turns null when the window is destroyed, which is how the end of the test sees that the
        // frame released it.
        QPointer<TF_RelatorioExportar> shown;
        bool wasTheModuleWideWindow = false;
        ui::ModalSeam::setHandler([&](QDialog& dialog) {
            // The progress of the PDF output runs as it would.
            if (!qobject_cast<TF_RelatorioExportar*>(&dialog))
                return dialog.exec();
            shown = qobject_cast<TF_RelatorioExportar*>(&dialog);
            wasTheModuleWideWindow = F_RelatorioExportar == shown;
            // QCOMPARE cannot be used in a lambda that returns int. A wrong query, report or
            // column count therefore rejects the dialog, nothing is exported, and the comparison
            // of the messages after the call fails.
            if (shown->Q_Registro != m_query.get() || shown->ppRelatorio != &m_report->design
                || shown->NumeroTotalColunas != 3)
                return int(QDialog::Rejected);
            // The user saves the report as a PDF file and closes the window.
            shown->show();
            choosePdf(*shown, m_folder->filePath(u"relatorio"_s));
            QTest::mouseClick(shown->B_Localiza, Qt::LeftButton);
            return int(QDialog::Accepted);
        });
        // Returns after the handler has closed the window, so the checks below see the state the
        // frame leaves behind.
        frame.exportar_relatorio(*m_query, m_report->design, 3);

        QVERIFY(wasTheModuleWideWindow);
        QCOMPARE(messages.texts(), QStringList { exportedMessage });
        QCOMPARE(
            testsupport::readPdfText(m_folder->filePath(u"relatorio.pdf"_s)).pageText(0), u"Exportado"_s);
        QVERIFY(!shown);
        QVERIFY(!F_RelatorioExportar);
    }

private:
    // The user picks "PDF" in WINDOW and types PATH.
    static void choosePdf(TF_RelatorioExportar& window, const QString& path)
    {
        // Key_Down moves one entry on, from "Excel" to "PDF", so the box must still be on its
        // first entry. The typed keys add to what the path field holds, so that must be empty. A
        // failed check here leaves this helper, not the calling test.
        window.cxComboFormaExportar->setFocus();
        QTest::keyClick(window.cxComboFormaExportar, Qt::Key_Down);
        QCOMPARE(window.cxComboFormaExportar->currentText(), u"PDF"_s);
        window.caminho->setFocus();
        QTest::keyClicks(window.caminho, path);
    }

    // Members are destroyed in reverse order, so the window goes before the report, the query and
    // the database even if cleanup() did not run.
    std::unique_ptr<testsupport::DbFixture> m_database;
    std::unique_ptr<db::Query> m_query;
    std::unique_ptr<testsupport::TextReport> m_report;
    std::unique_ptr<TF_RelatorioExportar> m_window;
    std::unique_ptr<QTemporaryDir> m_folder;
};

MP_TEST(TestRelatorioExportar)
#include "tst_relatorio_exportar.moc"
