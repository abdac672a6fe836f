// The frame's exports: a query's rows to a workbook (typed, or by what their text reads as) and a
// report to a PDF file, each read back from the file written.

#include "output/PrintFormExports.h"

#include "data/siLangDispatcher.h"
#include "db/query.h"
#include "db/value_text.h"
#include "report/report_design.h"
#include "ui/application_errors.h"

#include "db_fixture.h"
#include "export_fixture.h"
#include "message_log.h"
#include "pdf_text.h"
#include "test_locale.h"
#include "test_registry.h"
#include "text_report.h"
#include "unwritable_folder.h"
#include "xlsx_reader.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWidget>
#include <QtMath>

using namespace Qt::StringLiterals;
using testsupport::XlsxCell;

namespace {

// Two companies: a whole code, a name, a value with and without decimals, a date without and one
// with a time of day, and a text that holds a number as a Brazilian desktop writes it.
const auto registroTable
    = u"CREATE TABLE REGISTRO (CODIGO NUMBER, NOME VARCHAR2(40), VALOR NUMBER, DATA DATE, "
      "TEXTO VARCHAR2(10));"
      "INSERT INTO REGISTRO VALUES (1, 'Alfa', 12.5, 45366, '12,5');"
      "INSERT INTO REGISTRO VALUES (2, 'Beta', NULL, 45366.75, NULL);"_s;

// The table holds the codes 1 and 2, so this matches no row but still yields all five columns.
const QString emptySelection = u"SELECT * FROM REGISTRO WHERE CODIGO < 0"_s;

} // namespace

class TestPrintFormExports : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { testsupport::pinBrazilianLocale(); }

    // The database comes before the query, which is opened on its table. Everything is built anew
    // for each test and data row, so updates to the table and files written by one do not reach
    // the next.
    void init()
    {
        m_database = std::make_unique<testsupport::DbFixture>(registroTable);
        // Display names are given for CODIGO and NOME alone; the other columns appear under their
        // field names, as the TEXTO heading shows.
        m_query = testsupport::openQuery(u"SELECT * FROM REGISTRO ORDER BY CODIGO"_s,
            { { u"CODIGO"_s, db::FieldType::Integer, u"Código"_s },
                { u"NOME"_s, db::FieldType::String, u"Nome do fornecedor"_s } });
        m_folder = std::make_unique<testsupport::ReadableTemporaryFolder>();
        QVERIFY(m_folder->isValid());
        m_openedUrls.clear();
        // Replaces the launch of a program: the URL is recorded, and the value returned says
        // whether a program started.
        output::PrintFormExports::setOpener([this](const QUrl& url) {
            m_openedUrls << url;
            return m_openerStarts;
        });
        m_openerStarts = true;
    }

    // The query goes before the database it reads from, the reverse of init. The error handler is
    // cleared here too, because one test installs one that refers to its own local list.
    void cleanup()
    {
        output::PrintFormExports::setOpener({});
        ui::ApplicationErrors::setHandler({});
        m_query.reset();
        m_database.reset();
    }

    void shouldWriteTypedCellsUnderTheDisplayNames()
    {
        const auto workbook = exportedTyped(u"registro.xlsx"_s);
        QVERIFY2(workbook.ok, qPrintable(workbook.error));
        QCOMPARE(workbook.sheetNames(), (QStringList { u"Relatório"_s, u"Sheet2"_s }));
        const testsupport::XlsxSheet& sheet = workbook.sheets.at(0);
        QCOMPARE(text(sheet, u"A1"_s), u"Código"_s);
        QCOMPARE(text(sheet, u"B1"_s), u"Nome do fornecedor"_s);
        QCOMPARE(text(sheet, u"E1"_s), u"TEXTO"_s);
        // Proves the second row was written. Without this, the checks for empty cells in row 3
        // would pass on a missing row as well.
        QVERIFY(sheet.cell(u"A3"_s));
        QCOMPARE(number(sheet, u"A2"_s), 1.0);
        QCOMPARE(text(sheet, u"B2"_s), u"Alfa"_s);
        QCOMPARE(number(sheet, u"C2"_s), 12.5);
        QCOMPARE(date(sheet, u"D2"_s), 45366.0);
        // Reading through the pointer is possible here because the date check above yields -1 for
        // a missing cell and would already have ended the test.
        QCOMPARE(sheet.cell(u"D2"_s)->numberFormat, u"dd/mm/yyyy"_s);
        // The fraction is the time of day: 45366 is 15/03/2024 and .75 of a day is 18:00. The
        // format follows the value, so the date without a time shows no hours.
        QCOMPARE(date(sheet, u"D3"_s), 45366.75);
        QCOMPARE(sheet.cell(u"D3"_s)->numberFormat, u"dd/mm/yyyy hh:mm:ss"_s);
        // The typed export goes by the field's type, so "12,5" from a text column stays text.
        // exportar_excel turns the same value into a number.
        QCOMPARE(text(sheet, u"E2"_s), u"12,5"_s);
        // Nulls leave their cells empty.
        QVERIFY(!sheet.cell(u"C3"_s));
        QVERIFY(!sheet.cell(u"E3"_s));
        QVERIFY(!sheet.cell(u"A4"_s));
    }

    void shouldNameTheSheetRelatorioInEveryLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("Spanish") << 2;
        QTest::newRow("English") << 3;
    }

    void shouldNameTheSheetRelatorioInEveryLanguage()
    {
        QFETCH(int, language);
        data::TsiLangDispatcher dispatcher;
        dispatcher.setActiveLanguage(language);
        const auto workbook = exportedTyped(u"registro.xlsx"_s);
        // Switched back before the checks, since a failed check returns at once and would skip a
        // reset placed after them.
        dispatcher.setActiveLanguage(1);
        QVERIFY2(workbook.ok, qPrintable(workbook.error));
        QCOMPARE(workbook.sheetNames().value(0), u"Relatório"_s);
    }

    void shouldAskToShowTheWorkbookAndOpenItOnYes_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<bool>("opened");
        QTest::newRow("yes opens the workbook") << QMessageBox::Yes << true;
        QTest::newRow("no leaves it") << QMessageBox::No << false;
    }

    // The space in the file name makes sure that the opener receives a proper local file URL and
    // not a path pasted into one. On No the opener must not be called at all, so the list stays
    // empty.
    void shouldAskToShowTheWorkbookAndOpenItOnYes()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(bool, opened);
        testsupport::MessageLog messages;
        messages.answer = answer;
        output::PrintFormExports exports(&m_window);
        exports.exportar_excel2(*m_query, path(u"com espaço.xlsx"_s));

        QCOMPARE(messages.calls.size(), 1);
        const ui::MessageBoxCall& question = messages.calls.at(0);
        QCOMPARE(question.title, u".:: Processo Concluído ::."_s);
        QCOMPARE(question.text, u"Exportação concluída! \nDeseja visualizar a planilha?"_s);
        QCOMPARE(question.icon, QMessageBox::Question);
        QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(m_openedUrls,
            opened ? QList<QUrl> { QUrl::fromLocalFile(path(u"com espaço.xlsx"_s)) } : QList<QUrl> {});
    }

    void shouldWarnWhenNoProgramOpensTheWorkbook()
    {
        // The opener now reports that nothing started. The export itself has succeeded, so the
        // usual question comes first and the warning is the second message.
        m_openerStarts = false;
        testsupport::MessageLog messages;
        output::PrintFormExports exports(&m_window);
        exports.exportar_excel2(*m_query, path(u"registro.xlsx"_s));

        QCOMPARE(messages.calls.size(), 2);
        const ui::MessageBoxCall& warning = messages.calls.at(1);
        QCOMPARE(warning.title, u".:: Advertência ::."_s);
        QCOMPARE(warning.text,
            u"Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\nVerifique se algum destes "
            u"softwares "
            "estão instalado!"_s);
        QCOMPARE(warning.icon, QMessageBox::Warning);
    }

    void shouldWriteTheHeaderAloneForAQueryWithoutRows()
    {
        reopen(emptySelection);
        const auto workbook = exportedTyped(u"vazio.xlsx"_s);
        QVERIFY2(workbook.ok, qPrintable(workbook.error));
        const testsupport::XlsxSheet& sheet = workbook.sheets.at(0);
        // Comparing the whole list of cells shows both that the five headings are there and that
        // nothing stands below them.
        QCOMPARE(sheet.cells.keys(), (QStringList { u"A1"_s, u"B1"_s, u"C1"_s, u"D1"_s, u"E1"_s }));
    }

    void shouldRewriteTheReportSheetAndAddADefaultSheetOnEachExport()
    {
        testsupport::MessageLog messages;
        messages.answer = QMessageBox::No;
        // One object serves both exports on purpose: it keeps its workbook between calls. The
        // first call leaves Relatório and Sheet2; the second rewrites Relatório and adds Sheet3.
        output::PrintFormExports exports(&m_window);
        exports.exportar_excel2(*m_query, path(u"primeira.xlsx"_s));
        reopen(emptySelection);
        exports.exportar_excel2(*m_query, path(u"segunda.xlsx"_s));

        const auto workbook = testsupport::readXlsx(path(u"segunda.xlsx"_s));
        QVERIFY2(workbook.ok, qPrintable(workbook.error));
        QCOMPARE(workbook.sheetNames(), (QStringList { u"Relatório"_s, u"Sheet2"_s, u"Sheet3"_s }));
        QVERIFY(workbook.sheets.at(0).cell(u"A1"_s));
        // The first export had put Alfa's row here. Its absence shows that the report sheet was
        // cleared and not just written over, since the second query has no rows to cover it.
        QVERIFY(!workbook.sheets.at(0).cell(u"A2"_s));
    }

    // The old file is not a workbook at all, so a successful read proves it was replaced. The one
    // message is the closing question; exportar_excel, by contrast, asks before it replaces a
    // file.
    void shouldOverwriteAWorkbookWithoutAsking()
    {
        testsupport::writeFile(path(u"registro.xlsx"_s), "old contents");
        testsupport::MessageLog messages;
        messages.answer = QMessageBox::No;
        output::PrintFormExports exports(&m_window);
        exports.exportar_excel2(*m_query, path(u"registro.xlsx"_s));

        QCOMPARE(
            messages.texts(), QStringList { u"Exportação concluída! \nDeseja visualizar a planilha?"_s });
        const auto workbook = testsupport::readXlsx(path(u"registro.xlsx"_s));
        QVERIFY2(workbook.ok, qPrintable(workbook.error));
        QCOMPARE(text(workbook.sheets.at(0), u"B2"_s), u"Alfa"_s);
    }

    void shouldShowItsOneMessageAndKeepTheOldWorkbookWhenTheFolderCannotBeWritten()
    {
        testsupport::writeFile(path(u"registro.xlsx"_s), "old contents");
        testsupport::MessageLog messages;
        output::PrintFormExports exports(&m_window);
        {
            // The inner block confines the read-only state to the export, so the checks that
            // follow are made after this object is gone.
            const testsupport::UnwritableFolder readOnly(m_folder->path());
            exports.exportar_excel2(*m_query, path(u"registro.xlsx"_s));
        }

        QCOMPARE(messages.calls.size(), 1);
        QCOMPARE(messages.calls.at(0).text,
            u"Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice."_s);
        QCOMPARE(messages.calls.at(0).icon, QMessageBox::Information);
        QCOMPARE(testsupport::contentsOf(path(u"registro.xlsx"_s)), QByteArray("old contents"));
        // Hidden files are listed too, so a temporary file left behind by the failed export would
        // show up next to the old workbook.
        QCOMPARE(
            QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden), QStringList { u"registro.xlsx"_s });
    }

    void shouldWriteEachValueAsWhatItsTextReadsAs()
    {
        testsupport::MessageLog messages;
        output::PrintFormExports exports(&m_window);
        // A column count of 0 means all fields: the checks below reach as far as column E.
        exports.exportar_excel(*m_query, path(u"registro.xlsx"_s), 0);

        QCOMPARE(messages.texts(), QStringList { u"Relatório exportado com sucesso"_s });
        QCOMPARE(messages.calls.at(0).icon, QMessageBox::Information);
        const auto workbook = testsupport::readXlsx(path(u"registro.xlsx"_s));
        QVERIFY2(workbook.ok, qPrintable(workbook.error));
        // Unlike exportar_excel2, this export adds no second sheet.
        QCOMPARE(workbook.sheets.size(), 1);
        const testsupport::XlsxSheet& sheet = workbook.sheets.at(0);
        QCOMPARE(text(sheet, u"A1"_s), u"Código"_s);
        QVERIFY(sheet.cell(u"A3"_s));
        QCOMPARE(number(sheet, u"A2"_s), 1.0);
        QCOMPARE(text(sheet, u"B2"_s), u"Alfa"_s);
        QCOMPARE(number(sheet, u"C2"_s), 12.5);
        QCOMPARE(date(sheet, u"D2"_s), 45366.0);
        QCOMPARE(date(sheet, u"D3"_s), 45366.75);
        // "12,5" reads as a number under the Brazilian locale.
        QCOMPARE(number(sheet, u"E2"_s), 12.5);
        QVERIFY(!sheet.cell(u"C3"_s));
    }

    // Only a decimal separator makes a number; a text with a thousands separator stays text. In
    // Brazil "1.234" is therefore neither 1234 nor 1.234, while "1.5" is a number in the United
    // States, where the point marks decimals.
    void shouldReadATextAsANumberOnlyAsTheUsersLocaleWritesOne_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("isNumber");
        const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
        const QLocale unitedStates(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("decimal comma in Brazil") << brazil << u"12,5"_s << true;
        QTest::newRow("negative whole number in Brazil") << brazil << u"-3"_s << true;
        QTest::newRow("point of thousands in Brazil") << brazil << u"1.234"_s << false;
        QTest::newRow("thousands and decimals in Brazil") << brazil << u"1.234,5"_s << false;
        QTest::newRow("decimal point in the United States") << unitedStates << u"1.5"_s << true;
        QTest::newRow("comma of thousands in the United States") << unitedStates << u"1,234"_s << false;
    }

    void shouldReadATextAsANumberOnlyAsTheUsersLocaleWritesOne()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, value);
        QFETCH(bool, isNumber);
        // Must stay in force until the end of the test: the export reads the texts under this
        // locale, and so does stringToFloat when it works out the expected number.
        const testsupport::LocaleScope scope(locale);
        // Row 1 is the one changed because the query below sorts by code and selects TEXTO alone,
        // which puts the value in A2, right under the heading.
        m_database->exec(u"UPDATE REGISTRO SET TEXTO = '%1' WHERE CODIGO = 1"_s.arg(value));
        reopen(u"SELECT TEXTO FROM REGISTRO ORDER BY CODIGO"_s);

        const auto workbook = exportedByText(u"registro.xlsx"_s);
        QVERIFY2(workbook.ok, qPrintable(workbook.error));
        const testsupport::XlsxSheet& sheet = workbook.sheets.at(0);
        QVERIFY(sheet.cell(u"A2"_s));
        // The expected number comes from the program's own conversion, so "12,5" must arrive as
        // 12.5. The optional is read without a check because these rows hold texts that do
        // convert.
        if (isNumber)
            QCOMPARE(number(sheet, u"A2"_s), *db::stringToFloat(value));
        else
            QCOMPARE(text(sheet, u"A2"_s), value);
    }

    void shouldWidenColumnsForTitlesAndValues()
    {
        const auto workbook = exportedByText(u"registro.xlsx"_s);
        QVERIFY2(workbook.ok, qPrintable(workbook.error));
        const auto& widths = workbook.sheets.at(0).columnWidths;
        // The title "Nome do fornecedor" (18) + 3; "15/03/2024" (10) + 10, which the later
        // "15/03/2024 18:00:00" (19) does not exceed; narrow columns keep the default width. A
        // workbook stores a width with the padding of its cells.
        QVERIFY(widths.contains(1) && widths.contains(3));
        // Rounding down drops the fraction that the padding adds, leaving the whole characters: 18
        // + 3 = 21 here and 10 + 10 = 20 for the date.
        QCOMPARE(qFloor(widths.value(1)), 21);
        QCOMPARE(qFloor(widths.value(3)), 20);
        QVERIFY(!widths.contains(0));
    }

    // Two columns by three rows, the heading and two companies, make exactly six cells; the fields
    // from VALOR on are left out.
    void shouldLimitTheColumnsToTheNumberGiven()
    {
        const auto workbook = exportedByText(u"registro.xlsx"_s, 2);
        QVERIFY2(workbook.ok, qPrintable(workbook.error));
        QCOMPARE(workbook.sheets.at(0).cells.keys(),
            (QStringList { u"A1"_s, u"A2"_s, u"A3"_s, u"B1"_s, u"B2"_s, u"B3"_s }));
    }

    // Here not even the headings are written, whereas exportar_excel2 writes them for the same
    // empty query. The file is still a valid workbook with one sheet.
    void shouldWriteNoCellForAQueryWithoutRows()
    {
        reopen(emptySelection);
        const auto workbook = exportedByText(u"vazio.xlsx"_s);
        QVERIFY2(workbook.ok, qPrintable(workbook.error));
        QCOMPARE(workbook.sheets.size(), 1);
        QVERIFY(workbook.sheets.at(0).cells.isEmpty());
    }

    void shouldAskBeforeReplacingAnExistingFile_data()
    {
        QTest::addColumn<bool>("pdf");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::newRow("workbook kept on no") << false << QMessageBox::No;
        QTest::newRow("workbook replaced on yes") << false << QMessageBox::Yes;
        QTest::newRow("pdf kept on no") << true << QMessageBox::No;
        QTest::newRow("pdf replaced on yes") << true << QMessageBox::Yes;
    }

    void shouldAskBeforeReplacingAnExistingFile()
    {
        QFETCH(bool, pdf);
        QFETCH(QMessageBox::StandardButton, answer);
        const QString fileName = path(pdf ? u"relatorio.pdf"_s : u"registro.xlsx"_s);
        testsupport::writeFile(fileName, "old contents");
        testsupport::MessageLog messages;
        messages.answer = answer;
        testsupport::TextReport report({ u"Novo"_s });
        output::PrintFormExports exports(&m_window);
        // The two exports share the overwrite question, so one test body covers both. The report
        // is built for the workbook rows as well, where it goes unused.
        pdf ? exports.exportar_pdf(report.design, fileName) : exports.exportar_excel(*m_query, fileName, 0);

        QVERIFY(!messages.calls.isEmpty());
        const ui::MessageBoxCall& question = messages.calls.at(0);
        QCOMPARE(
            question.text, u"O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?"_s);
        QCOMPARE(question.icon, QMessageBox::Warning);
        QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
        if (answer == QMessageBox::No) {
            // On No the question is the only message: no success is claimed and the old bytes
            // stay.
            QCOMPARE(messages.calls.size(), 1);
            QCOMPARE(testsupport::contentsOf(fileName), QByteArray("old contents"));
            return;
        }
        // The first entry is the question, already checked, so what remains must be the success
        // message alone.
        QCOMPARE(messages.texts().mid(1), QStringList { u"Relatório exportado com sucesso"_s });
        if (pdf)
            QCOMPARE(testsupport::readPdfText(fileName).pageText(0), u"Novo"_s);
        else
            QVERIFY(testsupport::readXlsx(fileName).ok);
    }

    void shouldPrintTheReportToANewPdfFile()
    {
        testsupport::MessageLog messages;
        testsupport::TextReport report({ u"Primeira"_s, u"Segunda"_s });
        output::PrintFormExports exports(&m_window);
        exports.exportar_pdf(report.design, path(u"relatorio.pdf"_s));

        QCOMPARE(messages.texts(), QStringList { u"Relatório exportado com sucesso"_s });
        QCOMPARE(messages.calls.at(0).icon, QMessageBox::Information);
        const testsupport::PdfText pdf = testsupport::readPdfText(path(u"relatorio.pdf"_s));
        QVERIFY2(pdf.ok, qPrintable(pdf.error));
        // Both texts of the report land on the first page, in order and joined by a space when
        // read back.
        QCOMPARE(pdf.pageText(0), u"Primeira Segunda"_s);
        // The device, the file and the dialog stay on the report.
        const report::PrintSettings& settings = report.design.printSettings();
        QCOMPARE(settings.deviceType, report::DeviceType::PdfFile);
        QCOMPARE(settings.textFileName, path(u"relatorio.pdf"_s));
        QVERIFY(!settings.showPrintDialog);
    }

    void shouldPassAFailedWriteOnAndKeepTheOldFile_data()
    {
        QTest::addColumn<bool>("pdf");
        QTest::newRow("workbook") << false;
        QTest::newRow("pdf") << true;
    }

    // These two exports let a failed write leave as an exception, whereas exportar_excel2 catches
    // it and shows its own message. The caller therefore needs a ui::guard around them, as here.
    void shouldPassAFailedWriteOnAndKeepTheOldFile()
    {
        QFETCH(bool, pdf);
        const QString fileName = path(pdf ? u"relatorio.pdf"_s : u"registro.xlsx"_s);
        testsupport::writeFile(fileName, "old contents");
        testsupport::MessageLog messages;
        QStringList errors;
        // Collects into a local list captured by reference; cleanup removes the handler before
        // another test can use it.
        ui::ApplicationErrors::setHandler(
            [&](const std::exception& error) { errors << QString::fromUtf8(error.what()); });
        testsupport::TextReport report({ u"Novo"_s });
        output::PrintFormExports exports(&m_window);
        {
            const testsupport::UnwritableFolder readOnly(m_folder->path());
            ui::guard([&] {
                pdf ? exports.exportar_pdf(report.design, fileName)
                    : exports.exportar_excel(*m_query, fileName, 0);
            });
        }

        QCOMPARE(errors.size(), 1);
        // The error has to name the file, so that the user can tell which write failed.
        QVERIFY2(errors.at(0).contains(fileName), qPrintable(errors.at(0)));
        // Only the overwrite question: no success.
        QCOMPARE(messages.calls.size(), 1);
        QCOMPARE(testsupport::contentsOf(fileName), QByteArray("old contents"));
        // A wait cursor set during the export must be taken off on the failing path too, or it
        // would stay over the whole application.
        QVERIFY(!QGuiApplication::overrideCursor());
    }

private:
    // Leads into the folder made by init, which is replaced for each test, so equal names in
    // different tests do not meet.
    QString path(const QString& name) const { return m_folder->filePath(name); }

    // exportar_excel2 of the query to NAME, declining to open the workbook; read back.
    testsupport::XlsxWorkbook exportedTyped(const QString& name)
    {
        // The log has to live for as long as the export runs, since it is what answers the closing
        // question. With No as the answer, m_openedUrls stays untouched.
        testsupport::MessageLog messages;
        messages.answer = QMessageBox::No;
        output::PrintFormExports exports(&m_window);
        exports.exportar_excel2(*m_query, path(name));
        return testsupport::readXlsx(path(name));
    }

    // exportar_excel of the query's first COLUMNS fields to NAME; read back.
    testsupport::XlsxWorkbook exportedByText(const QString& name, int columns = 0)
    {
        // The messages are caught but not checked here; the tests that care about them call the
        // export themselves.
        const testsupport::MessageLog messages;
        output::PrintFormExports exports(&m_window);
        exports.exportar_excel(*m_query, path(name), columns);
        return testsupport::readXlsx(path(name));
    }

    // Reuses the same query object, so exports made before and after the call differ only in their
    // rows and columns. The new statement takes effect with Open.
    void reopen(const QString& sql)
    {
        m_query->setSQL({ sql });
        m_query->Open();
    }

    // Returns a marker with the cell's reference for a missing or non-text cell, so a failed
    // comparison names the cell instead of crashing on a null pointer.
    static QString text(const testsupport::XlsxSheet& sheet, const QString& reference)
    {
        const XlsxCell* cell = sheet.cell(reference);
        if (!cell || cell->type != XlsxCell::Type::Text)
            return u"<no text at %1>"_s.arg(reference);
        return cell->text;
    }

    // Gives -1 for a missing cell, a text or a date. No test expects -1, so it cannot pass for a
    // real value; the negative sample is -3. Dates are excluded because a workbook stores them as
    // numbers as well.
    static double number(const testsupport::XlsxSheet& sheet, const QString& reference)
    {
        const XlsxCell* cell = sheet.cell(reference);
        if (!cell || cell->type != XlsxCell::Type::Number || cell->isDate())
            return -1;
        return cell->number;
    }

    // The counterpart of number: a plain 45366 without a date format yields -1, so the tests
    // notice a date that has lost its type.
    static double date(const testsupport::XlsxSheet& sheet, const QString& reference)
    {
        const XlsxCell* cell = sheet.cell(reference);
        return cell && cell->isDate() ? cell->number : -1;
    }

    // Declared before the query, so that if both are still set when the object is destroyed the
    // query goes first, as in cleanup.
    std::unique_ptr<testsupport::DbFixture> m_database;
    std::unique_ptr<db::Query> m_query;
    std::unique_ptr<testsupport::ReadableTemporaryFolder> m_folder;
    // Passed to the exports as their window and shared by all the tests; it is never shown here.
    QWidget m_window;
    QList<QUrl> m_openedUrls;
    // What the opener set in init returns. One test turns it off, so init sets it back to true
    // each time.
    bool m_openerStarts = true;
};

MP_TEST(TestPrintFormExports)
#include "tst_print_form_exports.moc"
