// The analytic report as it prints: read back from the PDF.

#include "analytic_fixture.h"

#include "pdf_text.h"
#include "report/generator.h"
#include "report/report_design.h"
#include "reports/materia_prima/analytic_data.h"
#include "reports/materia_prima/analytic_report.h"
#include "test_locale.h"
#include "test_registry.h"

#include <QBuffer>
#include <QDate>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using testsupport::AnalyticFixture;
using testsupport::inPeriod;
using testsupport::PdfText;

namespace {

// The words of a page from X to RIGHT (millimetres on the page), joined in reading order.
QStringList wordsBetween(const PdfText& pdf, int page, double left, double right)
{
    QStringList words;
    for (const testsupport::PdfWord& word : pdf.wordsOnPage(page)) {
        // Only words that lie entirely between the two edges count, so the range must be slightly
        // wider than the column it reads.
        if (word.box.left() >= left && word.box.right() <= right)
            words << word.text;
    }
    return words;
}

} // namespace

// Each test fills a fresh fixture, sets captions on the design if it needs them and calls print(),
// which opens the data for a fixed week, exports a PDF and reads its words back with their boxes.
// The checks work on text and on positions in millimetres from the page's edge, so moving an
// element in the design can break them even when the text stays the same.
class TestAnalyticReport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Expected texts such as "-2,50" use the decimal comma, which comes from the pinned
        // locale.
        testsupport::pinBrazilianLocale();
        QVERIFY(m_folder.isValid());
    }

    void init()
    {
        m_fixture = std::make_unique<AnalyticFixture>();
        m_data = std::make_unique<reports::AnalyticData>();
        // The design keeps working on the data passed here, so cleanup() releases it before the
        // data, and the data before the fixture.
        m_design = std::make_unique<reports::AnalyticReport>(*m_data);
    }

    void cleanup()
    {
        m_design.reset();
        m_data.reset();
        m_fixture.reset();
    }

    void shouldPrintTheGroupsWithTheirCaptionsAndTheFiltersInTheHeader()
    {
        // One record per group: a bull, a cow and a purchase, so each caption must appear and all
        // fit on one page.
        m_fixture->slaughterFrom(1, 7, AnalyticFixture::boi, 1000, inPeriod());
        m_fixture->slaughterFrom(2, 8, AnalyticFixture::vaca, 2000, inPeriod());
        m_fixture->receiptFrom(1, 7, inPeriod(), 123, 100);
        // These labels are not filled by opening the data; they must be set before print() for the
        // header to show them.
        m_design->ppEmpresa->setText(u"(01) - FRIGORIFICO UM"_s);
        m_design->ppProdutos->setText(u"<Todos>"_s);

        const PdfText pdf = print();
        QVERIFY2(pdf.ok, qPrintable(pdf.error));
        QCOMPARE(pdf.pageCount(), 1);
        const QString text = pdf.pageText(0);
        for (const QString& expected : { u"Relatório Analítico (Abate / Matéria Prima)"_s,
                 u"Empresa: (01) - FRIGORIFICO UM"_s, u"FÊMEAS ABATIDAS"_s, u"MACHOS ABATIDOS"_s,
                 u"COMPRAS"_s, u"Frete"_s, u"Comissão"_s, u"Custo"_s, u"ABT010"_s,
                 u"QUELMIRO - Sistemas Corporativos"_s, u"TESTER"_s, u"Pag.: 1"_s, u"Total"_s })
            QVERIFY2(text.contains(expected), qPrintable(expected + u" in "_s + text));
        // The groups in order: females, males, purchases.
        QVERIFY(pdf.first(u"FÊMEAS"_s).box.top() < pdf.first(u"MACHOS"_s).box.top());
        QVERIFY(pdf.first(u"MACHOS"_s).box.top() < pdf.first(u"COMPRAS"_s).box.top());
        // The page's orientation and the title's place: 6.35 mm margin plus 169.1 mm.
        QVERIFY(pdf.pageSizes.first().width() > pdf.pageSizes.first().height());
        // The title must start at 175.45 mm from the page's left edge, within half a millimetre.
        QVERIFY(qAbs(pdf.first(u"Relatório"_s).box.left() - (6.35 + 169.1)) < 0.5);
    }

    void shouldRepeatTheGroupsCaptionOnTheNextPage()
    {
        // 80 receipts: the purchases group runs over more than one page.
        for (int id = 1; id <= 80; ++id)
            m_fixture->receiptFrom(id, 7, inPeriod(), 123, 100 + id);

        const PdfText pdf = print();
        QVERIFY2(pdf.ok, qPrintable(pdf.error));
        QVERIFY(pdf.pageCount() >= 2);
        for (int page = 0; page < pdf.pageCount(); ++page) {
            // Exactly one caption per page: none would mean it is not repeated, two that the page
            // where the group starts prints it twice.
            QCOMPARE(pdf.find(u"COMPRAS"_s, page).size(), 1);
            QCOMPARE(pdf.find(u"Relatório"_s, page).size(), 1);
            QCOMPARE(pdf.find(u"Pag.:"_s, page).size(), 1);
            // The caption sits under the page header's headings.
            QVERIFY(pdf.first(u"COMPRAS"_s, page).box.top() > pdf.first(u"Custo"_s, page).box.top());
        }
        // The summary's "Total" at the left margin, once, on the last page.
        QList<testsupport::PdfWord> totals;
        // "Total" is searched on all pages and also occurs elsewhere, so the position decides:
        // only a word that starts less than 9.35 mm from the edge is the summary's.
        for (const testsupport::PdfWord& word : pdf.find(u"Total"_s)) {
            if (word.box.left() < 6.35 + 3)
                totals << word;
        }
        QCOMPARE(totals.size(), 1);
        // Pages count from 0, so the last one is pageCount() - 1.
        QCOMPARE(totals.first().page, pdf.pageCount() - 1);
    }

    void shouldPrintTheTermsMeanOfTheRowsShown()
    {
        // Terms of 10, 20 and 45 days: a mean of 25, which the dataset does not hold.
        int id = 0;
        for (int term : { 10, 20, 45 }) {
            ++id;
            // The forms get the codes 110, 120 and 145, apart from one another, and each receipt
            // is then pointed to its own, as receiptFrom takes no payment form.
            m_fixture->paymentForm(100 + term, term);
            m_fixture->receiptFrom(id, 7, inPeriod(), 123, 100);
            m_fixture->exec(uR"(UPDATE "KELVO_MAT.NOTA_ENTRADA" SET CODIGO_FORMA_PAGAMENTO = %1
                WHERE SEQUENCIAL_NOTA_ENTRADA = %2)"_s.arg(100 + term)
                                .arg(id));
        }

        const PdfText pdf = print();
        QVERIFY2(pdf.ok, qPrintable(pdf.error));
        // The "Prazo" column: 133.0 to 138.8 mm from the margin.
        const QStringList terms = wordsBetween(pdf, 0, 6.35 + 132.5, 6.35 + 139.3);
        // The heading comes first, then the three rows, then the mean (10 + 20 + 45) / 3 = 25
        // twice: for the group and for the whole report, which here hold the same rows.
        QCOMPARE(terms, (QStringList { u"Prazo"_s, u"10"_s, u"20"_s, u"45"_s, u"25"_s, u"25"_s }));
    }

    void shouldPrintNegativeNumbersWithALeadingMinus()
    {
        // A unit price of -2.5 over a weight of 100 gives -250, so both the price and the amount
        // are negative.
        m_fixture->receiptFrom(1, 7, inPeriod(), 123, 100, -2.5);

        const PdfText pdf = print();
        QVERIFY2(pdf.ok, qPrintable(pdf.error));
        const QString text = pdf.pageText(0);
        QVERIFY2(text.contains(u"-2,50"_s), qPrintable(text));
        QVERIFY2(text.contains(u"-250,00"_s), qPrintable(text));
        // The other common notation, a negative amount in brackets, must not appear.
        QVERIFY(!text.contains(u"(250"_s));
    }

    void shouldDrawTheCompanysLogoOnEveryPageWhenThereIsOne_data()
    {
        QTest::addColumn<bool>("logo");
        QTest::newRow("with a logo") << true;
        QTest::newRow("without a logo") << false;
    }

    void shouldDrawTheCompanysLogoOnEveryPageWhenThereIsOne()
    {
        QFETCH(bool, logo);
        if (logo) {
            // The picture is made in memory, saved as BMP and written to the company's row as a
            // hexadecimal blob literal, so the test needs no image file.
            QImage picture(120, 40, QImage::Format_RGB32);
            picture.fill(Qt::darkRed);
            QByteArray bitmap;
            QBuffer buffer(&bitmap);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, "BMP");
            m_fixture->exec(
                uR"(UPDATE "KELVO_FIS.EMPRESA" SET LOGOTIPO = X'%1' WHERE CODIGO_EMPRESA = 1)"_s.arg(
                    QString::fromLatin1(bitmap.toHex())));
        }
        // 80 receipts fill more than one page, without which "on every page" would not be tested.
        for (int id = 1; id <= 80; ++id)
            m_fixture->receiptFrom(id, 7, inPeriod(), 123, 100);

        const PdfText pdf = print();
        QVERIFY2(pdf.ok, qPrintable(pdf.error));
        QVERIFY(pdf.pageCount() >= 2);
        // The count is one image per page with a logo and none without. A failed count is -1,
        // which matches neither.
        QCOMPARE(imagesIn(m_lastFile), logo ? pdf.pageCount() : 0);
        // The header is complete either way.
        QCOMPARE(pdf.find(u"Relatório"_s).size(), pdf.pageCount());
    }

    void shouldPrintOneBlankPageWithoutRows()
    {
        // Even with a caption set, nothing may be printed: without rows the header stays away too.
        m_design->ppEmpresa->setText(u"(01) - FRIGORIFICO UM"_s);

        const PdfText pdf = print();
        QVERIFY2(pdf.ok, qPrintable(pdf.error));
        QCOMPARE(pdf.pageCount(), 1);
        QVERIFY2(pdf.words.isEmpty(), qPrintable(pdf.pageText(0)));
    }

private:
    PdfText print()
    {
        // The period must contain the date of inPeriod(), or the tests that add rows would get the
        // blank page.
        reports::AnalyticFilter filter;
        filter.dataInicial = QDate(2026, 5, 4);
        filter.dataFinal = QDate(2026, 5, 10);
        m_data->open(filter);
        // The counter gives each export a new name, and the path is kept so that a test can
        // inspect the file by other means.
        m_lastFile = m_folder.filePath(u"analitico%1.pdf"_s.arg(++m_files));
        QString error;
        // The error travels in the result instead of a QVERIFY2, which cannot leave a function
        // that returns a value; callers check pdf.ok.
        if (!report::exportPdf(m_design->RB_Analitico(), m_lastFile, &error))
            return PdfText { false, error, {}, {} };
        return testsupport::readPdfText(m_lastFile);
    }

    // The images drawn on the pages, as pdfimages counts them.
    static int imagesIn(const QString& file)
    {
        QProcess pdfimages;
        pdfimages.start(u"pdfimages"_s, { u"-list"_s, file });
        // It also returns false when the tool cannot be started, so pdfimages must be on the path;
        // the wait is limited to 30 seconds.
        if (!pdfimages.waitForFinished(30000))
            return -1;
        // Two heading lines, then one line per image drawn (a soft mask has a line of its own).
        int images = 0;
        for (const QByteArray& line : pdfimages.readAllStandardOutput().split('\n').mid(2)) {
            // The output ends in a line break, which leaves an empty last piece to skip. Soft
            // masks are left out so that a picture with transparency counts once.
            if (!line.trimmed().isEmpty() && !line.contains(" smask "))
                ++images;
        }
        return images;
    }

    // The folder and the PDFs in it are removed when the test object is destroyed.
    QTemporaryDir m_folder;
    std::unique_ptr<AnalyticFixture> m_fixture;
    std::unique_ptr<reports::AnalyticData> m_data;
    std::unique_ptr<reports::AnalyticReport> m_design;
    QString m_lastFile;
    int m_files = 0;
};

MP_TEST(TestAnalyticReport)
#include "tst_analytic_report.moc"
