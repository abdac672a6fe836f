/*
 * Writes a PDF file front to back, without ever seeking in the device. Every byte passes through
 * append(), which keeps the running offset; begin() notes that offset for the object it opens, and
 * finish() turns the noted offsets into the cross-reference table. Once an error is set, append()
 * does nothing more, so a caller may go on writing objects and ask ok() later.
 */
#include "report/pdf_object_file.h"

#include "report/pdf_syntax.h"

#include <QIODevice>

namespace report::pdf {

ObjectFile::ObjectFile(QIODevice& device)
    : m_device(device)
{
    // The binary comment tells transfer programs the file is not text.
    append("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
}

void ObjectFile::append(QByteArrayView bytes)
{
    if (!ok())
        return;
    if (m_device.write(bytes.data(), bytes.size()) != bytes.size()) {
        m_error = m_device.errorString();
        return;
    }
    m_offset += bytes.size();
}

int ObjectFile::reserve()
{
    // The size after the push is the object's number: the first is 1, since 0 is the free entry
    // that heads the table.
    m_offsets.push_back(-1);
    return int(m_offsets.size());
}

void ObjectFile::begin(int number)
{
    m_offsets[std::size_t(number - 1)] = m_offset;
    append(QByteArray::number(number) + " 0 obj\n");
}

void ObjectFile::write(int number, QByteArrayView body)
{
    begin(number);
    append(body);
    append("\nendobj\n");
}

void ObjectFile::writeStream(int number, QByteArrayView entries, QByteArrayView data, bool compress)
{
    if (compress)
        writeStreamObject(number, entries, deflate(data), true);
    else
        writeStreamObject(number, entries, data, false);
}

void ObjectFile::writeDeflatedStream(int number, QByteArrayView entries, QByteArrayView deflated)
{
    writeStreamObject(number, entries, deflated, true);
}

void ObjectFile::writeStreamObject(int number, QByteArrayView entries, QByteArrayView bytes, bool deflated)
{
    begin(number);
    QByteArray head = "<<";
    head += entries;
    if (deflated)
        head += " /Filter /FlateDecode";
    head += " /Length " + QByteArray::number(bytes.size()) + " >>\nstream\n";
    append(head);
    append(bytes);
    append("\nendstream\nendobj\n");
}

bool ObjectFile::finish(int root, int info)
{
    // Taken before the table is appended, because startxref must give the offset of the word xref.
    const qint64 start = m_offset;
    QByteArray table
        = "xref\n0 " + QByteArray::number(qsizetype(m_offsets.size()) + 1) + "\n0000000000 65535 f \n";
    for (const qint64 offset : m_offsets) {
        if (offset < 0) {
            m_error = QStringLiteral("an object of the PDF file was never written");
            return false;
        }
        // An entry is exactly 20 bytes, as readers find entries by multiplying. An object right
        // after the 15-byte header gives "0000000015 00000 n " and the line feed.
        table += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    }
    table += "trailer\n<< /Size " + QByteArray::number(qsizetype(m_offsets.size()) + 1) + " /Root "
        + QByteArray::number(root) + " 0 R /Info " + QByteArray::number(info) + " 0 R >>\nstartxref\n"
        + QByteArray::number(start) + "\n%%EOF\n";
    append(table);
    return ok();
}

} // namespace report::pdf
