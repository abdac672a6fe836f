/*
 * Lays out reports from rows held in memory and checks where things land, which texts print and
 * how pages break. A MemoryPipeline feeds a Report, whose bands hold the elements; print() exports
 * it to PDF and reads the words back with their pages and boxes in millimetres. Tests about
 * shapes, stepwise generation or storage work on a Document directly, through generateDocument()
 * or a Generator. The pipelines are handed over as plain pointers, so they have to stay alive
 * until the pages are generated. Expected positions start from the 6.35 mm page margin.
 */
#include "pdf_text.h"
#include "test_locale.h"
#include "test_registry.h"

#include "report/archive.h"
#include "report/data_pipeline.h"
#include "report/document.h"
#include "report/generator.h"
#include "report/pdf_output.h"
#include "report/report_design.h"
#include "ui/application_errors.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QRectF>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>
#include <QVariant>

using namespace report;
using testsupport::PdfText;
using testsupport::readPdfText;

namespace {

// Sales by region and city: REGION and CITY are the group keys.
std::unique_ptr<MemoryPipeline> sales(int rowsPerCity = 2)
{
    // Gives 2 regions x 2 cities x rowsPerCity rows, already in group order. The city name
    // includes its region, as in "Norte-C1", so the same city number in two regions makes two
    // keys. Row n has the amount 1000.25 x n; with the default two rows a city sums to 1000.25 +
    // 2000.50 = 3000.75.
    auto pipeline = std::make_unique<MemoryPipeline>(QStringList {
        QStringLiteral("REGION"), QStringLiteral("CITY"), QStringLiteral("ITEM"), QStringLiteral("AMOUNT") });
    const QStringList regions { QStringLiteral("Norte"), QStringLiteral("Sul") };
    for (const QString& region : regions) {
        for (int city = 1; city <= 2; ++city) {
            for (int row = 1; row <= rowsPerCity; ++row) {
                pipeline->appendRow({ region, QStringLiteral("%1-C%2").arg(region).arg(city),
                    QStringLiteral("item%1").arg(row), 1000.25 * row });
            }
        }
    }
    return pipeline;
}

} // namespace

class tst_report_engine : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Numbers the output files, so that a test that prints twice does not overwrite its first
    // file.
    int m_files = 0;

    // Exports the report and reads the file back. A failed export comes back as a result with ok
    // false and the export's message, in the same shape as a failed read, so a caller checks
    // pdf.ok for both.
    PdfText print(Report& report)
    {
        const QString file = m_dir.filePath(QStringLiteral("report%1.pdf").arg(++m_files));
        QString error;
        if (!exportPdf(report, file, &error))
            return PdfText { false, error, {}, {} };
        return readPdfText(file);
    }

    // Half a millimetre of tolerance, since the boxes are read back from the PDF; it is still well
    // below the band heights in use here, so a row in the wrong place is noticed.
    static bool near(double actual, double expected) { return qAbs(actual - expected) < 0.5; }

private slots:
    // Pins decimal comma and thousands point once for the class; the expected texts are written in
    // that form.
    void initTestCase() { testsupport::pinBrazilianLocale(); }

    void shouldFormatNumbersWithTheLocaleSeparators_data();
    void shouldFormatNumbersWithTheLocaleSeparators();
    void shouldFormatEveryDateOfASequence();
    void shouldPrintFieldsInTheirBoxes();
    void shouldBreakGroupsWithFootersAndResetTotals();
    void shouldSuppressRepeatedValuesRestartingPerGroup();
    void shouldAggregateOverEveryRow_data();
    void shouldAggregateOverEveryRow();
    void shouldShowGroupBandsTheRowsOfTheirGroup();
    void shouldMoveAKeptTogetherGroupToTheNextPage();
    void shouldSplitAKeptTogetherGroupWithItsHeaderAndClearOfTheFooter_data();
    void shouldSplitAKeptTogetherGroupWithItsHeaderAndClearOfTheFooter();
    void shouldPrintARuleOfNoHeightWithItsBand();
    void shouldRepeatGroupCaptionAfterPageBreak();
    void shouldNotLeaveAGroupHeaderAtThePageBottom();
    void shouldStretchMemoAndRegionAndShiftWhatFollows();
    void shouldHideARegionFromABeforePrintHandler();
    void shouldPrintSubReportHeadingsOnceAcrossPages();
    void shouldKeepSubReportGroupsTogetherAndSkipAnEmptySubReport();
    void shouldNumberPagesAndStampTheirDateAndTime();
    void shouldPrintThePageCountWhenAsked();
    void shouldPrintOneBlankPageForAnEmptyDataset();
    void shouldGenerateInStepsFromTheEventLoop();
    void shouldStopAndReportAFailingHandler();
    void shouldKeepPackedPagesAsTheyWereLaidOut();
    void shouldReadBackAnArchiveAsItWasWritten();
};

void tst_report_engine::shouldFormatNumbersWithTheLocaleSeparators_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    // The part before the semicolon is for positive values and zero, the part after it for
    // negative ones, which carries its own minus sign.
    const QString money = QStringLiteral("#,0.00;-#,0.00");
    const QString integer = QStringLiteral("#,0;-#,0");
    const QString weight = QStringLiteral("#,0.000;-#,0.000");
    QTest::newRow("money with thousands") << money << QVariant(1234.5) << QStringLiteral("1.234,50");
    QTest::newRow("negative money") << money << QVariant(-1234567.891) << QStringLiteral("-1.234.567,89");
    // The sign is decided after rounding: -0.001 becomes 0.00 at two decimals, so the negative
    // part with its minus must not be used.
    QTest::newRow("negative that rounds to zero") << money << QVariant(-0.001) << QStringLiteral("0,00");
    // A half rounds away from zero here, 2499.5 to 2500, and the grouping is applied to the
    // rounded number.
    QTest::newRow("integer rounds") << integer << QVariant(2499.5) << QStringLiteral("2.500");
    QTest::newRow("integer zero") << integer << QVariant(0.0) << QStringLiteral("0");
    QTest::newRow("thirteen integer digits")
        << money << QVariant(1234567890123.456) << QStringLiteral("1.234.567.890.123,46");
    // With # alone before the point, a zero integer part prints no digit at all, so the text
    // starts with the comma.
    QTest::newRow("no integer digit asked")
        << QStringLiteral("#.00") << QVariant(0.5) << QStringLiteral(",50");
    QTest::newRow("integer digits padded")
        << QStringLiteral("0000") << QVariant(42) << QStringLiteral("0042");
    // Padding zeros count as digits for the grouping: 42 becomes 0042 and then 0.042.
    QTest::newRow("padded and grouped")
        << QStringLiteral("#,0000") << QVariant(42) << QStringLiteral("0.042");
    QTest::newRow("small weight") << weight << QVariant(0.5) << QStringLiteral("0,500");
    QTest::newRow("weight from an integer") << weight << QVariant(12) << QStringLiteral("12,000");
    // A value that is not a number passes through as it is, instead of turning into zero.
    QTest::newRow("text through a number format")
        << money << QVariant(QStringLiteral("abc")) << QStringLiteral("abc");
    QTest::newRow("null") << money << QVariant() << QString();
    QTest::newRow("date") << QStringLiteral("DD/MM/YYYY") << QVariant(QDate(2024, 3, 5))
                          << QStringLiteral("05/03/2024");
    // Day 45356 is 5 March 2024; the .75 is 18:00 of that day, which this pattern does not show
    // and which must not round the date up.
    QTest::newRow("date from a day number")
        << QStringLiteral("DD/MM/YYYY") << QVariant(45356.75) << QStringLiteral("05/03/2024");
    // MM is the minute after HH but the month after DD, as the date row above shows.
    QTest::newRow("time") << QStringLiteral("HH:MM") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(7, 4)))
                          << QStringLiteral("07:04");
    // Without a pattern the number prints as stored: no grouping, no padded decimals and no ",0"
    // for a whole number, though the decimal separator is still the locale's.
    QTest::newRow("code as stored") << QString() << QVariant(123.0) << QStringLiteral("123");
    QTest::newRow("fraction as stored") << QString() << QVariant(12.5) << QStringLiteral("12,5");
}

void tst_report_engine::shouldFormatNumbersWithTheLocaleSeparators()
{
    QFETCH(QString, pattern);
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    QCOMPARE(DisplayFormat(pattern).format(value, NumberSymbols::fromLocale()), expected);
}

void tst_report_engine::shouldFormatEveryDateOfASequence()
{
    // One format prints a column's dates one after the other, repeated or not.
    const DisplayFormat format(QStringLiteral("DD/MM/YYYY HH:MM"));
    const QDateTime morning(QDate(2024, 3, 5), QTime(7, 4));
    const QDateTime evening(QDate(2024, 3, 5), QTime(19, 30));
    const QDateTime utcMorning(QDate(2024, 3, 5), QTime(7, 4), Qt::UTC);
    // The order matters: a repeated value, another time on the same day, a return to the first,
    // and then one instant in two offsets. 07:04 UTC moved to -3 hours prints 04:04, then 07:04 in
    // UTC itself. QDateTime calls those two equal, so a text kept from the previous call must not
    // be reused on equality alone.
    const QStringList printed { format.formatDateTime(morning), format.formatDateTime(morning),
        format.formatDateTime(evening), format.formatDateTime(morning),
        format.formatDateTime(utcMorning.toOffsetFromUtc(-3 * 3600)), format.formatDateTime(utcMorning) };
    QCOMPARE(printed,
        QStringList({ QStringLiteral("05/03/2024 07:04"), QStringLiteral("05/03/2024 07:04"),
            QStringLiteral("05/03/2024 19:30"), QStringLiteral("05/03/2024 07:04"),
            QStringLiteral("05/03/2024 04:04"), QStringLiteral("05/03/2024 07:04") }));
}

void tst_report_engine::shouldPrintFieldsInTheirBoxes()
{
    // Given a landscape design with a left-aligned text, a right-aligned amount that is blank when
    // zero and a centred label
    MemoryPipeline data({ QStringLiteral("NAME"), QStringLiteral("AMOUNT") });
    data.appendRow({ QStringLiteral("Fornecedor"), -1234.5 });
    data.appendRow({ QStringLiteral("Zerado"), 0.0 });
    Report report(&data);
    report.setPageSetup(PageSetup::a4Landscape());
    report.pageHeader().setHeight(10);
    report.pageHeader().add<Label>(
        QRectF(100, 2, 60, 5), QStringLiteral("Centro"), textStyle(10, Qt::AlignHCenter));
    report.detail().setHeight(5);
    report.detail().add<DataField>(QRectF(10, 1, 40, 4), QStringLiteral("NAME"), textStyle(8));
    auto* amount = report.detail().add<DataField>(QRectF(60, 1, 30, 4), QStringLiteral("AMOUNT"),
        textStyle(8, Qt::AlignRight), QStringLiteral("#,0.00;-#,0.00"));
    amount->setBlankWhenZero(true);

    const PdfText pdf = print(report);
    QVERIFY2(pdf.ok, qPrintable(pdf.error));
    QCOMPARE(pdf.pageCount(), 1);
    QVERIFY(near(pdf.pageSizes[0].width(), 297));
    const auto name = pdf.first(QStringLiteral("Fornecedor"));
    // An element's position counts from its band and the band's from the page margin, so the left
    // edge is 6.35 + 10 = 16.35 mm.
    QVERIFY(near(name.box.left(), 6.35 + 10));
    // Margin, then the 10 mm page header, then the 1 mm offset inside the detail band: 17.35 mm.
    QVERIFY(near(name.box.top(), 6.35 + 10 + 1));
    const auto value = pdf.first(QStringLiteral("-1.234,50"));
    // Right alignment is measured at the far edge of the box, 60 + 30 = 90 mm from the margin,
    // whatever the width of the text.
    QVERIFY2(near(value.box.right(), 6.35 + 90), qPrintable(QString::number(value.box.right())));
    QVERIFY(near(value.box.top(), name.box.top()));
    const auto second = pdf.first(QStringLiteral("Zerado"));
    QVERIFY(near(second.box.top(), name.box.top() + 5));
    QCOMPARE(pdf.words.size(), 4); // the zero amount is blank
    // The label's box runs from 100 to 160 mm, so its centre lies at 130 mm from the margin.
    QVERIFY(near(pdf.first(QStringLiteral("Centro")).box.center().x(), 6.35 + 130));
}

void tst_report_engine::shouldBreakGroupsWithFootersAndResetTotals()
{
    auto data = sales();
    Report report(data.get());
    // Groups nest in the order they are added: REGION is the outer one and CITY the inner one. At
    // the end of a region the city's footer therefore prints before the region's.
    Group& region = report.addGroup(QStringLiteral("REGION"));
    Group& city = report.addGroup(QStringLiteral("CITY"));
    region.header().setHeight(5);
    region.header().add<DataField>(QRectF(0, 0, 40, 4), QStringLiteral("REGION"), textStyle(8));
    city.footer().setHeight(5);
    city.footer().add<DataField>(QRectF(0, 0, 40, 4), QStringLiteral("CITY"), textStyle(8));
    auto* citySum = city.footer().add<Calculation>(QRectF(60, 0, 30, 4), QStringLiteral("AMOUNT"),
        Calculation::Function::Sum, textStyle(8, Qt::AlignRight), QStringLiteral("#,0.00;-#,0.00"));
    // Starts the sum again for each city. Without it the second footer would carry on from the
    // first and show 6.001,50 instead of 3.000,75.
    citySum->setResetGroup(&city);
    region.footer().setHeight(5);
    auto* regionCount = region.footer().add<Calculation>(QRectF(0, 0, 20, 4), QStringLiteral("AMOUNT"),
        Calculation::Function::Count, textStyle(8), QStringLiteral("#,0;-#,0"));
    // The count restarts per region only, so it runs across both cities: 2 x 2 rows give 4.
    regionCount->setResetGroup(&region);
    report.detail().setHeight(5);
    report.detail().add<DataField>(QRectF(10, 0, 30, 4), QStringLiteral("ITEM"), textStyle(8));
    report.summary().setHeight(5);
    // With no reset group the mean covers the whole report: each pair of rows averages (1000.25 +
    // 2000.50) / 2 = 1500.375, and so do the eight together.
    report.summary().add<Calculation>(QRectF(60, 0, 30, 4), QStringLiteral("AMOUNT"),
        Calculation::Function::Mean, textStyle(8, Qt::AlignRight), QStringLiteral("#,0.000;-#,0.000"));

    const PdfText pdf = print(report);
    QVERIFY2(pdf.ok, qPrintable(pdf.error));
    QCOMPARE(pdf.pageText(0),
        QStringLiteral("Norte item1 item2 Norte-C1 3.000,75 item1 item2 Norte-C2 3.000,75 4 "
                       "Sul item1 item2 Sul-C1 3.000,75 item1 item2 Sul-C2 3.000,75 4 1.500,375"));
}

void tst_report_engine::shouldSuppressRepeatedValuesRestartingPerGroup()
{
    auto data = sales();
    Report report(data.get());
    // Only CITY is a group; REGION is an ordinary column. "Norte" therefore stays the same from
    // the first city to the second, and it prints again only because a new group restarts the
    // suppression.
    Group& city = report.addGroup(QStringLiteral("CITY"));
    city.footer().setHeight(5);
    city.footer().add<Label>(QRectF(0, 0, 20, 4), QStringLiteral("fim"), textStyle(8));
    report.detail().setHeight(5);
    auto* region
        = report.detail().add<DataField>(QRectF(0, 0, 30, 4), QStringLiteral("REGION"), textStyle(8));
    region->setSuppressRepeatedValues(true);
    report.detail().add<DataField>(QRectF(40, 0, 30, 4), QStringLiteral("ITEM"), textStyle(8));

    const PdfText pdf = print(report);
    QCOMPARE(pdf.pageText(0),
        QStringLiteral(
            "Norte item1 item2 fim Norte item1 item2 fim Sul item1 item2 fim Sul item1 item2 fim"));
}

void tst_report_engine::shouldAggregateOverEveryRow_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<Calculation::Function>("function");
    QTest::addColumn<QString>("expected");
    const QString name = QStringLiteral("NAME");
    const QString value = QStringLiteral("VALUE");
    QTest::newRow("count of a text field") << name << Calculation::Function::Count << QStringLiteral("3,00");
    QTest::newRow("count of a field with a null")
        << value << Calculation::Function::Count << QStringLiteral("3,00");
    // The null row counts in the divisor: (10 + 20) / 3 = 10, where leaving it out would give 15.
    QTest::newRow("mean counts a null as a row")
        << value << Calculation::Function::Mean << QStringLiteral("10,00");
    QTest::newRow("sum skips the null") << value << Calculation::Function::Sum << QStringLiteral("30,00");
    // A null taken as zero would make the minimum 0,00.
    QTest::newRow("minimum skips the null")
        << value << Calculation::Function::Minimum << QStringLiteral("10,00");
}

void tst_report_engine::shouldAggregateOverEveryRow()
{
    QFETCH(QString, field);
    QFETCH(Calculation::Function, function);
    QFETCH(QString, expected);
    MemoryPipeline data({ QStringLiteral("NAME"), QStringLiteral("VALUE") });
    data.appendRow({ QStringLiteral("um"), 10 });
    data.appendRow({ QStringLiteral("dois"), QVariant() });
    data.appendRow({ QStringLiteral("tres"), 20 });
    Report report(&data);
    // The detail band has no elements, so the summary's value is the only word on the page and can
    // be compared with the whole page text.
    report.summary().setHeight(5);
    report.summary().add<Calculation>(
        QRectF(0, 0, 30, 4), field, function, textStyle(8), QStringLiteral("#,0.00;-#,0.00"));

    const PdfText pdf = print(report);
    QVERIFY2(pdf.ok, qPrintable(pdf.error));
    QCOMPARE(pdf.pageText(0), expected);
}

void tst_report_engine::shouldShowGroupBandsTheRowsOfTheirGroup()
{
    // NOTE is read only by the handlers, so no element asks for it
    MemoryPipeline data({ QStringLiteral("KEY"), QStringLiteral("NOTE") });
    data.appendRow({ QStringLiteral("A"), QStringLiteral("a1") });
    data.appendRow({ QStringLiteral("A"), QStringLiteral("a2") });
    data.appendRow({ QStringLiteral("B"), QStringLiteral("b1") });
    data.appendRow({ QStringLiteral("B"), QStringLiteral("b2") });
    Report report(&data);
    Group& group = report.addGroup(QStringLiteral("KEY"));
    group.header().setHeight(5);
    auto* header = group.header().add<Label>(QRectF(0, 0, 40, 4), QString(), textStyle(8));
    // Set on the band, this handler runs with the group's first record. The footer below sets its
    // handler on the label instead, so both places are covered.
    group.header().setBeforePrint([header](const Record& record) {
        header->setText(QStringLiteral("first-") + record.value(QStringLiteral("NOTE")).toString());
    });
    group.footer().setHeight(5);
    auto* footer = group.footer().add<Label>(QRectF(0, 0, 40, 4), QString(), textStyle(8));
    // The footer has to see its own group's last row, "a2", although the change of key only shows
    // once "b1" is next.
    footer->setBeforePrint([footer](const Record& record) {
        footer->setText(QStringLiteral("last-") + record.value(QStringLiteral("NOTE")).toString());
    });

    const PdfText pdf = print(report);
    QVERIFY2(pdf.ok, qPrintable(pdf.error));
    QCOMPARE(pdf.pageText(0), QStringLiteral("first-a1 last-a2 first-b1 last-b2"));
}

void tst_report_engine::shouldMoveAKeptTogetherGroupToTheNextPage()
{
    // Given groups of 10 rows of 10 mm each and a page body of about 250 mm, the third group
    // starts at 2 x (10 x 10 + footer) = 210 mm and would not fit
    MemoryPipeline data({ QStringLiteral("KEY"), QStringLiteral("ROW") });
    for (int key = 1; key <= 3; ++key) {
        for (int row = 1; row <= 10; ++row)
            data.appendRow({ key, QStringLiteral("k%1r%2").arg(key).arg(row) });
    }
    // Both rounds read the same pipeline, so the second one relies on generation starting again
    // from the first row. The Report is built anew, which keeps layout settings of one round out
    // of the other.
    for (bool keep : { false, true }) {
        Report report(&data);
        Group& group = report.addGroup(QStringLiteral("KEY"));
        group.setKeepTogether(keep);
        group.footer().setHeight(5);
        report.detail().setHeight(10);
        report.detail().add<DataField>(QRectF(0, 0, 30, 4), QStringLiteral("ROW"), textStyle(8));

        const PdfText pdf = print(report);
        // Three groups of 105 mm make 315 mm, more than an A4 sheet is high, so there are two
        // pages either way. What differs is where the third group begins.
        QCOMPARE(pdf.pageCount(), 2);
        const auto first = pdf.first(QStringLiteral("k3r1"));
        QCOMPARE(first.page, keep ? 1 : 0);
        if (keep)
            QVERIFY(near(first.box.top(), 6.35));
        QCOMPARE(pdf.first(QStringLiteral("k3r10")).page, 1);
    }
}

void tst_report_engine::shouldSplitAKeptTogetherGroupWithItsHeaderAndClearOfTheFooter_data()
{
    // The page body is 297 - 2 x 6.35 - 10 = 274.3 mm; group I2 takes 5 + 5 x rows
    QTest::addColumn<bool>("outerGroup");
    QTest::addColumn<int>("rows");
    // 5 + 5 x 70 = 355 mm is more than the 274.3 mm body, so the group has to be split wherever it
    // starts.
    QTest::newRow("taller than a page") << false << 70;
    // 5 + 5 x 53 = 270 mm would fit an empty page, but the outer header returns on each page and
    // takes 30 mm of it, leaving 244.3 mm. Moving the group to a new page is then not enough, and
    // it has to be split as well.
    QTest::newRow("a page tall but not under the reprinted outer header") << true << 53;
}

void tst_report_engine::shouldSplitAKeptTogetherGroupWithItsHeaderAndClearOfTheFooter()
{
    QFETCH(bool, outerGroup);
    QFETCH(int, rows);
    MemoryPipeline data({ QStringLiteral("OUTER"), QStringLiteral("KEY"), QStringLiteral("ROW") });
    // These rows put group I2 somewhere below the top of the first page, so that keeping it
    // together is a real decision.
    for (int row = 1; row <= 3; ++row)
        data.appendRow({ QStringLiteral("O"), QStringLiteral("I1"), QStringLiteral("I1r%1").arg(row) });
    for (int row = 1; row <= rows; ++row)
        data.appendRow({ QStringLiteral("O"), QStringLiteral("I2"), QStringLiteral("I2r%1").arg(row) });
    Report report(&data);
    report.pageFooter().setHeight(10);
    report.pageFooter().add<Label>(QRectF(0, 2, 40, 4), QStringLiteral("rodape"), textStyle(8));
    if (outerGroup) {
        Group& outer = report.addGroup(QStringLiteral("OUTER"));
        outer.setReprintHeaderOnEveryPage(true);
        outer.header().setHeight(30);
        outer.header().add<Label>(QRectF(0, 1, 40, 4), QStringLiteral("externo"), textStyle(8));
    }
    Group& group = report.addGroup(QStringLiteral("KEY"));
    group.setKeepTogether(true);
    group.setReprintHeaderOnEveryPage(true);
    group.header().setHeight(5);
    group.header().add<DataField>(QRectF(0, 0, 40, 4), QStringLiteral("KEY"), textStyle(8));
    report.detail().setHeight(5);
    report.detail().add<DataField>(QRectF(10, 0, 30, 4), QStringLiteral("ROW"), textStyle(8));

    const PdfText pdf = print(report);
    QVERIFY2(pdf.ok, qPrintable(pdf.error));
    const double footerTop = 297 - 6.35 - 10;
    // A row that ran into the footer or was printed again after the break would be caught here:
    // each one is found once, ending above 280.65 mm.
    for (int row = 1; row <= rows; ++row) {
        const auto found = pdf.find(QStringLiteral("I2r%1").arg(row));
        QCOMPARE(found.size(), 1);
        QVERIFY2(found[0].box.bottom() < footerTop, qPrintable(found[0].text));
    }
    const int firstPage = pdf.first(QStringLiteral("I2r1")).page;
    const int lastPage = pdf.first(QStringLiteral("I2r%1").arg(rows)).page;
    QVERIFY(lastPage > firstPage);
    // On each page the group covers, its reprinted header must be there and stand above the rows.
    // A word that is not found has an empty text, which is what the first check looks for.
    for (int page = firstPage; page <= lastPage; ++page) {
        const auto header = pdf.first(QStringLiteral("I2"), page);
        QVERIFY2(!header.text.isEmpty(), qPrintable(QStringLiteral("page %1").arg(page + 1)));
        for (const auto& word : pdf.wordsOnPage(page)) {
            if (word.text.startsWith(QStringLiteral("I2r")))
                QVERIFY(word.box.top() > header.box.top());
        }
    }
}

void tst_report_engine::shouldPrintARuleOfNoHeightWithItsBand()
{
    // Given a table whose rows end exactly at the foot of page 1, so that the break falls between
    // the last row and the summary, which has a rule of no height on its top
    MemoryPipeline master({ QStringLiteral("ONE") });
    master.appendRow({ 1 });
    MemoryPipeline rows({ QStringLiteral("ROW") });
    for (int row = 1; row <= 50; ++row)
        rows.appendRow({ QStringLiteral("r%1").arg(row) });
    Report report(&master);
    // Leaves a body of 297 - 2 x 6.35 - 34.3 = 250 mm, which is 50 rows of 5 mm with nothing to
    // spare.
    report.pageFooter().setHeight(34.3);
    // The table has its own pipeline, separate from the master's single row. The report is owned
    // by the unique_ptr until it is moved into the SubReport, so it is set up completely before
    // that.
    auto table = std::make_unique<Report>(&rows);
    table->detail().setHeight(5);
    table->detail().add<DataField>(QRectF(0, 0, 30, 4), QStringLiteral("ROW"), textStyle(8));
    // Lies on the bottom edge of the 5 mm band, and so for row 50 right on the end of the page
    // body.
    table->detail().addHorizontalLine(0, 100, 5);
    table->summary().setHeight(5);
    table->summary().addHorizontalLine(0, 100, 0);
    table->summary().add<Label>(QRectF(0, 0.5, 30, 4), QStringLiteral("Total"), textStyle(8));
    report.detail().add<SubReport>(QRectF(0, 0, 197.3, 5), std::move(table));

    // Rules are shapes, not text, so the test looks at the page items of the document instead of
    // the words of a PDF.
    Document document;
    generateDocument(report, document);
    QCOMPARE(document.pageCount(), 2);
    // 50 rows of 5 mm fill the 250 mm body; each row's rule is at its foot.
    int rulesOnPage1 = 0;
    for (const PageItem& item : document.page(0).items)
        rulesOnPage1 += item.isShape(ShapeItem::Kind::Line) ? 1 : 0;
    // Row 50's rule stays on page 1 although it touches the body's end, and the summary's rule,
    // which starts at that same height, is not left behind there: it would make 51.
    QCOMPARE(rulesOnPage1, 50);
    const auto& page2 = document.page(1).items;
    const auto total = std::find_if(page2.begin(), page2.end(),
        [](const PageItem& item) { return item.asText() && item.asText()->text == QStringLiteral("Total"); });
    QVERIFY(total != page2.end());
    // The label sits 0.5 mm below the top of the summary and the rule at its top, so the rule is
    // looked for 0.5 mm above the label, with a thousandth of a millimetre for floating-point
    // error.
    const auto rule = std::find_if(page2.begin(), page2.end(), [&](const PageItem& item) {
        return item.isShape(ShapeItem::Kind::Line) && qAbs(item.box.top() - (total->box.top() - 0.5)) < 1e-3;
    });
    QVERIFY(rule != page2.end());
}

void tst_report_engine::shouldRepeatGroupCaptionAfterPageBreak()
{
    MemoryPipeline data({ QStringLiteral("SEXO"), QStringLiteral("ROW") });
    // Under the 20 mm page header 264.3 mm are left. The 7 mm group header and 51 rows take 262
    // mm, so rows 52 to 60 continue on page 2. The single MACHOS row then opens a second group
    // there.
    for (int row = 1; row <= 60; ++row)
        data.appendRow({ QStringLiteral("FEMEAS"), QStringLiteral("r%1").arg(row) });
    data.appendRow({ QStringLiteral("MACHOS"), QStringLiteral("m1") });
    Report report(&data);
    report.pageHeader().setHeight(20);
    report.pageHeader().add<Label>(QRectF(0, 5, 50, 5), QStringLiteral("Cabecalho"), textStyle(10));
    Group& sex = report.addGroup(QStringLiteral("SEXO"));
    sex.setReprintHeaderOnEveryPage(true);
    sex.header().setHeight(7);
    sex.header().add<DataField>(
        QRectF(3, 2, 60, 4), QStringLiteral("SEXO"), textStyle(8, Qt::AlignLeft, true));
    report.detail().setHeight(5);
    report.detail().add<DataField>(QRectF(10, 0, 30, 4), QStringLiteral("ROW"), textStyle(8));

    const PdfText pdf = print(report);
    QCOMPARE(pdf.pageCount(), 2);
    const auto captions = pdf.find(QStringLiteral("FEMEAS"));
    // One caption where the group starts and one where it continues.
    QCOMPARE(captions.size(), 2);
    QCOMPARE(captions[1].page, 1);
    // Under the page header, before the first continued row.
    QVERIFY(near(captions[1].box.top(), 6.35 + 20 + 2));
    const auto page2Rows = pdf.wordsOnPage(1);
    QVERIFY(page2Rows.size() > 2);
    QCOMPARE(page2Rows[0].text, QStringLiteral("Cabecalho"));
    // The order on the page matters as much as the count: page header, repeated caption, then the
    // continued rows, which start right below the caption's 7 mm band.
    QCOMPARE(page2Rows[1].text, QStringLiteral("FEMEAS"));
    QVERIFY(page2Rows[2].text.startsWith(QLatin1Char('r')));
    QVERIFY(near(page2Rows[2].box.top(), 6.35 + 20 + 7));
    // The next group's header is not a continuation: it prints once.
    QCOMPARE(pdf.find(QStringLiteral("MACHOS")).size(), 1);
}

void tst_report_engine::shouldNotLeaveAGroupHeaderAtThePageBottom()
{
    // Given 54 rows of 5 mm under a 7 mm header, 7.3 mm of the 284.3 mm page body are left: room
    // for the next header but not for its first row
    MemoryPipeline data({ QStringLiteral("KEY"), QStringLiteral("ROW") });
    for (int row = 1; row <= 54; ++row)
        data.appendRow({ QStringLiteral("GRUPOA"), QStringLiteral("a%1").arg(row) });
    data.appendRow({ QStringLiteral("GRUPOB"), QStringLiteral("b1") });
    Report report(&data);
    Group& group = report.addGroup(QStringLiteral("KEY"));
    group.header().setHeight(7);
    group.header().add<DataField>(QRectF(0, 1, 40, 4), QStringLiteral("KEY"), textStyle(8));
    report.detail().setHeight(5);
    report.detail().add<DataField>(QRectF(10, 0, 30, 4), QStringLiteral("ROW"), textStyle(8));

    const PdfText pdf = print(report);
    QCOMPARE(pdf.pageCount(), 2);
    QCOMPARE(pdf.first(QStringLiteral("a54")).page, 0);
    // Header and first row need 7 + 5 = 12 mm together, so both move, even though the header alone
    // would have fitted.
    QCOMPARE(pdf.first(QStringLiteral("GRUPOB")).page, 1);
    QVERIFY(near(pdf.first(QStringLiteral("GRUPOB")).box.top(), 6.35 + 1));
    QCOMPARE(pdf.first(QStringLiteral("b1")).page, 1);
}

void tst_report_engine::shouldStretchMemoAndRegionAndShiftWhatFollows()
{
    MemoryPipeline data({ QStringLiteral("TEXT") });
    data.appendRow(
        { QStringLiteral("alfa beta gama delta epsilon zeta eta teta iota kapa lambda mi ni csi omicron pi "
                         "ro sigma tau upsilon fi qui psi omega") });
    Report report(&data);
    report.detail().setHeight(10);
    // The region covers 1 to 9 mm of the band and the memo inside it 2 to 6 mm, which leaves 3 mm
    // below the memo. The label at 13 mm leaves another 4 mm below the region.
    auto* region = report.detail().add<Region>(QRectF(0, 1, 60, 8), PenStyle {});
    auto* memo = region->add<Memo>(QRectF(2, 1, 30, 4), QString(), textStyle(8));
    memo->setField(QStringLiteral("TEXT"));
    auto* after = report.detail().add<Label>(QRectF(0, 13, 30, 4), QStringLiteral("depois"), textStyle(8));
    // Ties the label to the region's final bottom edge. Without it the label would stay at 13 mm
    // and the grown memo would run over it.
    after->setShiftRelativeTo(region);

    const PdfText pdf = print(report);
    QVERIFY2(pdf.ok, qPrintable(pdf.error));
    const auto first = pdf.first(QStringLiteral("alfa"));
    const auto last = pdf.first(QStringLiteral("omega"));
    QVERIFY(near(first.box.top(), 6.35 + 2));
    QVERIFY(near(first.box.left(), 6.35 + 2));
    QVERIFY2(last.box.top() > first.box.top() + 10, "the memo wrapped onto several lines");
    // The memo's right edge is 2 + 30 = 32 mm from the margin; wrapped words have to stay within
    // it, with 0.3 mm to spare. The label outside the region is exempt.
    for (const auto& word : pdf.words)
        QVERIFY2(word.box.right() <= 6.35 + 32 + 0.3 || word.text == QStringLiteral("depois"),
            qPrintable(word.text));
    // The region grew around the memo keeping its 3 mm bottom padding; the label kept its 4 mm
    // gap below the region.
    const auto below = pdf.first(QStringLiteral("depois"));
    // From the memo's last line to the label there are 3 + 4 = 7 mm, so the bounds of 6 and 8
    // allow for the difference between the text's box and its line height.
    QVERIFY2(below.box.top() > last.box.bottom() + 6, qPrintable(QString::number(below.box.top())));
    QVERIFY2(below.box.top() < last.box.bottom() + 8, qPrintable(QString::number(below.box.top())));
}

void tst_report_engine::shouldHideARegionFromABeforePrintHandler()
{
    MemoryPipeline data({ QStringLiteral("SHOW") });
    data.appendRow({ false });
    data.appendRow({ true });
    Report report(&data);
    report.detail().setHeight(30);
    auto* region = report.detail().add<Region>(QRectF(0, 0, 60, 10), PenStyle {});
    region->add<Label>(QRectF(2, 2, 30, 4), QStringLiteral("dentro"), textStyle(8));
    auto* after = report.detail().add<Label>(QRectF(0, 14, 30, 4), QStringLiteral("depois"), textStyle(8));
    after->setShiftRelativeTo(region);
    // Set on the band, so it runs before the band's elements are placed. The region keeps its
    // state from one record to the next, so the handler sets it both ways; only hiding it would
    // leave it hidden for the second row.
    report.detail().setBeforePrint([region](const Record& record) {
        region->setVisible(record.value(QStringLiteral("SHOW")).toBool());
    });

    const PdfText pdf = print(report);
    const auto inside = pdf.find(QStringLiteral("dentro"));
    QCOMPARE(inside.size(), 1);
    // The second row starts 30 mm down: hiding the region moves the label up but does not shrink
    // the band.
    QVERIFY(near(inside[0].box.top(), 6.35 + 30 + 2));
    const auto following = pdf.find(QStringLiteral("depois"));
    QCOMPARE(following.size(), 2);
    // With the region hidden the label takes the region's place.
    QVERIFY(near(following[0].box.top(), 6.35));
    QVERIFY(near(following[1].box.top(), 6.35 + 30 + 14));
}

void tst_report_engine::shouldPrintSubReportHeadingsOnceAcrossPages()
{
    MemoryPipeline master({ QStringLiteral("EMPRESA") });
    master.appendRow({ QStringLiteral("Empresa Um") });
    MemoryPipeline rows({ QStringLiteral("ROW"), QStringLiteral("VALUE") });
    // 80 rows of 4 mm take 320 mm, more than the 268.3 mm left between header and footer, so the
    // table must break. The values 1 to 80 add up to 80 x 81 / 2 = 3240.
    for (int row = 1; row <= 80; ++row)
        rows.appendRow({ QStringLiteral("linha%1").arg(row), double(row) });

    Report report(&master);
    report.pageHeader().setHeight(10);
    // Reads from the master's record. It has to print on page 2 as well, while the break happens
    // in the middle of the inner table's rows.
    report.pageHeader().add<DataField>(QRectF(0, 2, 60, 5), QStringLiteral("EMPRESA"), textStyle(10));
    report.pageFooter().setHeight(6);
    report.pageFooter().add<Label>(QRectF(0, 1, 40, 4), QStringLiteral("rodape"), textStyle(8));
    report.detail().setHeight(20);
    auto* region = report.detail().add<Region>(QRectF(0, 1, 197.3, 10), PenStyle {});
    auto table = std::make_unique<Report>(&rows);
    table->title().setHeight(6);
    table->title().add<Label>(
        QRectF(0, 1, 30, 4), QStringLiteral("Titulo"), textStyle(8, Qt::AlignLeft, true));
    table->detail().setHeight(4);
    table->detail().add<DataField>(QRectF(0, 0, 30, 3.5), QStringLiteral("ROW"), textStyle(6));
    table->summary().setHeight(5);
    table->summary().add<Calculation>(QRectF(40, 0, 30, 4), QStringLiteral("VALUE"),
        Calculation::Function::Sum, textStyle(6, Qt::AlignRight), QStringLiteral("#,0;-#,0"));
    // From here on the table belongs to the region; the local pointer is empty and must not be
    // used any more.
    region->add<SubReport>(QRectF(0, 1, 197.3, 8), std::move(table));
    auto* after = report.detail().add<Label>(QRectF(0, 15, 30, 4), QStringLiteral("depois"), textStyle(8));
    after->setShiftRelativeTo(region);

    const PdfText pdf = print(report);
    QVERIFY2(pdf.ok, qPrintable(pdf.error));
    QCOMPARE(pdf.pageCount(), 2);
    QCOMPARE(pdf.find(QStringLiteral("Titulo")).size(), 1);
    // The words are read back one by one, so "Empresa Um" is searched by its first word, once for
    // each page header.
    QCOMPARE(pdf.find(QStringLiteral("Empresa")).size(), 2);
    QCOMPARE(pdf.find(QStringLiteral("rodape")).size(), 2);
    // The sum takes in rows from both pages: the break must neither restart it nor count a row
    // twice.
    QCOMPARE(pdf.first(QStringLiteral("3.240")).page, 1);
    for (int row = 1; row <= 80; ++row)
        QCOMPARE(pdf.find(QStringLiteral("linha%1").arg(row)).size(), 1);
    // The table continues right under the page header and stops above the footer.
    const auto page2 = pdf.wordsOnPage(1);
    // Words 0 and 1 are "Empresa" and "Um" from the page header. The next word is already a row,
    // so the title has not been repeated.
    QVERIFY(page2.size() > 3 && page2[2].text.startsWith(QStringLiteral("linha")));
    QVERIFY(page2[2].box.top() < 6.35 + 10 + 1);
    // The footer band starts at 297 - 6.35 - 6 = 284.65 mm; 0.3 mm covers the measuring of the
    // text box.
    for (const auto& word : pdf.words) {
        if (word.text.startsWith(QStringLiteral("linha")))
            QVERIFY(word.box.bottom() < 297 - 6.35 - 6 + 0.3);
    }
    // The label is tied to the region, so it follows the region's end onto page 2.
    QCOMPARE(pdf.first(QStringLiteral("depois")).page, 1);
}

void tst_report_engine::shouldKeepSubReportGroupsTogetherAndSkipAnEmptySubReport()
{
    // Given a table whose first group takes 255 mm of the 284.3 mm page body and whose second
    // group needs 55 mm more
    MemoryPipeline master({ QStringLiteral("ONE") });
    master.appendRow({ 1 });
    MemoryPipeline rows({ QStringLiteral("KEY"), QStringLiteral("ROW") });
    for (int row = 1; row <= 50; ++row)
        rows.appendRow({ QStringLiteral("G1"), QStringLiteral("g1r%1").arg(row) });
    for (int row = 1; row <= 10; ++row)
        rows.appendRow({ QStringLiteral("G2"), QStringLiteral("g2r%1").arg(row) });
    // Has a column but no rows, which is what makes the sub-report built on it empty.
    MemoryPipeline empty({ QStringLiteral("KEY") });

    Report report(&master);
    auto table = std::make_unique<Report>(&rows);
    Group& group = table->addGroup(QStringLiteral("KEY"));
    group.setKeepTogether(true);
    group.footer().setHeight(5);
    group.footer().add<Label>(QRectF(0, 0, 20, 4), QStringLiteral("subtotal"), textStyle(8));
    group.footer().addHorizontalLine(0, 100, 0.2);
    table->detail().addVerticalLine(25, 0, 5);
    table->detail().setHeight(5);
    auto* key = table->detail().add<DataField>(QRectF(0, 0, 20, 4), QStringLiteral("KEY"), textStyle(8));
    // KEY then shows once per group instead of on each of the 50 or 10 rows, so a second "G1" or
    // "G2" would reveal that a page change had restarted the suppression.
    key->setSuppressRepeatedValues(true);
    table->detail().add<DataField>(QRectF(30, 0, 20, 4), QStringLiteral("ROW"), textStyle(8));
    // add() returns the placed element, which serves as the anchor for the next one: the empty
    // table follows this one and the label follows the empty table. An empty link in the chain
    // must still pass the position on.
    auto* firstTable = report.detail().add<SubReport>(QRectF(0, 0, 197.3, 5), std::move(table));
    auto summary = std::make_unique<Report>(&empty);
    summary->title().setHeight(6);
    summary->title().add<Label>(QRectF(0, 0, 40, 5), QStringLiteral("Resumo"), textStyle(10));
    auto* emptyTable = report.detail().add<SubReport>(QRectF(0, 10, 197.3, 5), std::move(summary));
    emptyTable->setShiftRelativeTo(firstTable);
    auto* after = report.detail().add<Label>(QRectF(0, 20, 40, 4), QStringLiteral("fim"), textStyle(8));
    after->setShiftRelativeTo(emptyTable);

    const PdfText pdf = print(report);
    QVERIFY2(pdf.ok, qPrintable(pdf.error));
    QCOMPARE(pdf.pageCount(), 2);
    QCOMPARE(pdf.first(QStringLiteral("g1r50")).page, 0);
    const auto moved = pdf.first(QStringLiteral("g2r1"));
    // After 255 mm of the first group only 29.3 mm remain. The second group could print some rows
    // there, but keep-together moves it whole to the top of page 2.
    QCOMPARE(moved.page, 1);
    QVERIFY(near(moved.box.top(), 6.35));
    QCOMPARE(pdf.find(QStringLiteral("G1")).size(), 1);
    QCOMPARE(pdf.find(QStringLiteral("G2")).size(), 1);
    QCOMPARE(pdf.first(QStringLiteral("G2")).page, 1);
    QCOMPARE(pdf.find(QStringLiteral("subtotal")).size(), 2);
    // The empty table prints nothing, not even its headings.
    QVERIFY(pdf.find(QStringLiteral("Resumo")).isEmpty());
    // The label ends up below the second group, so the empty sub-report between them has not
    // broken the chain.
    QCOMPARE(pdf.first(QStringLiteral("fim")).page, 1);
}

void tst_report_engine::shouldNumberPagesAndStampTheirDateAndTime()
{
    MemoryPipeline data({ QStringLiteral("ROW") });
    // 120 rows of 4 mm: the 279.3 mm above the footer hold 69 of them, and the other 51 go to page
    // 2.
    for (int row = 1; row <= 120; ++row)
        data.appendRow({ row });
    Report report(&data);
    report.pageFooter().setHeight(5);
    auto* page = report.pageFooter().add<SystemVariable>(
        QRectF(170, 0.8, 27, 4), SystemVariable::Kind::PageNumberText, textStyle(8, Qt::AlignRight));
    page->setPageWord(QStringLiteral("Página"));
    report.pageFooter().add<SystemVariable>(
        QRectF(140, 0.8, 14, 4), SystemVariable::Kind::PrintDate, textStyle(8));
    report.pageFooter().add<SystemVariable>(
        QRectF(155, 0.8, 8, 4), SystemVariable::Kind::PrintTime, textStyle(8));
    report.detail().setHeight(4);
    report.detail().add<DataField>(QRectF(0, 0, 20, 4), QStringLiteral("ROW"), textStyle(8));

    Generator generator(report);
    int minute = 0;
    // Each reading of the clock is a minute later: 23:58, 23:59 and then QTime(23, 60). That last
    // time is not valid, so QDateTime takes midnight of the same date, which is why both pages
    // show 31/01/2024. Page 1 shows the second reading, so one is taken before it starts; one
    // reading more or less would change the expected times.
    generator.setClock([&minute] { return QDateTime(QDate(2024, 1, 31), QTime(23, 58 + minute++)); });
    Document document;
    generator.setDocument(&document);
    generator.generateAll();
    const QString file = m_dir.filePath(QStringLiteral("numbers.pdf"));
    QVERIFY(writePdf(document, file));
    const PdfText pdf = readPdfText(file);
    QCOMPARE(pdf.pageCount(), 2);
    QCOMPARE(pdf.find(QStringLiteral("Página")).size(), 2);
    // The search is limited to the second page because row 2 on the first page prints the same
    // word.
    const auto second = pdf.find(QStringLiteral("2"), 1);
    QVERIFY(!second.isEmpty());
    // The variable is right-aligned in a box ending at 170 + 27 = 197 mm from the margin.
    QVERIFY(near(second.last().box.right(), 6.35 + 197));
    // The footer hangs on the bottom margin: its 5 mm band starts at 285.65 mm and the text 0.8 mm
    // lower.
    QVERIFY(near(second.last().box.top(), 297 - 6.35 - 5 + 0.8));
    // The time is taken when each page starts.
    QCOMPARE(pdf.find(QStringLiteral("31/01/2024")).size(), 2);
    QCOMPARE(pdf.find(QStringLiteral("23:59"), 0).size(), 1);
    QCOMPARE(pdf.find(QStringLiteral("00:00"), 1).size(), 1);
}

void tst_report_engine::shouldPrintThePageCountWhenAsked()
{
    MemoryPipeline data({ QStringLiteral("ROW") });
    // At 69 rows a page, 150 rows fill two pages and put 12 on a third.
    for (int row = 1; row <= 150; ++row)
        data.appendRow({ row });
    Report report(&data);
    report.pageFooter().setHeight(5);
    // The count is known only when the last page has been laid out, yet the footer of the first
    // page has to include it. A count taken while that page was being made would be too low.
    auto* page = report.pageFooter().add<SystemVariable>(
        QRectF(150, 0.8, 47, 4), SystemVariable::Kind::PageNumberOfCount, textStyle(8, Qt::AlignRight));
    page->setPageWord(QStringLiteral("Página"));
    page->setOfWord(QStringLiteral("de"));
    report.detail().setHeight(4);
    report.detail().add<DataField>(QRectF(0, 0, 20, 4), QStringLiteral("ROW"), textStyle(8));

    const PdfText pdf = print(report);
    QCOMPARE(pdf.pageCount(), 3);
    for (int index = 0; index < 3; ++index)
        QVERIFY(pdf.pageText(index).endsWith(QStringLiteral("Página %1 de 3").arg(index + 1)));
}

void tst_report_engine::shouldPrintOneBlankPageForAnEmptyDataset()
{
    MemoryPipeline data({ QStringLiteral("ROW") });
    Report report(&data);
    report.setPageSetup(PageSetup::a4Landscape());
    report.pageHeader().setHeight(10);
    report.pageHeader().add<Label>(QRectF(0, 0, 50, 5), QStringLiteral("Cabecalho"), textStyle(10));
    report.pageFooter().setHeight(5);
    report.pageFooter().add<SystemVariable>(
        QRectF(0, 0, 20, 4), SystemVariable::Kind::PageNumber, textStyle(8));
    report.summary().setHeight(5);
    report.summary().add<Label>(QRectF(0, 0, 50, 5), QStringLiteral("Total"), textStyle(10));

    const PdfText pdf = print(report);
    QVERIFY2(pdf.ok, qPrintable(pdf.error));
    QCOMPARE(pdf.pageCount(), 1);
    // With no rows, the page header, the footer and the summary stay away too. The page itself
    // remains, in the landscape size of the design, so there is still something to print.
    QVERIFY(pdf.words.isEmpty());
    QVERIFY(near(pdf.pageSizes[0].width(), 297));
}

void tst_report_engine::shouldGenerateInStepsFromTheEventLoop()
{
    MemoryPipeline data({ QStringLiteral("ROW") });
    for (int row = 1; row <= 2000; ++row)
        data.appendRow({ row });
    Report report(&data);
    report.detail().setHeight(4);
    report.detail().add<DataField>(QRectF(0, 0, 20, 4), QStringLiteral("ROW"), textStyle(8));

    Document document;
    Generator generator(report);
    generator.setDocument(&document);
    // The spies are created before generation starts, so the page made by generateUntil() is
    // counted with the rest.
    QSignalSpy pages(&document, &Document::pageAdded);
    QSignalSpy completed(&document, &Document::completed);
    // Stops as soon as one page is there and leaves the document open, so generation can be
    // resumed below from the same place.
    generator.generateUntil(1);
    QCOMPARE(document.pageCount(), 1);
    QVERIFY(!document.isComplete());
    // Returns before the work is done; the rest runs from the event loop, which QTRY_COMPARE keeps
    // turning while it waits.
    generator.generateInSteps();
    QTRY_COMPARE(completed.size(), 1);
    // A 284.3 mm body holds 71 rows of 4 mm, or 284 mm. Adding 283 before the division rounds up:
    // 8283 / 284 gives 29 pages for 8000 mm of rows.
    QCOMPARE(document.pageCount(), (2000 * 4 + 283) / 284);
    QCOMPARE(pages.size(), document.pageCount());
    // Once finished, a further step reports that there is nothing left to do.
    QVERIFY(!generator.step());
}

void tst_report_engine::shouldStopAndReportAFailingHandler()
{
    MemoryPipeline data({ QStringLiteral("ROW") });
    for (int row = 1; row <= 2000; ++row)
        data.appendRow({ row });
    Report report(&data);
    report.detail().setHeight(4);
    report.detail().add<DataField>(QRectF(0, 0, 20, 4), QStringLiteral("ROW"), textStyle(8));
    // Throws in the middle of a page well into the report, at a moment when the event loop is
    // driving the generation and the test itself could not catch it.
    report.detail().setBeforePrint([](const Record& record) {
        if (record.value(QStringLiteral("ROW")).toInt() == 1500)
            throw std::runtime_error("ORA-01013: user requested cancel of current operation");
    });
    QStringList errors;
    // The exception has to arrive here. The handler refers to the local list, so it is taken away
    // again once the error is in.
    ui::ApplicationErrors::setHandler(
        [&errors](const std::exception& error) { errors << QString::fromUtf8(error.what()); });

    Document document;
    Generator generator(report);
    generator.setDocument(&document);
    generator.generateInSteps();
    QTRY_COMPARE(errors.size(), 1);
    ui::ApplicationErrors::setHandler({});
    QVERIFY(errors.first().startsWith(QStringLiteral("ORA-01013")));
    QVERIFY(!generator.isFinished());
    QVERIFY(!document.isComplete());
    // The pages before the failing row stay; generation does not go on by itself.
    QCOMPARE(document.pageCount(), 1499 * 4 / 284);
    // Gives a step that was still scheduled the time to run. The 1499 good rows take 5996 mm, and
    // 5996 / 284 gives 21 full pages; the page being filled when the handler threw is not among
    // them.
    QTest::qWait(50);
    QCOMPARE(document.pageCount(), 1499 * 4 / 284);
}

void tst_report_engine::shouldKeepPackedPagesAsTheyWereLaidOut()
{
    // 2 regions x 2 cities x 30 rows make 120 rows, and with two columns 240 texts.
    auto data = sales(30);
    Report report(data.get());
    report.addGroup(QStringLiteral("REGION")).header().setHeight(6);
    // A filled rectangle in the group header puts shapes among the texts, so packing is checked
    // for both kinds of item.
    report.group(0).header().add<Shape>(
        QRectF(0, 0.8, 196.3, 5), Shape::Kind::Rectangle, PenStyle {}, Qt::black);
    report.detail().setHeight(4);
    report.detail().add<DataField>(QRectF(0, 0, 30, 4), QStringLiteral("ITEM"), textStyle(6));
    report.detail().add<DataField>(QRectF(40, 0, 30, 4), QStringLiteral("AMOUNT"),
        textStyle(6, Qt::AlignRight), QStringLiteral("#,0.00;-#,0.00"));

    Document whole;
    generateDocument(report, whole);
    // The two columns of the 120 rows, on every page, are drawn in two shared formats.
    QSet<const TextFormat*> formats;
    int texts = 0;
    for (int index = 0; index < whole.pageCount(); ++index) {
        for (const PageItem& item : whole.page(index).items) {
            if (const TextItem* text = item.asText()) {
                // Collects the addresses of the formats, not their values: the set stays at two
                // only if the texts of a column really share one object across rows and pages.
                formats.insert(text->format.get());
                ++texts;
            }
        }
    }
    QCOMPARE(texts, 240);
    QCOMPARE(formats.size(), 2);
    // The same report is generated again, this time with its pages kept packed; the first document
    // is the reference for the comparison.
    report.setCachePages(false);
    Document packed;
    generateDocument(report, packed);
    QCOMPARE(packed.storage(), Document::Storage::Packed);
    QCOMPARE(packed.pageCount(), whole.pageCount());
    QVERIFY(packed.isComplete());
    for (int index = 0; index < whole.pageCount(); ++index) {
        const Page& a = whole.page(index);
        const Page& b = packed.page(index);
        // Checked before the loop, which uses the same index for both lists.
        QCOMPARE(b.items.size(), a.items.size());
        for (std::size_t i = 0; i < a.items.size(); ++i) {
            // Compares which kind of content the item holds, so that the asText() and asShape()
            // calls on the packed item below cannot return null.
            QCOMPARE(b.items[i].content.index(), a.items[i].content.index());
            if (const TextItem* text = a.items[i].asText()) {
                QCOMPARE(b.items[i].asText()->text, text->text);
                // Compared by value: the packed page may hold a format object of its own, as long
                // as it says the same.
                QCOMPARE(*b.items[i].asText()->format, *text->format);
            } else if (const ShapeItem* shape = a.items[i].asShape()) {
                QCOMPARE(b.items[i].asShape()->kind, shape->kind);
                QVERIFY(b.items[i].asShape()->hasSameStyle(*shape));
            }
            // A hundredth of a millimetre leaves room for rounding in the packed coordinates
            // without letting a visible shift through.
            QVERIFY(qAbs(b.items[i].box.top() - a.items[i].box.top()) < 0.01);
            QVERIFY(qAbs(b.items[i].box.right() - a.items[i].box.right()) < 0.01);
        }
    }
}

void tst_report_engine::shouldReadBackAnArchiveAsItWasWritten()
{
    // 4 x 40 = 160 rows at 71 a page give three pages, so the archive is tested with full pages
    // and a partly filled one.
    auto data = sales(40);
    Report report(data.get());
    report.detail().setHeight(4);
    report.detail().add<DataField>(QRectF(0, 0, 30, 4), QStringLiteral("CITY"), textStyle(6));
    report.detail().add<DataField>(QRectF(40, 0, 30, 4), QStringLiteral("AMOUNT"),
        textStyle(6, Qt::AlignRight), QStringLiteral("#,0.00;-#,0.00"));
    Document document;
    generateDocument(report, document);
    QCOMPARE(document.pageCount(), 3);

    const QString archiveFile = m_dir.filePath(QStringLiteral("ReportArchive.raf"));
    QVERIFY(writeArchive(document, archiveFile));
    Document read;
    QString error;
    QVERIFY2(readArchive(archiveFile, read, &error), qPrintable(error));
    QVERIFY(read.isComplete());
    QCOMPARE(read.pageCount(), 3);

    // Both documents go through the same PDF writer, so a difference between the two files can
    // only come from writing or reading the archive.
    const QString original = m_dir.filePath(QStringLiteral("original.pdf"));
    const QString again = m_dir.filePath(QStringLiteral("again.pdf"));
    QVERIFY(writePdf(document, original));
    QVERIFY(writePdf(read, again));
    const PdfText a = readPdfText(original);
    const PdfText b = readPdfText(again);
    // A failing count ends the test here, before the loop could index past the shorter list.
    QCOMPARE(b.words.size(), a.words.size());
    for (qsizetype i = 0; i < a.words.size(); ++i) {
        QCOMPARE(b.words[i].text, a.words[i].text);
        QCOMPARE(b.words[i].page, a.words[i].page);
        QVERIFY(qAbs(b.words[i].box.left() - a.words[i].box.left()) < 0.01);
    }

    // A file that is not an archive is refused and leaves the document empty.
    QFile foreign(m_dir.filePath(QStringLiteral("foreign.raf")));
    // The .raf name is right and only the content is wrong, so the refusal has to come from
    // reading the file.
    QVERIFY(foreign.open(QIODevice::WriteOnly));
    foreign.write("%PDF-1.4 not an archive");
    foreign.close();
    // The document passed in still holds the three pages read above, so a page count of 0 proves
    // that they were cleared and not merely left unread.
    QVERIFY(!readArchive(foreign.fileName(), read, &error));
    QCOMPARE(read.pageCount(), 0);
}

MP_TEST(tst_report_engine)
#include "tst_report_engine.moc"
