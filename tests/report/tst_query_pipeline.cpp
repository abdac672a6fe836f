// A dataset read by the report engine through QueryPipeline: the report's cursor is the
// dataset's, and values arrive in their fields' types.

#include "report/query_pipeline.h"

#include "db/query.h"
#include "db_fixture.h"
#include "pdf_text.h"
#include "report/generator.h"
#include "report/report_design.h"
#include "test_locale.h"
#include "test_registry.h"

#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QRectF>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>

using report::QueryPipeline;

// Each test gets a fresh fixture and a query that is set up but still closed, so a test that wants
// rows has to call Open() itself. The pipeline is built on the query by reference and must not
// outlive it.
class tst_query_pipeline : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<testsupport::DbFixture> m_fixture;
    std::unique_ptr<db::Query> m_query;

private slots:
    // The expected texts use a decimal comma and a thousands point, which would otherwise depend
    // on the machine's locale.
    void initTestCase() { testsupport::pinBrazilianLocale(); }

    void init()
    {
        m_fixture = std::make_unique<testsupport::DbFixture>();
        m_query = std::make_unique<db::Query>();
        m_query->setDatabaseName(QStringLiteral("Data_Base"));
        // 46146.5 is noon of 04/05/2026.
        m_query->setSQL({ QStringLiteral("SELECT 46146.5 DATA, 1234.5 VALOR, 'um' NOME, NULL NADA FROM DUAL"),
            QStringLiteral("UNION ALL SELECT 46147, 0, 'dois', NULL FROM DUAL") });
        // The SQL yields plain numbers; this declaration is what makes DATA arrive as a date. The
        // half day of 46146.5 becomes 12:00.
        m_query->declareField(QStringLiteral("DATA"), db::FieldType::Date);
    }

    void cleanup()
    {
        // The query goes first because it works on the database that the fixture provides.
        m_query.reset();
        m_fixture.reset();
    }

    void shouldReadTheRowsInTheirTypes()
    {
        m_query->Open();
        QueryPipeline pipeline(*m_query);
        QCOMPARE(pipeline.fieldNames(),
            QStringList({ QStringLiteral("DATA"), QStringLiteral("VALOR"), QStringLiteral("NOME"),
                QStringLiteral("NADA") }));
        QVERIFY(!pipeline.isEmpty());
        const QDateTime noon = pipeline.value(0).toDateTime();
        QCOMPARE(noon.date(), QDate(2026, 5, 4));
        QCOMPARE(noon.time(), QTime(12, 0));
        QCOMPARE(pipeline.value(1).typeId(), QMetaType::Double);
        QCOMPARE(pipeline.value(1).toDouble(), 1234.5);
        // The column is NOME, so lookup by name ignores case.
        QCOMPARE(pipeline.value(QStringLiteral("nome")).toString(), QStringLiteral("um"));
        QVERIFY(pipeline.value(3).isNull());
        pipeline.next();
        QVERIFY(!pipeline.eof());
        // RecNo() counts from 1. Its move to 2 shows that next() advances the dataset itself and
        // not a copy of the rows.
        QCOMPARE(m_query->RecNo(), 2);
        QCOMPARE(pipeline.value(2).toString(), QStringLiteral("dois"));
        pipeline.next();
        QVERIFY(pipeline.eof());
        // Past the last row a value reads as null, rather than as the last row's "dois".
        QVERIFY(pipeline.value(2).isNull());
    }

    void shouldReadAClosedDatasetAsEmpty()
    {
        QueryPipeline pipeline(*m_query);
        QVERIFY(pipeline.isEmpty());
        QVERIFY(pipeline.fieldNames().isEmpty());
        QVERIFY(pipeline.value(0).isNull());
    }

    void shouldPrintDatesAndNumbersInTheDesignsFormats()
    {
        m_query->Open();
        QueryPipeline pipeline(*m_query);
        report::Report report(&pipeline);
        report.detail().setHeight(5);
        report.detail().add<report::DataField>(
            QRectF(0, 0, 30, 4), QStringLiteral("DATA"), report::textStyle(8), QStringLiteral("DD/MM/YYYY"));
        report.detail().add<report::DataField>(QRectF(40, 0, 30, 4), QStringLiteral("VALOR"),
            report::textStyle(8, Qt::AlignRight), QStringLiteral("#,0.00;-#,0.00"));
        auto* blank = report.detail().add<report::DataField>(QRectF(80, 0, 30, 4), QStringLiteral("VALOR"),
            report::textStyle(8, Qt::AlignRight), QStringLiteral("#,0;-#,0"));
        // VALOR is printed twice per row. For the second row's 0 the first field gives "0,00",
        // while this one, whose format would give "0", stays empty.
        blank->setBlankWhenZero(true);

        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("pipeline.pdf"));
        QVERIFY(report::exportPdf(report, file));
        const testsupport::PdfText pdf = testsupport::readPdfText(file);
        QVERIFY2(pdf.ok, qPrintable(pdf.error));
        // One match per row: the noon of 46146.5 does not push the first date to the next day.
        QCOMPARE(pdf.find(QStringLiteral("04/05/2026")).size(), 1);
        QCOMPARE(pdf.find(QStringLiteral("05/05/2026")).size(), 1);
        QCOMPARE(pdf.find(QStringLiteral("1.234,50")).size(), 1);
        QCOMPARE(pdf.find(QStringLiteral("0,00")).size(), 1);
        // The zero of the blank-when-zero field prints nothing.
        QCOMPARE(pdf.find(QStringLiteral("0")).size(), 0);
    }
};

MP_TEST(tst_query_pipeline)
#include "tst_query_pipeline.moc"
