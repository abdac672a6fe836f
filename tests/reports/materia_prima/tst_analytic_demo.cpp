// The analytic report over a month of demo data, as it prints: the short values of every row.

#include "db/field.h"
#include "db/query.h"
#include "demo_fixture.h"
#include "pdf_text.h"
#include "report/display_format.h"
#include "report/generator.h"
#include "reports/materia_prima/analytic_data.h"
#include "reports/materia_prima/analytic_report.h"
#include "test_locale.h"
#include "test_registry.h"

#include <QDate>
#include <QTest>
#include <QVariant>

#include <memory>

using namespace Qt::StringLiterals;

// The month is generated, opened and exported once, and each data row then checks one column of
// the same PDF. The expected texts come from the dataset and the printed ones from the word boxes,
// so a value that is cut off, wrapped or spills out of its column shows up as a difference. The
// dataset must stay open after the export, because the tests walk it again.
class TestAnalyticDemo : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The locale is pinned before the export, as the expected texts later take their number
        // symbols from it.
        testsupport::pinBrazilianLocale();
        erpdb::DemoOptions options;
        // The demo data ends in the month that the filter below selects; changing one without the
        // other would leave little or nothing to print.
        options.lastMonth = QDate(2026, 5, 1);
        m_demo = std::make_unique<testsupport::DemoFixture>(options);
        m_data = std::make_unique<reports::AnalyticData>();
        // The design works on a reference to the data, so the data has to exist first and go last.
        m_design = std::make_unique<reports::AnalyticReport>(*m_data);

        reports::AnalyticFilter filter;
        filter.dataInicial = QDate(2026, 5, 1);
        filter.dataFinal = QDate(2026, 5, 31);
        m_data->open(filter);
        const QString pdfFile = m_demo->folder() + u"/analitico.pdf"_s;
        QString error;
        // A failure here ends the setup, and Qt Test then skips the test functions, so none of
        // them runs on an unread PDF.
        QVERIFY2(report::exportPdf(m_design->RB_Analitico(), pdfFile, &error), qPrintable(error));
        m_pdf = testsupport::readPdfText(pdfFile);
        QVERIFY2(m_pdf.ok, qPrintable(m_pdf.error));
    }

    void cleanupTestCase()
    {
        m_design.reset();
        m_data.reset();
        m_demo.reset();
    }

    void shouldPrintEveryDateCodeAndStateWhole_data()
    {
        // An empty format means the value is printed as stored. Left and right are millimetres
        // from the page margin, and an empty "tightest" skips that check.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("format");
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("right");
        QTest::addColumn<QString>("tightest");
        // The columns' boxes, and a value that only just fits, which the month must hold.
        QTest::newRow("date") << u"DATA"_s << u"DD/MM/YYYY"_s << 0.3 << 11.6 << QString();
        QTest::newRow("supplier's code") << u"CODIGO_FORNECEDOR"_s << QString() << 13.0 << 19.3 << QString();
        // The box is only 3.4 mm wide, so "MG" must occur in the month for this row to prove
        // anything about the fit.
        QTest::newRow("state") << u"UF_FORNECEDOR"_s << QString() << 63.4 << 66.8 << u"MG"_s;
    }

    void shouldPrintEveryDateCodeAndStateWhole()
    {
        QFETCH(QString, field);
        QFETCH(QString, format);
        QFETCH(double, left);
        QFETCH(double, right);
        QFETCH(QString, tightest);

        // Given the values of the column, as the design formats them
        const report::NumberSymbols symbols = report::NumberSymbols::fromLocale();
        const report::DisplayFormat display(format);
        QStringList expected;
        db::Query& rows = m_data->Q_Analitico();
        for (rows.First(); !rows.Eof(); rows.Next()) {
            const QVariant value = rows.FieldByName(field).AsVariant();
            const QString text = format.isEmpty() ? report::DisplayFormat::asStored(value, symbols)
                                                  : display.format(value, symbols);
            if (!text.isEmpty())
                expected << text;
        }
        // A short list would let the comparison pass without testing much, so the month must give
        // more than 100 values.
        QVERIFY2(expected.size() > 100, qPrintable(QString::number(expected.size())));
        if (!tightest.isEmpty())
            QVERIFY(expected.contains(tightest));

        // When the words printed in the column between the page header and the page footer are read
        // back
        const double margin = 6.35;
        // The body runs from 6.35 + 55.3 = 61.65 mm to 210 - 6.35 - 5.8 = 197.85 mm down the
        // landscape page, which keeps headings and footer out of the comparison.
        const double bodyTop = margin + 55.3;
        const double bodyBottom = 210.0 - margin - 5.8;
        QStringList printed;
        for (const testsupport::PdfWord& word : m_pdf.words) {
            // A word counts only if it lies wholly in the column, give or take 0.2 mm. For the
            // state that is 69.55 to 73.35 mm; a wider word is not collected and is reported as
            // missing.
            if (word.box.left() >= margin + left - 0.2 && word.box.right() <= margin + right + 0.2
                && word.box.top() > bodyTop && word.box.bottom() < bodyBottom)
                printed << word.text;
        }

        // Then every row's value is there, whole, and nothing else
        QStringList missing;
        for (const QString& value : std::as_const(expected)) {
            // Each value uses up one printed word, so duplicates are counted: 30 rows with the
            // same state need 30 words. The order is not compared.
            if (!printed.removeOne(value))
                missing << value;
        }
        QVERIFY2(missing.isEmpty() && printed.isEmpty(),
            qPrintable(u"missing: %1; printed instead: %2"_s.arg(
                missing.mid(0, 10).join(u' '), printed.mid(0, 10).join(u' '))));
    }

private:
    // Members are destroyed in reverse order, so this sequence also holds if the cleanup has not
    // run: design, data, then the demo database.
    std::unique_ptr<testsupport::DemoFixture> m_demo;
    std::unique_ptr<reports::AnalyticData> m_data;
    std::unique_ptr<reports::AnalyticReport> m_design;
    testsupport::PdfText m_pdf;
};

MP_TEST(TestAnalyticDemo)
#include "tst_analytic_demo.moc"
