// The workbook writer itself: what each kind of cell becomes, the worksheet's bounds, and a write
// that fails halfway.

#include "output/XlsxStream.h"

#include "export_fixture.h"
#include "test_registry.h"
#include "xlsx_reader.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <csignal>
#include <limits>

#include <sys/resource.h>

using namespace Qt::StringLiterals;
using testsupport::XlsxCell;

namespace {

// While it lives, this process cannot make a file longer than BYTES: a longer write fails as on a
// full disk rather than ending the process.
class FileSizeLimit {
public:
    // The signal is ignored before the limit is lowered, since by default SIGXFSZ ends the
    // process; ignored, it lets the write return an error instead.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        // Lowers the soft limit and keeps the hard one, because a process without privileges may
        // raise its soft limit again up to the hard limit but cannot raise the hard limit.
        const rlimit limited { bytes, m_old.rlim_max };
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    // Undoes the constructor in reverse: the limit is lifted first, so no write can meet it with
    // the default signal handling back in place.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    // A copy would restore the old limit when it died, while the original was still meant to hold
    // the lower one.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old {};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace

// Each test drives one XlsxStream by the same path: add a sheet, write its cells with zero-based
// rows and columns, then commit. The result is read back from the file, through readXlsx() or a
// separate Python reader, and not from the stream. A refused or failed call must also make
// commit() fail and leave the file at the target path as it was. All tests share one folder and
// one file name, so a test that needs a known old file writes it first.
class TestXlsxStream : public QObject {
    Q_OBJECT

private slots:
    void init() { QVERIFY(m_folder.isValid()); }

    void shouldWriteNumbersThatReadBackAsTheSameDouble_data()
    {
        QTest::addColumn<double>("value");
        // A fragment that must occur in the sheet's XML, so the stored form is checked as well as
        // the value read back.
        QTest::addColumn<QString>("stored");
        QTest::newRow("one tenth") << 0.1 << u"<v>0.1</v>"_s;
        // Seventeen significant digits are enough to restore any double exactly; 0.1 above shows
        // that no more digits are written than the value needs.
        QTest::newRow("seventeen digits") << 110617.71990527282 << u"<v>110617.71990527282</v>"_s;
        QTest::newRow("whole") << 45366.0 << u"<v>45366</v>"_s;
        QTest::newRow("negative") << -98765432.125 << u"<v>-98765432.125</v>"_s;
        QTest::newRow("large") << 1.5e300 << u"<v>1.5e+300</v>"_s;
        QTest::newRow("small") << 1.23e-7 << u"<v>1.23e-07</v>"_s;
        // A numeric cell has no form for NaN or an infinity, so both become an error cell; the
        // fragment starts at its type attribute.
        QTest::newRow("not a number")
            << std::numeric_limits<double>::quiet_NaN() << u"t=\"e\"><v>#NUM!</v>"_s;
        QTest::newRow("infinite") << -std::numeric_limits<double>::infinity() << u"t=\"e\"><v>#NUM!</v>"_s;
    }

    void shouldWriteNumbersThatReadBackAsTheSameDouble()
    {
        QFETCH(double, value);
        QFETCH(QString, stored);
        output::XlsxStream stream(path());
        QVERIFY(stream.addSheet(u"Valores"_s));
        QVERIFY(stream.writeNumber(0, 0, value));
        QVERIFY2(stream.commit(), qPrintable(stream.errorString()));

        const auto workbook = testsupport::readXlsx(path());
        QVERIFY2(workbook.ok, qPrintable(workbook.error));
        const testsupport::XlsxSheet& sheet = workbook.sheets.at(0);
        QVERIFY2(sheet.xml.contains(stored), qPrintable(sheet.xml));
        // The values that are not finite are stored as errors and have no number to compare, and
        // NaN would not equal itself anyway.
        if (std::isfinite(value))
            QCOMPARE(sheet.cell(u"A1"_s)->number, value);
    }

    void shouldWriteTextAsASpreadsheetReadsIt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::newRow("markup characters")
            << u"Frigorífico <A & B> \"Sul\""_s << u"<t>Frigorífico &lt;A &amp; B&gt; &quot;Sul&quot;</t>"_s;
        // XML 1.0 does not allow U+0001 even as a character reference, so the cell holds the
        // workbook format's own escape, _x0001_.
        QTest::newRow("a control character") << u"a\u0001b"_s << u"<t>a_x0001_b</t>"_s;
        // Without xml:space="preserve" a reader may drop the blanks at the ends. A line break
        // inside the text, as in the last row, does not need the attribute.
        QTest::newRow("spaces at the ends") << u" lote 7 "_s << u"<t xml:space=\"preserve\"> lote 7 </t>"_s;
        QTest::newRow("a leading space") << u" recuo"_s << u"<t xml:space=\"preserve\"> recuo</t>"_s;
        QTest::newRow("line break") << u"linha 1\nlinha 2"_s << u"<t>linha 1\nlinha 2</t>"_s;
    }

    void shouldWriteTextAsASpreadsheetReadsIt()
    {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        output::XlsxStream stream(path());
        QVERIFY(stream.addSheet(u"Textos"_s));
        QVERIFY(stream.writeText(0, 0, text));
        QVERIFY2(stream.commit(), qPrintable(stream.errorString()));

        const auto workbook = testsupport::readXlsx(path());
        QVERIFY2(workbook.ok, qPrintable(workbook.error));
        const testsupport::XlsxSheet& sheet = workbook.sheets.at(0);
        QVERIFY2(sheet.xml.contains(stored), qPrintable(sheet.xml));
        QCOMPARE(sheet.cell(u"A1"_s)->type, XlsxCell::Type::Text);
        // For the control character the escaped form in the XML has been checked above; the text
        // read back is not compared.
        if (!text.contains(u'\u0001'))
            QCOMPARE(sheet.cell(u"A1"_s)->text, text);
    }

    // Within one row the cells may come in any order, here columns 3, 0 and 27, but the file must
    // list them by ascending column. Column 27 is AB, as 0 to 25 are A to Z and 26 is AA.
    void shouldPutTheCellsOfARowInOrderWhateverOrderTheyCameIn()
    {
        output::XlsxStream stream(path());
        QVERIFY(stream.addSheet(u"Ordem"_s));
        QVERIFY(stream.writeText(0, 3, u"D"_s));
        QVERIFY(stream.writeNumber(0, 0, 1));
        QVERIFY(stream.writeDateTime(0, 27, 45366.5));
        // A cell written twice keeps its last value; an empty text writes none.
        QVERIFY(stream.writeNumber(0, 0, 2));
        QVERIFY(stream.writeText(0, 1, {}));
        // Goes from row index 0 straight to 2: rows may be skipped, and the cell becomes B3.
        QVERIFY(stream.writeNumber(2, 1, 3));
        QVERIFY2(stream.commit(), qPrintable(stream.errorString()));

        const auto workbook = testsupport::readXlsx(path());
        QVERIFY2(workbook.ok, qPrintable(workbook.error));
        const testsupport::XlsxSheet& sheet = workbook.sheets.at(0);
        // The names are in text order, so "AB1" comes before "B3". B1 is absent because its text
        // was empty.
        QCOMPARE(sheet.cells.keys(), (QStringList { u"A1"_s, u"AB1"_s, u"B3"_s, u"D1"_s }));
        QCOMPARE(sheet.cell(u"A1"_s)->number, 2.0);
        QVERIFY(sheet.cell(u"AB1"_s)->isDate());
        // D1 follows A1 directly and A1 holds 2, which shows the order of the columns, the
        // replaced value and the missing B1 at once.
        QVERIFY2(
            sheet.xml.contains(u"<row r=\"1\"><c r=\"A1\"><v>2</v></c><c r=\"D1\""_s), qPrintable(sheet.xml));
    }

    // The arguments count from 0 and the messages from 1. A worksheet has 1048576 rows and 16384
    // columns, so the last valid indexes are 1048575 and 16383, and each of the first two cases is
    // one step beyond.
    void shouldRefuseWhatAWorksheetCannotHold_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("expected");
        QTest::newRow("beyond the last row")
            << 1048576 << 0 << u"row 1048577, column 1 is outside a worksheet"_s;
        QTest::newRow("beyond the last column")
            << 0 << 16384 << u"row 1, column 16385 is outside a worksheet"_s;
        QTest::newRow("a row already left") << 4 << 0 << u"row 5 written after row 6"_s;
    }

    void shouldRefuseWhatAWorksheetCannotHold()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, expected);
        writeOld();
        output::XlsxStream stream(path());
        QVERIFY(stream.addSheet(u"Limites"_s));
        // Puts the stream at row index 5, so index 4 in the last case is a row already left: "row
        // 5 written after row 6".
        QVERIFY(stream.writeNumber(5, 0, 1));
        QVERIFY(!stream.writeNumber(row, column, 2));
        // One refused cell fails the whole workbook, although the cell before it was accepted;
        // committing anyway would leave a file that silently lacks data.
        QVERIFY(!stream.commit());
        // Compares the end of the message: the sheet's name, then the reason.
        QVERIFY2(stream.errorString().endsWith(u"Limites: "_s + expected), qPrintable(stream.errorString()));
        QCOMPARE(testsupport::contentsOf(path()), QByteArray("old contents"));
    }

    void shouldRefuseASheetNameThatIsInvalidOrInUse_data()
    {
        QTest::addColumn<QString>("name");
        // Sheet names are compared without regard to case, so this collides with "Q_Abate".
        QTest::newRow("in use, in other capitals") << u"q_abate"_s;
        QTest::newRow("refused character") << u"a/b"_s;
        // The longest name allowed has 31 characters; this one is the shortest that is too long.
        QTest::newRow("longer than 31") << QString(32, u'x');
    }

    void shouldRefuseASheetNameThatIsInvalidOrInUse()
    {
        QFETCH(QString, name);
        output::XlsxStream stream(path());
        QVERIFY(stream.addSheet(u"Q_Abate"_s));
        QVERIFY(!stream.addSheet(name));
        QVERIFY2(stream.errorString().contains(name), qPrintable(stream.errorString()));
        // The refusal outlasts the call: the first sheet was valid, yet there is no commit without
        // the second.
        QVERIFY(!stream.commit());
    }

    void shouldNameTheFilteredRangeOfEachSheet()
    {
        output::XlsxStream stream(path());
        QVERIFY(stream.addSheet(u"O'Brien"_s));
        stream.freezeRows(1);
        QVERIFY(stream.writeText(0, 0, u"LOTE"_s));
        QVERIFY(stream.writeNumber(1, 0, 7));
        // First row, first column, last row, last column, all from 0 and inclusive: { 0, 0, 1, 0 }
        // is A1:A2.
        QVERIFY(stream.setAutoFilter({ 0, 0, 1, 0 }));
        QVERIFY(stream.addSheet(u"Compras"_s));
        // A width may be set on a sheet that gets no cell. The file stores it with 0.7109375
        // added, so 10 reads back as 10.7109375.
        QVERIFY(stream.setColumnWidth(2, 10));
        QVERIFY2(stream.commit(), qPrintable(stream.errorString()));

        const auto workbook = testsupport::readXlsx(path());
        QVERIFY2(workbook.ok, qPrintable(workbook.error));
        QCOMPARE(workbook.sheetNames(), (QStringList { u"O'Brien"_s, u"Compras"_s }));
        QVERIFY(workbook.sheets.at(0).xml.contains(u"<autoFilter ref=\"A1:A2\"/>"_s));
        QCOMPARE(workbook.sheets.at(1).columnWidths.value(2), 10.7109375);
        QVERIFY(workbook.sheets.at(1).cells.isEmpty());
        // The filter's range named as a spreadsheet names it, the sheet quoted.
        QVERIFY2(workbook.workbookXml.contains(u"hidden=\"1\">'O''Brien'!$A$1:$A$2</definedName>"_s),
            qPrintable(workbook.workbookXml));
    }

    // A reader of its own, as another program that opens the workbook would read it.
    void shouldReadBackInAnotherReader()
    {
        output::XlsxStream stream(path());
        QVERIFY(stream.addSheet(u"Abate"_s));
        stream.freezeRows(1);
        QVERIFY(stream.writeText(0, 0, u"FORNECEDOR"_s));
        QVERIFY(stream.writeText(0, 1, u"DATA"_s));
        QVERIFY(stream.writeText(0, 2, u"PESO"_s));
        QVERIFY(stream.writeText(1, 0, u"Frigorífico <A & B> \"Sul\""_s));
        // Day 45366 is 2024-03-15, and the fraction .5 of the later value is noon. The whole
        // number must get a date format and the one with a fraction a format with the time.
        QVERIFY(stream.writeDateTime(1, 1, 45366));
        QVERIFY(stream.writeNumber(1, 2, 110617.71990527282));
        QVERIFY(stream.writeText(2, 0, u" lote 7 "_s));
        QVERIFY(stream.writeDateTime(2, 1, 45366.5));
        QVERIFY(stream.setColumnWidth(0, 30));
        QVERIFY(stream.setAutoFilter({ 0, 0, 2, 2 }));
        QVERIFY(stream.addSheet(u"O'Brien"_s));
        QVERIFY(stream.writeNumber(0, 27, -0.1));
        QVERIFY2(stream.commit(), qPrintable(stream.errorString()));

        QProcess reader;
        reader.start(u"/usr/bin/python3"_s,
            { qEnvironmentVariable("MP_SOURCE_DIR") + u"/tests/output/read_xlsx.py"_s, path() });
        // Gives the interpreter up to a minute; if it cannot start or does not finish, the test
        // fails here and not on empty output below.
        QVERIFY(reader.waitForFinished(60000));
        QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
        const QJsonArray sheets = QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
        QCOMPARE(sheets.size(), 2);
        const QJsonObject abate = sheets.at(0).toObject();
        QCOMPARE(abate.value(u"name"_s).toString(), u"Abate"_s);
        // With one row frozen, A2 is the first cell that scrolls.
        QCOMPARE(abate.value(u"freeze"_s).toString(), u"A2"_s);
        QCOMPARE(abate.value(u"filter"_s).toString(), u"A1:C3"_s);
        QCOMPARE(abate.value(u"widths"_s).toObject().value(u"A"_s).toDouble(), 30.7109375);
        const QJsonObject cells = abate.value(u"cells"_s).toObject();
        // Three headings, three cells in row 2 and two in row 3, where PESO was not written.
        QCOMPARE(cells.size(), 8);
        // In the reader's output, entry 1 of a cell is its value and entry 2 its number format.
        QCOMPARE(cells.value(u"A2"_s).toArray().at(1).toString(), u"Frigorífico <A & B> \"Sul\""_s);
        QCOMPARE(cells.value(u"A3"_s).toArray().at(1).toString(), u" lote 7 "_s);
        QCOMPARE(cells.value(u"B2"_s).toArray().at(1).toString(), u"2024-03-15T00:00:00"_s);
        QCOMPARE(cells.value(u"B2"_s).toArray().at(2).toString(), u"dd/mm/yyyy"_s);
        QCOMPARE(cells.value(u"B3"_s).toArray().at(1).toString(), u"2024-03-15T12:00:00"_s);
        QCOMPARE(cells.value(u"B3"_s).toArray().at(2).toString(), u"dd/mm/yyyy hh:mm:ss"_s);
        QCOMPARE(cells.value(u"C2"_s).toArray().at(1).toDouble(), 110617.71990527282);
        const QJsonObject obrien = sheets.at(1).toObject();
        QCOMPARE(obrien.value(u"name"_s).toString(), u"O'Brien"_s);
        QCOMPARE(obrien.value(u"cells"_s).toObject().value(u"AB1"_s).toArray().at(1).toDouble(), -0.1);
    }

    // A workbook must hold at least one sheet, so commit() adds "Sheet1" when addSheet() was not
    // called.
    void shouldWriteOneEmptySheetWhenGivenNone()
    {
        output::XlsxStream stream(path());
        QVERIFY2(stream.commit(), qPrintable(stream.errorString()));
        const auto workbook = testsupport::readXlsx(path());
        QVERIFY2(workbook.ok, qPrintable(workbook.error));
        QCOMPARE(workbook.sheetNames(), QStringList { u"Sheet1"_s });
    }

    void shouldKeepTheOldFileWhenTheDiskFillsHalfway()
    {
        writeOld();
        output::XlsxStream stream(path());
        QVERIFY(stream.addSheet(u"Grande"_s));
        {
            // Covers both the rows and the commit, so the failure may show in either. The block
            // ends before the file is read back, so the checks below run under the normal limit.
            const FileSizeLimit limit(64 * 1024);
            // Rows that do not pack well: every value differs.
            for (int row = 0; row < 20000 && stream.ok(); ++row)
                for (int column = 0; column < 8; ++column)
                    stream.writeNumber(row, column, row * 8.0 + column + 1.0 / (row + column + 3));
            // Must fail even if the loop above stopped early because ok() had already turned
            // false.
            QVERIFY(!stream.commit());
        }
        // The message begins with the path of the workbook itself, as the user knows it, and not
        // with that of a temporary file.
        QVERIFY2(stream.errorString().startsWith(QDir::toNativeSeparators(path())),
            qPrintable(stream.errorString()));
        QCOMPARE(testsupport::contentsOf(path()), QByteArray("old contents"));
        // Neither the workbook under construction nor its rows are left behind.
        QCOMPARE(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList { u"run.xlsx"_s });
    }

private:
    QString path() const { return m_folder.filePath(u"run.xlsx"_s); }

    // Leaves a recognisable file at the target path. It is closed when the function returns, so
    // the bytes are on disk before a stream is created for the same path.
    void writeOld()
    {
        QFile old(path());
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old contents");
    }

    QTemporaryDir m_folder;
};

MP_GUILESS_TEST(TestXlsxStream)
#include "tst_xlsx_stream.moc"
