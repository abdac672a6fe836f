// A run's datasets written for other programs: a workbook with a typed sheet per dataset, and JSON.

#include "output/DatasetExport.h"
#include "output/XlsWorkbook.h"

#include "db/query.h"

#include "db_fixture.h"
#include "export_fixture.h"
#include "test_locale.h"
#include "test_registry.h"
#include "unwritable_folder.h"
#include "xlsx_reader.h"

#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;
using testsupport::XlsxCell;

namespace {

// Slaughter lots: a code, a weight, a date without and one with a time of day, a supplier that
// may be missing; and purchases with a name that no worksheet may carry as it is.
const auto abateTable = u"CREATE TABLE ABATE (LOTE NUMBER, PESO NUMBER, DATA DATE, FORNECEDOR VARCHAR2(40));"
                        "INSERT INTO ABATE VALUES (7, 1234.5, 45366, 'Fazenda \"Boa\" Vista');"
                        "INSERT INTO ABATE VALUES (8, 0.25, 45366.5, NULL);"
                        "CREATE TABLE COMPRA (PRODUTO VARCHAR2(40));"_s;

} // namespace

// Each test writes the two datasets to a file and then reads that file back, through readXlsx or
// QJsonDocument, so the checks look at what reached the disk and not at the writer's own state.
class TestDatasetExport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { testsupport::pinBrazilianLocale(); }

    // Qt Test calls this before each test function and again before each data row, so no row sees
    // a table or file that an earlier one made. A failed check here skips the test function
    // itself.
    void init()
    {
        m_database = std::make_unique<testsupport::DbFixture>(abateTable);
        // ORDER BY fixes lot 7 as the first row and lot 8 as the second. The sheet rows 2 and 3
        // and the JSON indexes 0 and 1 rely on it.
        m_abate = testsupport::openQuery(u"SELECT * FROM ABATE ORDER BY LOTE"_s);
        m_compra = testsupport::openQuery(u"SELECT * FROM COMPRA"_s);
        m_folder = std::make_unique<testsupport::ReadableTemporaryFolder>();
        QVERIFY(m_folder->isValid());
    }

    void cleanup()
    {
        // The queries go before the database they were opened on. Resetting the database here also
        // matters to init, where make_unique builds the new fixture before the assignment would
        // destroy an old one.
        m_abate.reset();
        m_compra.reset();
        m_database.reset();
    }

    void shouldWriteASheetOfTypedCellsPerDataset()
    {
        QString error;
        QVERIFY2(output::writeDatasetWorkbook(datasets(), path(u"run.xlsx"_s), &error), qPrintable(error));

        const auto workbook = testsupport::readXlsx(path(u"run.xlsx"_s));
        QVERIFY2(workbook.ok, qPrintable(workbook.error));
        // The second name has its refused characters replaced and is then cut:
        // Q_Compra_por_produto_e_fornecedor_ has 34 characters, and the first 31 end in
        // "forneced".
        QCOMPARE(workbook.sheetNames(), (QStringList { u"Q_Abate"_s, u"Q_Compra_por_produto_e_forneced"_s }));
        const testsupport::XlsxSheet& abate = workbook.sheets.at(0);
        QCOMPARE(abate.cell(u"A1"_s)->text, u"LOTE"_s);
        QCOMPARE(abate.cell(u"D1"_s)->text, u"FORNECEDOR"_s);
        // Proves that the row of lot 8 was written, so the missing D3 checked below means a NULL
        // value and not a missing row.
        QVERIFY(abate.cell(u"A3"_s));
        QCOMPARE(abate.cell(u"B2"_s)->type, XlsxCell::Type::Number);
        QCOMPARE(abate.cell(u"B2"_s)->number, 1234.5);
        QVERIFY(!abate.cell(u"B2"_s)->isDate());
        // Dates are stored as day numbers with a date format. 45366 has no fraction and stays a
        // plain date, while 45366.5 in C3 is noon of that day and needs the format with hours.
        QVERIFY(abate.cell(u"C2"_s)->isDate());
        QCOMPARE(abate.cell(u"C2"_s)->number, 45366.0);
        QCOMPARE(abate.cell(u"C3"_s)->numberFormat, u"dd/mm/yyyy hh:mm:ss"_s);
        QCOMPARE(abate.cell(u"D2"_s)->type, XlsxCell::Type::Text);
        QCOMPARE(abate.cell(u"D2"_s)->text, u"Fazenda \"Boa\" Vista"_s);
        // A NULL leaves no cell at all, rather than an empty text.
        QVERIFY(!abate.cell(u"D3"_s));
        // The header stays in view and filters its columns.
        QVERIFY2(abate.xml.contains(u"<pane ySplit=\"1\""_s) && abate.xml.contains(u"state=\"frozen\""_s),
            qPrintable(abate.xml));
        // The filter spans the header and both data rows over the four columns, hence A1:D3.
        QVERIFY2(abate.xml.contains(u"<autoFilter ref=\"A1:D3\""_s), qPrintable(abate.xml));
        // Widths are indexed from 0, so 3 is column D. Its longest text has 19 characters.
        QVERIFY(abate.columnWidths.value(3) > u"Fazenda \"Boa\" Vista"_s.size());

        const testsupport::XlsxSheet& compra = workbook.sheets.at(1);
        // COMPRA has no rows, yet its sheet still exists and carries the header PRODUTO in A1.
        QCOMPARE(compra.cells.keys(), QStringList { u"A1"_s });
    }

    void shouldKeepTheOldWorkbookWhenTheFolderCannotBeWritten()
    {
        QFile old(path(u"run.xlsx"_s));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old contents");
        // Closing flushes the text to disk, so the later comparison has the old contents to find.
        old.close();
        QString error;
        bool written = true;
        {
            // The guard lives in this inner block alone, so it is gone before the old file is read
            // back.
            const testsupport::UnwritableFolder readOnly(m_folder->path());
            written = output::writeDatasetWorkbook(datasets(), path(u"run.xlsx"_s), &error);
        }
        QVERIFY(!written);
        QVERIFY2(error.contains(u"run.xlsx"_s), qPrintable(error));
        QCOMPARE(testsupport::contentsOf(path(u"run.xlsx"_s)), QByteArray("old contents"));
    }

    void shouldSizeEachColumnToItsLongestValue_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<double>("width");
        // As wide as the value's text as its field shows it, plus 2, from 8 up to 60.
        QTest::newRow("number shorter than the least width") << u"NUMBER"_s << u"1234.5"_s << 8.0;
        // The text has 17 characters, and 17 + 2 gives 19.
        QTest::newRow("fifteen significant digits") << u"NUMBER"_s << u"0.123456789012345"_s << 19.0;
        QTest::newRow("negative with decimals") << u"NUMBER"_s << u"-98765432.125"_s << 15.0;
        // Shown with 15 significant digits and a signed exponent, 1.23456789012345 takes 16
        // characters and the exponent 4, so 20 + 2 gives 22.
        QTest::newRow("large, in exponent form") << u"NUMBER"_s << u"1.23456789012345e20"_s << 22.0;
        // The exponent form 1.23 with a two-digit negative exponent takes 8 characters, so the
        // width is 10, not the 11 that the nine characters typed in the SQL would give.
        QTest::newRow("small, in exponent form") << u"NUMBER"_s << u"0.0000123"_s << 10.0;
        QTest::newRow("date") << u"DATE"_s << u"45366"_s << 12.0;
        // Day, month, year and time to the second take 19 characters, so 19 + 2 gives 21; the date
        // alone takes 10 and gives 12.
        QTest::newRow("date and time") << u"DATE"_s << u"45366.5"_s << 21.0;
        QTest::newRow("text") << u"VARCHAR2(40)"_s << u"'Frigorífico São João'"_s << 22.0;
        QTest::newRow("text beyond the greatest width")
            << u"VARCHAR2(99)"_s << u"'%1'"_s.arg(QString(70, u'x')) << 60.0;
    }

    void shouldSizeEachColumnToItsLongestValue()
    {
        QFETCH(QString, type);
        QFETCH(QString, value);
        QFETCH(double, width);
        // The two-argument arg fills both places in one pass, so a percent sign inside the value
        // would not be taken for a place marker. The extra NULL row must not disturb the width.
        m_database->exec(u"CREATE TABLE MEDIDA (V %1); INSERT INTO MEDIDA VALUES (%2); "
                         "INSERT INTO MEDIDA VALUES (NULL)"_s.arg(type, value));
        const auto medida = testsupport::openQuery(u"SELECT * FROM MEDIDA"_s);
        QVERIFY2(output::writeDatasetWorkbook({ { u"Q_Medida"_s, medida.get() } }, path(u"run.xlsx"_s)),
            "not written");

        const auto workbook = testsupport::readXlsx(path(u"run.xlsx"_s));
        QVERIFY2(workbook.ok, qPrintable(workbook.error));
        const testsupport::XlsxSheet& sheet = workbook.sheets.at(0);
        QVERIFY(sheet.cell(u"A2"_s));
        // The stored width adds the padding a spreadsheet puts around a column's characters.
        QCOMPARE(std::floor(sheet.columnWidths.value(0)), width);
    }

    void shouldWriteTheRunAsJson()
    {
        output::DatasetRun run;
        run.style = u"sintetico"_s;
        // The three parameters cover a number, a date and a null QVariant, each of which has its
        // own JSON form checked below.
        run.parameters
            = { { u"EMPRESA"_s, 1.0 }, { u"DATA_INICIAL"_s, QDate(2024, 3, 1) }, { u"UF"_s, QVariant() } };
        run.datasets = datasets();
        QString error;
        QVERIFY2(output::writeDatasetJson(run, path(u"run.json"_s), &error), qPrintable(error));

        QJsonParseError parse;
        const QJsonObject json
            = QJsonDocument::fromJson(testsupport::contentsOf(path(u"run.json"_s)), &parse).object();
        QCOMPARE(parse.error, QJsonParseError::NoError);
        QCOMPARE(json.value(u"style"_s).toString(), u"sintetico"_s);
        const QJsonObject parameters = json.value(u"parameters"_s).toObject();
        QCOMPARE(parameters.value(u"EMPRESA"_s).toDouble(), 1.0);
        QCOMPARE(parameters.value(u"DATA_INICIAL"_s).toString(), u"2024-03-01"_s);
        // isNull holds for a JSON null but not for an absent key, so a parameter without a value
        // must still be written. The same goes for FORNECEDOR of lot 8.
        QVERIFY(parameters.value(u"UF"_s).isNull());

        const QJsonObject datasets = json.value(u"datasets"_s).toObject();
        // Unlike the sheet names, the JSON keys keep the dataset names unchanged, with colon,
        // slash and brackets.
        QCOMPARE(datasets.keys(), (QStringList { u"Q_Abate"_s, u"Q_Compra:por/produto*e[fornecedor]"_s }));
        const QJsonArray abate = datasets.value(u"Q_Abate"_s).toArray();
        QCOMPARE(abate.size(), 2);
        const QJsonObject first = abate.at(0).toObject();
        const QJsonObject second = abate.at(1).toObject();
        QVERIFY(first.value(u"LOTE"_s).isDouble());
        QCOMPARE(first.value(u"LOTE"_s).toDouble(), 7.0);
        QCOMPARE(first.value(u"PESO"_s).toDouble(), 1234.5);
        QCOMPARE(first.value(u"DATA"_s).toString(), u"2024-03-15"_s);
        // The half day of 45366.5 becomes 12:00:00, while a date without a time of day is written
        // without the time part.
        QCOMPARE(second.value(u"DATA"_s).toString(), u"2024-03-15T12:00:00"_s);
        QCOMPARE(first.value(u"FORNECEDOR"_s).toString(), u"Fazenda \"Boa\" Vista"_s);
        QVERIFY(second.value(u"FORNECEDOR"_s).isNull());
        QVERIFY(datasets.value(u"Q_Compra:por/produto*e[fornecedor]"_s).toArray().isEmpty());
    }

    void shouldKeepTheColumnOrderInEachRow()
    {
        output::DatasetRun run;
        run.datasets = { { u"Q_Abate"_s, m_abate.get() } };
        QVERIFY(output::writeDatasetJson(run, path(u"run.json"_s)));

        // The raw bytes are searched because QJsonObject sorts its keys, so a parsed row could not
        // show the order in which the columns were written.
        const QByteArray json = testsupport::contentsOf(path(u"run.json"_s));
        QVERIFY(json.contains("{\"LOTE\": 7, \"PESO\": 1234.5, \"DATA\": \"2024-03-15\", "
                              "\"FORNECEDOR\": \"Fazenda \\\"Boa\\\" Vista\"}"));
    }

    void shouldMakeValidUniqueSheetNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("expected");
        QTest::newRow("kept as it is") << u"Q_Abate"_s << QStringList() << u"Q_Abate"_s;
        // Each of the seven refused characters becomes one underscore, including the closing
        // bracket at the end.
        QTest::newRow("refused characters") << u"a/b\\c?d*e:f[g]"_s << QStringList() << u"a_b_c_d_e_f_g_"_s;
        QTest::newRow("cut to 31") << QString(40, u'x') << QStringList() << QString(31, u'x');
        QTest::newRow("apostrophes at the ends") << u"'Abate'"_s << QStringList() << u"Abate"_s;
        // Names are compared without regard to case, and the clash is resolved by a numbered
        // suffix that starts at 2.
        QTest::newRow("taken, in another case") << u"abate"_s << QStringList { u"ABATE"_s } << u"abate~2"_s;
        // The suffix has to fit within the limit of 31, so the name is cut to 29 characters before
        // the two of "~2" are added.
        QTest::newRow("taken and long")
            << QString(31, u'y') << QStringList { QString(31, u'y') } << QString(29, u'y') + u"~2"_s;
        // Removing both apostrophes leaves an empty name, which is replaced by a fixed one.
        QTest::newRow("nothing left") << u"''"_s << QStringList() << u"Sheet"_s;
    }

    void shouldMakeValidUniqueSheetNames()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, taken);
        QFETCH(QString, expected);
        QCOMPARE(output::XlsWorkbook::validSheetName(name, taken), expected);
    }

private:
    QString path(const QString& name) const { return m_folder->filePath(name); }

    // The entries borrow the queries that init opened, so the list may be used only until cleanup.
    // Its order decides which sheet comes first.
    std::vector<output::NamedDataset> datasets() const
    {
        return { { u"Q_Abate"_s, m_abate.get() },
            { u"Q_Compra:por/produto*e[fornecedor]"_s, m_compra.get() } };
    }

    std::unique_ptr<testsupport::DbFixture> m_database;
    std::unique_ptr<db::Query> m_abate;
    std::unique_ptr<db::Query> m_compra;
    std::unique_ptr<testsupport::ReadableTemporaryFolder> m_folder;
};

MP_TEST(TestDatasetExport)
#include "tst_dataset_export.moc"
