/*
 * Writes an xlsx workbook row by row. The public methods check the place and fill pending cells of
 * the current row; moving to a later row turns those into XML, which is compressed in pieces into
 * a temporary rows file. Ending a worksheet joins that file with its head and tail into one zip
 * member, so one rows file serves the sheets in turn. commit() adds the remaining parts, checks
 * the result and renames it over the target. The first error is kept and stops the later steps.
 */
#include "output/XlsxStream.h"

#include "backend/date_time.h"
#include "output/XlsWorkbook.h"
#include "output/XlsxPackageCheck.h"
#include "output/XlsxParts.h"
#include "output/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryFile>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace output {

namespace {

// What a worksheet holds at most.
constexpr int rowLimit = 1048576;
constexpr int columnLimit = 16384;
constexpr qsizetype textLimit = 32767;

// The sheet's rows are compressed a piece at a time.
constexpr qsizetype rowChunk = 1 << 16;
// The rows' compression: the fastest, as they are the bulk of the file.
constexpr int rowLevel = 1;

} // namespace

struct XlsxStream::Private {
    // One cell of the row being written.
    struct PendingCell {
        int column = 0;
        XlsCell::Kind kind = XlsCell::Kind::Text;
        int style = 0;
        double number = 0;
        // UTF-8, not yet escaped. Only the fields that belong to the kind count: a reused cell may
        // still hold the others from an earlier row.
        QByteArray text;
    };

    QString fileName;
    QString error;
    // The workbook being built beside the target, and the current sheet's compressed rows.
    std::unique_ptr<QTemporaryFile> file;
    // Built on the file declared just before it, as rows is on rowsFile. Members are destroyed
    // last first, so each goes before the file under it; keep this order.
    std::unique_ptr<ZipArchive> zip;
    std::unique_ptr<QTemporaryFile> rowsFile;
    std::unique_ptr<DeflatedFile> rows;
    std::vector<xlsx::SheetSettings> sheets;
    bool sheetOpen = false;
    int row = 0;
    std::vector<PendingCell> rowCells;
    // How many of rowCells belong to the current row; entries beyond are leftovers of longer rows.
    std::size_t cellCount = 0;
    bool inOrder = true;
    QByteArray xml;
    // The UTF-8 of the text being written, kept from cell to cell to spare an allocation each.
    QStringEncoder utf8 { QStringEncoder::Utf8 };

    // Keeps the first reason only, and returns false so that callers can pass it straight on. An
    // empty error is what ok() takes for success.
    bool fail(const QString& reason)
    {
        if (error.isEmpty())
            error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(fileName), reason);
        return false;
    }

    bool failInSheet(const QString& reason)
    {
        return fail(sheets.empty() ? reason : QStringLiteral("%1: %2").arg(sheets.back().name, reason));
    }

    // Whether a cell may go to ROW and COLUMN: a worksheet is open, the place is within a
    // worksheet's bounds, and the row is not one already left.
    bool canWrite(int row, int column)
    {
        if (!error.isEmpty())
            return false;
        if (!sheetOpen)
            return fail(QStringLiteral("no worksheet to write to"));
        if (row < 0 || row >= rowLimit || column < 0 || column >= columnLimit)
            return failInSheet(
                QStringLiteral("row %1, column %2 is outside a worksheet").arg(row + 1).arg(column + 1));
        if (row < this->row)
            return failInSheet(QStringLiteral("row %1 written after row %2").arg(row + 1).arg(this->row + 1));
        if (row > this->row) {
            // flushRow numbers the row by this->row, so it has to run before the new row is set.
            // Rows passed over write nothing: going from row 2 to row 5 leaves out 3 and 4.
            flushRow();
            this->row = row;
        }
        return error.isEmpty();
    }

    // The cell at COLUMN of the current row, new or to be written over. Cells usually come in
    // the order of their columns. The row's cells stay from row to row, to reuse their text.
    PendingCell& cellAt(int column)
    {
        if (cellCount > 0 && rowCells[cellCount - 1].column >= column) {
            for (std::size_t at = 0; at < cellCount; ++at)
                if (rowCells[at].column == column)
                    return rowCells[at];
            inOrder = false;
        }
        if (cellCount == rowCells.size())
            rowCells.emplace_back();
        PendingCell& cell = rowCells[cellCount++];
        cell.column = column;
        return cell;
    }

    bool settingsAllowed()
    {
        if (!error.isEmpty())
            return false;
        if (!sheetOpen)
            return fail(QStringLiteral("no worksheet to write to"));
        return true;
    }

    void open();
    bool startSheet(const QString& name);
    void appendCell(const PendingCell& cell);
    void flushRow();
    bool flushXml();
    bool endSheet();
    bool close();
    bool putInPlace();
};

void XlsxStream::Private::open()
{
    if (fileName.isEmpty()) {
        fail(QStringLiteral("no file name"));
        return;
    }
    // Beside the target, so that the rename stays on one file system and replaces it whole; the
    // rows beside it too, so that they meet the same room and limits as the workbook.
    const QFileInfo target(fileName);
    const QDir folder = target.absoluteDir();
    file = std::make_unique<QTemporaryFile>(
        folder.filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    rowsFile = std::make_unique<QTemporaryFile>(
        folder.filePath(QStringLiteral(".%1.rows.XXXXXX").arg(target.fileName())));
    if (!file->open()) {
        fail(file->errorString());
        return;
    }
    if (!rowsFile->open()) {
        fail(rowsFile->errorString());
        return;
    }
    // Made last: a failure above leaves zip null but error set, and the public methods stop at the
    // error before they would use it.
    zip = std::make_unique<ZipArchive>(*file);
}

bool XlsxStream::Private::startSheet(const QString& name)
{
    // The previous worksheet has to be in the zip before the rows file that holds it is emptied
    // below.
    if (sheetOpen && !endSheet())
        return false;
    QStringList taken;
    for (const xlsx::SheetSettings& sheet : sheets)
        taken << sheet.name;
    // A name is accepted only when validSheetName gives it back unchanged, so no sheet is renamed
    // silently.
    if (XlsWorkbook::validSheetName(name, taken) != name)
        return fail(QStringLiteral("\"%1\" is no valid worksheet name, or one in use").arg(name));
    if (!rowsFile->resize(0) || !rowsFile->seek(0))
        return fail(rowsFile->errorString());
    rows = std::make_unique<DeflatedFile>(*rowsFile, rowLevel);
    sheets.push_back({ name, 0, {}, std::nullopt });
    sheetOpen = true;
    row = 0;
    cellCount = 0;
    inOrder = true;
    xml.clear();
    return true;
}

void XlsxStream::Private::appendCell(const PendingCell& cell)
{
    xml += "<c r=\"";
    xlsx::appendReference(xml, row, cell.column);
    xml += '"';
    switch (cell.kind) {
    case XlsCell::Kind::Text: {
        // Without xml:space a reader may drop blanks at the ends of a text. The casts are needed
        // because isspace takes no negative values, which bytes beyond ASCII are where char is
        // signed.
        const bool edgeSpace = !cell.text.isEmpty()
            && (std::isspace(quint8(cell.text.front())) || std::isspace(quint8(cell.text.back())));
        // The text stands in the cell itself; a shared table of texts would have to be held until
        // the workbook ends.
        xml += edgeSpace ? " t=\"inlineStr\"><is><t xml:space=\"preserve\">" : " t=\"inlineStr\"><is><t>";
        xlsx::appendEscaped(xml, cell.text.constData(), cell.text.size());
        xml += "</t></is></c>";
        return;
    }
    case XlsCell::Kind::Number:
    case XlsCell::Kind::DateTime:
        if (!std::isfinite(cell.number)) {
            // A spreadsheet holds no infinity and no "not a number": it shows an error.
            xml += " t=\"e\"><v>#NUM!</v></c>";
            return;
        }
        if (cell.style != 0) {
            xml += " s=\"";
            xlsx::appendNumber(xml, cell.style);
            xml += '"';
        }
        xml += "><v>";
        xlsx::appendDouble(xml, cell.number);
        xml += "</v></c>";
        return;
    }
}

void XlsxStream::Private::flushRow()
{
    if (cellCount == 0)
        return;
    const auto cells = rowCells.begin();
    // The file needs a row's cells in the order of their columns. Only the first cellCount entries
    // are sorted, as the leftovers behind them must stay out.
    if (!inOrder)
        std::sort(cells, cells + qsizetype(cellCount),
            [](const PendingCell& left, const PendingCell& right) { return left.column < right.column; });
    xml += "<row r=\"";
    xlsx::appendNumber(xml, row + 1);
    xml += "\">";
    for (auto cell = cells; cell != cells + qsizetype(cellCount); ++cell)
        appendCell(*cell);
    xml += "</row>";
    cellCount = 0;
    inOrder = true;
    // The result can be dropped here: a failure is kept in error, which canWrite and endSheet look
    // at right after flushRow.
    if (xml.size() >= rowChunk)
        flushXml();
}

bool XlsxStream::Private::flushXml()
{
    if (!rows->write(xml))
        return failInSheet(rows->errorString());
    xml.clear();
    return true;
}

bool XlsxStream::Private::endSheet()
{
    sheetOpen = false;
    flushRow();
    if (!error.isEmpty() || !flushXml())
        return false;
    if (!rows->finish())
        return failInSheet(rows->errorString());
    const int index = int(sheets.size()) - 1;
    const xlsx::SheetSettings& sheet = sheets.back();
    // The head is made only now, after the rows, which is why widths and frozen rows may still be
    // set once rows are written. The first worksheet is the selected one.
    if (!zip->addMember(QString::fromLatin1(xlsx::sheetPartName(index)), xlsx::sheetHead(sheet, index == 0),
            *rows, *rowsFile, xlsx::sheetTail(sheet)))
        return fail(zip->errorString());
    return true;
}

bool XlsxStream::Private::close()
{
    // A successful commit leaves zip null, so a second commit ends here with an error.
    if (!zip)
        return fail(QStringLiteral("the workbook is closed already"));
    if (sheetOpen && !endSheet())
        return false;
    // A workbook holds at least one worksheet.
    if (sheets.empty() && !(startSheet(QStringLiteral("Sheet1")) && endSheet()))
        return false;
    const int count = int(sheets.size());
    // These parts come last because they need the final count of worksheets, their names and their
    // filters. The chain stops at the first step that fails.
    const bool written = zip->addMember(QStringLiteral("[Content_Types].xml"), xlsx::contentTypes(count))
        && zip->addMember(QStringLiteral("_rels/.rels"), xlsx::packageRelationships())
        && zip->addMember(QStringLiteral("xl/workbook.xml"), xlsx::workbook(sheets))
        && zip->addMember(QStringLiteral("xl/_rels/workbook.xml.rels"), xlsx::workbookRelationships(count))
        && zip->addMember(QStringLiteral("xl/styles.xml"), xlsx::styles()) && zip->finish();
    // Copied before reset() destroys the archive.
    const QString zipError = zip->errorString();
    zip.reset();
    if (!written)
        return fail(zipError);
    // QFile buffers its writes, so a full disk may show only when closing flushes the rest.
    file->close();
    if (file->error() != QFileDevice::NoError)
        return fail(file->errorString());
    return true;
}

bool XlsxStream::Private::putInPlace()
{
    if (const QString problem = xlsxPackageProblem(file->fileName()); !problem.isEmpty())
        return fail(problem);
    // The temporary file is private to its owner; the workbook gets the permissions of the file it
    // replaces, or those of a new file.
    const QFileInfo target(fileName);
    file->setPermissions(target.exists()
            ? QFile::permissions(fileName)
            : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // QFile::rename refuses a name that exists, whereas std::rename on POSIX systems replaces the
    // target in one step: a reader finds the old workbook or the new one, nothing between.
    if (std::rename(QFile::encodeName(file->fileName()).constData(),
            QFile::encodeName(target.absoluteFilePath()).constData())
        != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    // Reached only after the rename; on an earlier return the temporary file is still removed with
    // its object.
    file->setAutoRemove(false);
    return true;
}

XlsxStream::XlsxStream(const QString& fileName)
    : d(std::make_unique<Private>())
{
    d->fileName = fileName;
    d->open();
}

// Defined here, where Private is complete, because unique_ptr needs the full type to delete it.
// The temporary files go with it, except a workbook already renamed into place.
XlsxStream::~XlsxStream() = default;

bool XlsxStream::addSheet(const QString& name)
{
    if (!ok())
        return false;
    return d->startSheet(name);
}

bool XlsxStream::writeText(int row, int column, QStringView text)
{
    if (!d->canWrite(row, column))
        return false;
    // Checked after canWrite, so an empty text in a later row still ends the current one. It does
    // not erase a cell written earlier at the same place.
    if (text.isEmpty())
        return true;
    if (text.size() > textLimit)
        return d->failInSheet(QStringLiteral("a text of %1 characters in row %2, beyond the %3 a cell holds")
                                  .arg(text.size())
                                  .arg(row + 1)
                                  .arg(textLimit));
    Private::PendingCell& cell = d->cellAt(column);
    cell.kind = XlsCell::Kind::Text;
    // requiredSpace is an upper bound; the buffer is then cut where appendToBuffer stopped. The
    // two characters of "né" keep 3 bytes.
    cell.text.resize(d->utf8.requiredSpace(text.size()));
    cell.text.truncate(d->utf8.appendToBuffer(cell.text.data(), text) - cell.text.data());
    return true;
}

bool XlsxStream::writeNumber(int row, int column, double value)
{
    if (!d->canWrite(row, column))
        return false;
    Private::PendingCell& cell = d->cellAt(column);
    cell.kind = XlsCell::Kind::Number;
    cell.number = value;
    // A reused cell may still have a date style from an earlier row.
    cell.style = 0;
    return true;
}

bool XlsxStream::writeDateTime(int row, int column, double days)
{
    if (!d->canWrite(row, column))
        return false;
    Private::PendingCell& cell = d->cellAt(column);
    cell.kind = XlsCell::Kind::DateTime;
    cell.number = days;
    cell.style = backend::hasTimeOfDay(days) ? xlsx::dateTimeStyle : xlsx::dateStyle;
    return true;
}

bool XlsxStream::write(int row, int column, const XlsCell& cell)
{
    switch (cell.kind) {
    case XlsCell::Kind::Text:
        return writeText(row, column, cell.text);
    case XlsCell::Kind::Number:
        return writeNumber(row, column, cell.number);
    case XlsCell::Kind::DateTime:
        return writeDateTime(row, column, cell.number);
    }
    return true;
}

bool XlsxStream::setColumnWidth(int column, double width)
{
    if (!d->settingsAllowed())
        return false;
    if (column < 0 || column >= columnLimit)
        return d->failInSheet(QStringLiteral("column %1 is outside a worksheet").arg(column + 1));
    d->sheets.back().widths[column] = width;
    return true;
}

void XlsxStream::freezeRows(int rows)
{
    // Other counts are ignored without an error, so 0 does not undo an earlier freeze. Staying
    // below rowLimit leaves at least one row to scroll.
    if (d->settingsAllowed() && rows > 0 && rows < rowLimit)
        d->sheets.back().frozenRows = rows;
}

bool XlsxStream::setAutoFilter(const XlsRange& range)
{
    if (!d->settingsAllowed())
        return false;
    // Opposite corners may come in any order: rows 9 to 0 and columns 2 to 0 become rows 0 to 9
    // and columns 0 to 2, which is written as A1:C10.
    const XlsRange ordered { std::min(range.firstRow, range.lastRow),
        std::min(range.firstColumn, range.lastColumn), std::max(range.firstRow, range.lastRow),
        std::max(range.firstColumn, range.lastColumn) };
    if (ordered.firstRow < 0 || ordered.firstColumn < 0 || ordered.lastRow >= rowLimit
        || ordered.lastColumn >= columnLimit)
        return d->failInSheet(QStringLiteral("the filter's range is outside a worksheet"));
    d->sheets.back().filter = ordered;
    return true;
}

bool XlsxStream::commit()
{
    if (!ok())
        return false;
    return d->close() && d->putInPlace();
}

bool XlsxStream::ok() const
{
    return d->error.isEmpty();
}

const QString& XlsxStream::errorString() const
{
    return d->error;
}

} // namespace output
