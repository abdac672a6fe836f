#include "output/XlsxStream.h"

#include "backend/date_time.h"
#include "output/XlsxPackageCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace output {

struct XlsxStream::Private {
    QString fileName;
    QString error;
    std::unique_ptr<QTemporaryFile> file;
    std::unique_ptr<QTemporaryDir> parts;
    QByteArray partsFolder;
    lxw_workbook* workbook = nullptr;
    lxw_format* date = nullptr;
    lxw_format* dateTime = nullptr;
    lxw_worksheet* sheet = nullptr;
    QString sheetName;
    int row = 0;
    // The UTF-8 of the text being written, kept from cell to cell to spare an allocation each.
    QStringEncoder utf8 { QStringEncoder::Utf8 };
    QByteArray text;

    bool fail(const QString& reason)
    {
        if (error.isEmpty())
            error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(fileName), reason);
        return false;
    }

    bool check(lxw_error result)
    {
        if (result == LXW_NO_ERROR)
            return true;
        const QString reason = QString::fromUtf8(lxw_strerror(result));
        return fail(sheetName.isEmpty() ? reason : QStringLiteral("%1: %2").arg(sheetName, reason));
    }

    // Whether a cell may go to ROW: a worksheet is open and the row is not one already left.
    bool canWrite(int row)
    {
        if (!error.isEmpty())
            return false;
        if (!sheet)
            return fail(QStringLiteral("no worksheet to write to"));
        if (row < this->row)
            return fail(QStringLiteral("%1: row %2 written after row %3")
                            .arg(sheetName)
                            .arg(row + 1)
                            .arg(this->row + 1));
        this->row = row;
        return true;
    }

    void open();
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
    // parts beside it too, so that they meet the same room and limits as the workbook.
    const QFileInfo target(fileName);
    const QDir folder = target.absoluteDir();
    file = std::make_unique<QTemporaryFile>(
        folder.filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!file->open()) {
        fail(file->errorString());
        return;
    }
    file->close();
    parts = std::make_unique<QTemporaryDir>(
        folder.filePath(QStringLiteral(".%1.parts.XXXXXX").arg(target.fileName())));
    if (!parts->isValid()) {
        fail(parts->errorString());
        return;
    }
    partsFolder = QFile::encodeName(parts->path());
    lxw_workbook_options options {};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = partsFolder.data();
    workbook = workbook_new_opt(QFile::encodeName(file->fileName()).constData(), &options);
    if (!workbook) {
        fail(QStringLiteral("cannot create the workbook"));
        return;
    }
    date = workbook_add_format(workbook);
    dateTime = workbook_add_format(workbook);
    if (!date || !dateTime) {
        fail(QString::fromUtf8(lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED)));
        return;
    }
    format_set_num_format(date, "dd/mm/yyyy");
    format_set_num_format(dateTime, "dd/mm/yyyy hh:mm:ss");
}

bool XlsxStream::Private::close()
{
    if (!workbook)
        return fail(QStringLiteral("the workbook is closed already"));
    // workbook_close() frees the workbook whatever it returns.
    const lxw_error result = workbook_close(std::exchange(workbook, nullptr));
    sheet = nullptr;
    sheetName.clear();
    return check(result);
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
    if (std::rename(QFile::encodeName(file->fileName()).constData(),
            QFile::encodeName(target.absoluteFilePath()).constData())
        != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    file->setAutoRemove(false);
    return true;
}

XlsxStream::XlsxStream(const QString& fileName)
    : d(std::make_unique<Private>())
{
    d->fileName = fileName;
    d->open();
}

XlsxStream::~XlsxStream()
{
    // An abandoned workbook still has to be closed to be freed; its file goes with the temporary.
    if (d->workbook)
        workbook_close(d->workbook);
}

bool XlsxStream::addSheet(const QString& name)
{
    if (!ok())
        return false;
    const QByteArray utf8 = name.toUtf8();
    d->sheetName = name;
    if (!d->check(workbook_validate_sheet_name(d->workbook, utf8.constData())))
        return false;
    d->sheet = workbook_add_worksheet(d->workbook, utf8.constData());
    d->row = 0;
    if (!d->sheet)
        return d->fail(QStringLiteral("cannot add the worksheet \"%1\"").arg(name));
    return true;
}

bool XlsxStream::writeText(int row, int column, QStringView text)
{
    if (!d->canWrite(row))
        return false;
    if (text.isEmpty())
        return true;
    d->text.resize(d->utf8.requiredSpace(text.size()) + 1);
    char* end = d->utf8.appendToBuffer(d->text.data(), text);
    *end = '\0';
    return d->check(
        worksheet_write_string(d->sheet, lxw_row_t(row), lxw_col_t(column), d->text.constData(), nullptr));
}

bool XlsxStream::writeNumber(int row, int column, double value)
{
    if (!d->canWrite(row))
        return false;
    return d->check(worksheet_write_number(d->sheet, lxw_row_t(row), lxw_col_t(column), value, nullptr));
}

bool XlsxStream::writeDateTime(int row, int column, double days)
{
    if (!d->canWrite(row))
        return false;
    lxw_format* format = backend::hasTimeOfDay(days) ? d->dateTime : d->date;
    return d->check(worksheet_write_number(d->sheet, lxw_row_t(row), lxw_col_t(column), days, format));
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
    if (!d->canWrite(d->row))
        return false;
    return d->check(worksheet_set_column(d->sheet, lxw_col_t(column), lxw_col_t(column), width, nullptr));
}

void XlsxStream::freezeRows(int rows)
{
    if (d->canWrite(d->row) && rows > 0)
        worksheet_freeze_panes(d->sheet, lxw_row_t(rows), 0);
}

bool XlsxStream::setAutoFilter(const XlsRange& range)
{
    if (!d->canWrite(d->row))
        return false;
    return d->check(worksheet_autofilter(d->sheet, lxw_row_t(range.firstRow), lxw_col_t(range.firstColumn),
        lxw_row_t(range.lastRow), lxw_col_t(range.lastColumn)));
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
