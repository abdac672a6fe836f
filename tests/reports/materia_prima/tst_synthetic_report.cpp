// The synthetic report as it prints: PDF pages read back word by word, positions in millimetres
// from the page's top-left corner (the margins are 6.35 mm).

#include "synthetic_fixture.h"

#include "db/query.h"
#include "pdf_text.h"
#include "report/generator.h"
#include "report/report_design.h"
#include "reports/materia_prima/synthetic_data.h"
#include "reports/materia_prima/synthetic_report.h"
#include "test_locale.h"
#include "test_registry.h"

#include <QDate>
#include <QTemporaryDir>
#include <QTest>

using reports::SyntheticData;
using reports::SyntheticPeriod;
using reports::SyntheticReport;
using testsupport::PdfText;
using testsupport::PdfWord;
using testsupport::SyntheticFixture;

namespace {

// In millimetres, like all positions here. Expected places are written as this margin plus an
// offset inside the printable area, so 196.3 stands for 202.65 mm from the page's edge.
constexpr double margin = 6.35;
// Height in millimetres kept for the page header. The first section therefore starts 6.35 + 30.7 =
// 37.05 mm from the top of the page.
constexpr double pageHeader = 30.7;

// The bound is strict: a difference of exactly 0.5 mm fails. The tests also use it on two tops to
// decide whether words share a row, so rows have to lie further apart than this.
bool near(double actual, double expected)
{
    return qAbs(actual - expected) < 0.5;
}

// Text for failure messages, with the box as left, top - right, bottom in millimetres.
QString describe(const PdfWord& word)
{
    return QStringLiteral("%1 on page %2 at %3, %4 - %5, %6")
        .arg(word.text)
        .arg(word.page)
        .arg(word.box.left())
        .arg(word.box.top())
        .arg(word.box.right())
        .arg(word.box.bottom());
}

} // namespace

class tst_synthetic_report : public QObject {
    Q_OBJECT

private:
    // Shared by all the tests and removed with its files when the test object is destroyed.
    QTemporaryDir m_folder;
    std::unique_ptr<SyntheticFixture> m_fixture;
    std::unique_ptr<SyntheticData> m_data;
    std::unique_ptr<db::Query> m_bands;
    // Not reset between tests, so each print gets a file name of its own in the shared folder,
    // starting with synthetic1.pdf.
    int m_files = 0;

    // A day inside the period that print() opens. If either date changes, the other has to follow,
    // or the rows dated with it drop out of the report.
    static double inPeriod() { return SyntheticFixture::day(QDate(2026, 5, 6)); }

    // Opens the datasets for 04/05/2026 to 10/05/2026, builds the summary over the default bands
    // and prints the report.
    PdfText print()
    {
        // The datasets are opened here, so a test has to put its receipts and slaughters into the
        // fixture before it calls print(). The header is expected to show "Todas" and these two
        // dates.
        m_data->open(SyntheticPeriod { 0, QDate(2026, 5, 4), QDate(2026, 5, 10) });
        // Needs the datasets opened just above and the bands opened by init(), and has to run
        // before the export for the summary to have its lines.
        m_data->MontarResumoPorPrazo(*m_bands);
        SyntheticReport design(*m_data);
        const QString file = m_folder.filePath(QStringLiteral("synthetic%1.pdf").arg(++m_files));
        QString error;
        // A failed export comes back in the same form as a failed reading: ok is false and the
        // error text is set. That is why the tests check pdf.ok before they look for words.
        if (!report::exportPdf(design.RB_Relatorio(), file, &error))
            return PdfText { false, error, {}, {} };
        return testsupport::readPdfText(file);
    }

    // Adds one receipt for each product from 1 to the given number. The receipt and its product
    // share that number, and product 90 prints as P90. The defaults are non-zero, so a test passes
    // zeros only where blank cells matter.
    void purchases(int products, double quantity = 2, double weight = 100, double unitPrice = 3)
    {
        for (int product = 1; product <= products; ++product)
            m_fixture->receipt(product, 2, inPeriod(), "R", product, quantity, weight, unitPrice);
    }

private slots:
    // Qt Test runs this once before the first test. The locale has to be pinned before anything
    // prints, because the tests look for texts such as 4.000,000 and 04/05/2026. If the folder is
    // not valid, no test runs.
    void initTestCase()
    {
        testsupport::pinBrazilianLocale();
        QVERIFY(m_folder.isValid());
    }

    // Runs before each test and builds everything anew, so no receipt or slaughter carries over
    // from one test to the next.
    void init()
    {
        m_fixture = std::make_unique<SyntheticFixture>();
        // Each band is a caption with its first and last day, and starts the day after the one
        // before it ends. A term of 3 days falls in 1 to 5, and one of 30 in 29 to 9999.
        m_fixture->exec(QStringLiteral(R"(INSERT INTO "KELVO_PEC.PARAM_REPORTING_MATERIAPRIMA" VALUES
            ('À Vista', 0, 0), ('5 Dias', 1, 5), ('10 Dias', 6, 10), ('28 Dias', 11, 28),
            ('Acima de 28 Dias', 29, 9999))"));
        m_data = std::make_unique<SyntheticData>();
        // The band rows are inserted above before this dataset is opened, as it is then handed to
        // the summary already open.
        m_bands = SyntheticFixture::bandDataset();
        m_bands->Open();
    }

    // Runs after each test, failed ones too. It releases in the reverse order of init(), so the
    // fixture goes last, after the objects that were created on top of it.
    void cleanup()
    {
        m_bands.reset();
        m_data.reset();
        m_fixture.reset();
    }

    void shouldPrintHeaderAndFooterOnEveryPageAndHeadingsOnce()
    {
        // Given purchases of 90 products: a table longer than a page
        purchases(90);
        const PdfText pdf = print();
        QVERIFY2(pdf.ok, qPrintable(pdf.error));
        QVERIFY(pdf.pageCount() >= 2);
        // Pages count from 0, so the last one is pageCount() - 1.
        for (int page = 0; page < pdf.pageCount(); ++page) {
            // The text is read back word by word, so each expected item is a single word without
            // spaces. The conversion from UTF-8 keeps the accents of "Matéria-Prima" and
            // "Período:" intact.
            for (const char* word : { "Reporting", "Matéria-Prima", "Empresa:", "Todas", "Período:",
                     "04/05/2026", "10/05/2026", "ABT010", "QUELMIRO", "TESTER", "Emissão:", "Page" })
                QVERIFY2(!pdf.find(QString::fromUtf8(word), page).isEmpty(),
                    qPrintable(QStringLiteral("%1 on page %2").arg(QString::fromUtf8(word)).arg(page)));
        }
        // The table goes on over the page without its headings.
        QCOMPARE(pdf.find(QStringLiteral("Quantidade")).size(), 1);
        QCOMPARE(pdf.find(QStringLiteral("Compras")).size(), 1);
        QCOMPARE(pdf.first(QStringLiteral("PRODUTO")).page, 0);
        // value(0) gives a default word when P90 was not printed, where indexing an empty list
        // would be out of range.
        const PdfWord last = pdf.find(QStringLiteral("P90")).value(0);
        QCOMPARE(last.page, pdf.pageCount() - 1);
        for (const PdfWord& word : pdf.words) {
            // Picks the product codes P1 to P90 and passes over "Page" and "Período:". A code has
            // to end above the footer, which begins at 297 - 6.35 - 4.8 = 285.85 mm; 0.3 mm is
            // allowed on top.
            if (word.text.startsWith(u'P') && word.text.size() <= 3 && word.text.at(1).isDigit())
                QVERIFY2(word.box.bottom() < 297 - margin - 4.8 + 0.3, qPrintable(describe(word)));
        }
    }

    void shouldPlaceHeaderAndFooterAsDesigned()
    {
        purchases(1);
        const PdfText pdf = print();
        QVERIFY2(pdf.ok, qPrintable(pdf.error));
        const PdfWord title = pdf.first(QStringLiteral("Matéria-Prima"));
        // The right edge is compared for right-aligned text, as it stays put whatever the width of
        // the letters; the left edge serves for left-aligned text.
        QVERIFY2(near(title.box.right(), margin + 196.3), qPrintable(describe(title)));
        const PdfWord company = pdf.first(QStringLiteral("Empresa:"));
        QVERIFY2(near(company.box.right(), margin + 13.0) && near(company.box.top(), margin + 16.9),
            qPrintable(describe(company)));
        const PdfWord code = pdf.first(QStringLiteral("ABT010"));
        QVERIFY2(near(code.box.left(), margin + 186.0) && near(code.box.top(), margin + 26.5),
            qPrintable(describe(code)));
        const PdfWord maker = pdf.first(QStringLiteral("QUELMIRO"));
        // The footer is a band 4.8 mm high that rests on the bottom margin of a page 297 mm high.
        // Its text starts 0.8 mm below the band's top, at 286.65 mm.
        QVERIFY2(near(maker.box.left(), margin + 0.8) && near(maker.box.top(), 297 - margin - 4.8 + 0.8),
            qPrintable(describe(maker)));
        const PdfWord user = pdf.first(QStringLiteral("TESTER"));
        QVERIFY2(near(user.box.left(), margin + 74.6), qPrintable(describe(user)));
    }

    void shouldHideTheSlaughterSectionWithoutSlaughter()
    {
        purchases(1);
        const PdfText pdf = print();
        QVERIFY2(pdf.ok, qPrintable(pdf.error));
        QVERIFY(pdf.find(QStringLiteral("Sexo")).isEmpty());
        QVERIFY(pdf.find(QStringLiteral("Bovinos")).isEmpty());
        // "Abate" is left only as the summary's heading.
        const QList<PdfWord> abate = pdf.find(QStringLiteral("Abate"));
        // A failed QCOMPARE leaves the test, so the index below is reached only when there is
        // exactly one word.
        QCOMPARE(abate.size(), 1);
        QVERIFY2(abate[0].box.left() > margin + 90, qPrintable(describe(abate[0])));
        // The purchases section takes the slaughter section's place.
        const PdfWord compras = pdf.first(QStringLiteral("Compras"));
        // Where the first section starts, plus 6.6 and 0.8: the top is expected at 44.45 mm. Had
        // the hidden section left a gap, the word would stand lower.
        QVERIFY2(near(compras.box.left(), margin + 2.6)
                && near(compras.box.top(), margin + pageHeader + 6.6 + 0.8),
            qPrintable(describe(compras)));
    }

    void shouldHideThePurchasesSectionWithoutPurchases()
    {
        m_fixture->slaughter(1, 2, SyntheticFixture::boi, 1000, inPeriod(), inPeriod());
        const PdfText pdf = print();
        QVERIFY2(pdf.ok, qPrintable(pdf.error));
        QVERIFY(pdf.find(QStringLiteral("Compras")).isEmpty());
        QVERIFY(pdf.find(QStringLiteral("Quantidade")).isEmpty());
        const QList<PdfWord> abate = pdf.find(QStringLiteral("Abate"));
        // One is the section's title and the other the summary's heading. The title is expected
        // first in the list.
        QCOMPARE(abate.size(), 2);
        QVERIFY2(
            near(abate[0].box.left(), margin + 2.6) && near(abate[0].box.top(), margin + pageHeader + 1.9),
            qPrintable(describe(abate[0])));
        const PdfWord sex = pdf.first(QStringLiteral("Sexo"));
        QVERIFY2(near(sex.box.right(), margin + 10.8)
                && near(sex.box.top(), margin + pageHeader + 6.6 + 1.1 + 9.5),
            qPrintable(describe(sex)));
    }

    void shouldCaptionEachSexOnItsFirstRowAndSumIt()
    {
        // Given females of two kinds and males of one
        m_fixture->slaughter(1, 2, SyntheticFixture::vaca, 1000, inPeriod(), inPeriod(), 10, 3000);
        // The last two arguments are heads and kilograms, and the fourth is the value. Females
        // make 10 + 5 heads and 3000 + 1000 kg; with the males it is 35 heads, 12000 kg and a
        // value of 1000 + 500 + 2000 = 3500.
        m_fixture->slaughter(2, 2, SyntheticFixture::novilha, 500, inPeriod(), inPeriod(), 5, 1000);
        m_fixture->slaughter(3, 2, SyntheticFixture::boi, 2000, inPeriod(), inPeriod(), 20, 8000);
        purchases(1);
        const PdfText pdf = print();
        QVERIFY2(pdf.ok, qPrintable(pdf.error));
        QCOMPARE(pdf.find(QStringLiteral("FÊMEAS")).size(), 1);
        QCOMPARE(pdf.find(QStringLiteral("MACHOS")).size(), 1);
        const PdfWord vaca = pdf.first(QStringLiteral("VACA"));
        const PdfWord novilha = pdf.first(QStringLiteral("NOVILHA"));
        const PdfWord females = pdf.first(QStringLiteral("FÊMEAS"));
        QVERIFY2(near(females.box.top(), vaca.box.top()), qPrintable(describe(females)));
        QVERIFY2(near(females.box.left(), margin + 1.9), qPrintable(describe(females)));
        QVERIFY2(near(vaca.box.left(), margin + 19.6), qPrintable(describe(vaca)));
        // More than 2 mm lower, well past the tolerance of near(), so the second kind stands on a
        // row of its own while the caption is printed once, beside the first.
        QVERIFY(novilha.box.top() > vaca.box.top() + 2);
        // The females' footer sums 15 heads and 4.000 kg, the table's summary 35 heads.
        const PdfWord heads = pdf.first(QStringLiteral("15"));
        QVERIFY2(near(heads.box.right(), margin + 53.4) && heads.box.top() > novilha.box.top(),
            qPrintable(describe(heads)));
        QVERIFY(!pdf.find(QStringLiteral("4.000,000")).isEmpty());
        QVERIFY(!pdf.find(QStringLiteral("Bovinos")).isEmpty());
        const PdfWord all = pdf.first(QStringLiteral("35"));
        // Same right edge as the females' 15, since both sums stand in the heads column; only the
        // height tells the table's summary from the group's footer.
        QVERIFY2(near(all.box.right(), margin + 53.4)
                && all.box.top() > pdf.first(QStringLiteral("MACHOS")).box.top(),
            qPrintable(describe(all)));
        QVERIFY(!pdf.find(QStringLiteral("12.000,000")).isEmpty());
        QVERIFY(!pdf.find(QStringLiteral("3.500,00")).isEmpty());
    }

    void shouldLeaveZeroCellsBlankAndPrintZeroTotals()
    {
        // Given one product received without quantity nor value
        purchases(1, 0, 250, 0);
        const PdfText pdf = print();
        QVERIFY2(pdf.ok, qPrintable(pdf.error));
        const PdfWord product = pdf.first(QStringLiteral("P1"));
        QVERIFY2(near(product.box.right(), margin + 10.8), qPrintable(describe(product)));
        QCOMPARE(pdf.first(QStringLiteral("PRODUTO")).page, 0);
        const QList<PdfWord> weights = pdf.find(QStringLiteral("250,000"));
        // One weight is in the product's row and the other in the total, which repeats it because
        // there is a single product.
        QCOMPARE(weights.size(), 2);
        QVERIFY(near(weights[0].box.top(), product.box.top()));
        // The row's quantity and value are blank; the totals print 0 and 0,00.
        for (const PdfWord& word : pdf.find(QStringLiteral("0"))) {
            QVERIFY2(!near(word.box.top(), product.box.top()), qPrintable(describe(word)));
        }
        const QList<PdfWord> totals = pdf.find(QStringLiteral("Total"));
        // Other tables print "Total" as well, so it is enough that one of them starts at this
        // table's left edge below the product's row.
        QVERIFY(std::any_of(totals.cbegin(), totals.cend(), [&product](const PdfWord& word) {
            return near(word.box.left(), margin + 2.4) && word.box.top() > product.box.top();
        }));
        bool zeroQuantity = false;
        // A 0 may also appear elsewhere on the page, so the loop looks for one that ends at the
        // quantity column's right edge, below the row.
        for (const PdfWord& word : pdf.find(QStringLiteral("0")))
            zeroQuantity = zeroQuantity
                || (near(word.box.right(), margin + 103.5) && word.box.top() > product.box.top());
        QVERIFY(zeroQuantity);
        bool zeroValue = false;
        for (const PdfWord& word : pdf.find(QStringLiteral("0,00")))
            zeroValue
                = zeroValue || (near(word.box.right(), margin + 158.2) && word.box.top() > product.box.top());
        QVERIFY(zeroValue);
    }

    void shouldPrintThePaymentTermSummary()
    {
        // Given purchases of 100 at terms 30 and 3 (forms of those days) and slaughter of 200 cash
        m_fixture->paymentForm(30, 30);
        m_fixture->paymentForm(3, 3);
        // The value is 100 and the last argument is the payment form, here the one of 30 days,
        // which lands in "Acima de 28 Dias". The next receipt, 300 at 3 days, lands in "5 Dias".
        m_fixture->receipt(1, 2, inPeriod(), "R", 1, 1, 1, 100, 30);
        m_fixture->receipt(2, 2, inPeriod(), "R", 2, 1, 1, 300, 3);
        m_fixture->slaughter(1, 2, SyntheticFixture::boi, 200, inPeriod(), inPeriod());
        const PdfText pdf = print();
        QVERIFY2(pdf.ok, qPrintable(pdf.error));
        const PdfWord title = pdf.first(QStringLiteral("Resumo"));
        QVERIFY2(near(title.box.left(), margin + 2.6), qPrintable(describe(title)));
        // Captions are split into words, so a row is found by a word that belongs to it alone.
        // "Dias" would not do, as four bands contain it.
        const PdfWord cash = pdf.first(QStringLiteral("Vista"));
        const PdfWord late = pdf.first(QStringLiteral("Acima"));
        QVERIFY2(
            cash.box.top() > title.box.top() && late.box.top() > cash.box.top(), qPrintable(describe(cash)));
        // À Vista: slaughter 200 (100%), total 200 of 600 (33%); 5 Dias: purchases 300 of 400 (75%)
        // and 50% of the total; Acima de 28 Dias: purchases 100 (25%), 17% of the total.
        auto cellAt = [&pdf](const PdfWord& row, double right) {
            // A cell is the word at the row's height whose right edge meets the column's, so the
            // number of digits does not matter. A blank cell gives an empty text, which then fails
            // the comparison.
            for (const PdfWord& word : pdf.wordsOnPage(row.page)) {
                if (near(word.box.top(), row.box.top()) && near(word.box.right(), margin + right))
                    return word.text;
            }
            return QString();
        };
        QCOMPARE(cellAt(cash, 101.6), QStringLiteral("200,00"));
        QCOMPARE(cellAt(cash, 110.3), QStringLiteral("100"));
        // Shares print as whole numbers: 200 of 600 is 33.3 and prints 33, while 100 of 600 is
        // 16.7 and prints 17.
        QCOMPARE(cellAt(cash, 185.5), QStringLiteral("33"));
        QCOMPARE(cellAt(late, 139.4), QStringLiteral("100,00"));
        QCOMPARE(cellAt(late, 147.9), QStringLiteral("25"));
        QCOMPARE(cellAt(late, 185.5), QStringLiteral("17"));
        // The summary's total line is the lowest "Total".
        const QList<PdfWord> totals = pdf.find(QStringLiteral("Total"), late.page);
        // max_element gives the end iterator for an empty list, which must not be dereferenced
        // below.
        QVERIFY(!totals.isEmpty());
        const PdfWord total = *std::max_element(totals.cbegin(), totals.cend(),
            [](const PdfWord& a, const PdfWord& b) { return a.box.top() < b.box.top(); });
        QVERIFY2(total.box.top() > late.box.top(), qPrintable(describe(total)));
        QCOMPARE(cellAt(total, 101.6), QStringLiteral("200,00"));
        QCOMPARE(cellAt(total, 110.3), QStringLiteral("100"));
        // This cell ends 1.1 mm further right than the same share in the band rows (147.9), more
        // than near() allows, so it needs its own offset.
        QCOMPARE(cellAt(total, 149.0), QStringLiteral("100"));
        // Slaughter of 200 plus purchases of 100 and 300.
        QCOMPARE(cellAt(total, 177.0), QStringLiteral("600,00"));
        QCOMPARE(cellAt(total, 185.5), QStringLiteral("100"));
    }
};

MP_TEST(tst_synthetic_report)
#include "tst_synthetic_report.moc"
