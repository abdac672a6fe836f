/*
 * Holds cells column by column: appendRow() adds a null to each column, setValue() turns a value
 * into a 64-bit payload and a kind, and cell() turns the two back into a view. A number's bits are
 * the payload itself, text is an offset and length into a buffer shared by the columns, and a blob
 * is an index into a list. Row and column are not range-checked, so a row must be appended before
 * it is set.
 */
#include "db/record_store.h"

#include "db/error.h"

#include <cstring>
#include <limits>

namespace db {

namespace {

// Counted in UTF-16 units, not bytes: offset 5 and length 3 give 0x500000003. Both must fit in 32
// bits, which storeText() checks first.
quint64 packText(quint64 offset, quint64 length)
{
    return (offset << 32) | length;
}
quint32 textOffset(quint64 payload)
{
    return quint32(payload >> 32);
}
quint32 textLength(quint64 payload)
{
    return quint32(payload & 0xffffffffu);
}

} // namespace

void RecordStore::reset(int columnCount)
{
    m_columns.clear();
    // Fresh columns also forget lastText, which would otherwise point into the emptied text
    // buffer.
    m_columns.resize(columnCount);
    m_text.clear();
    m_text.shrink_to_fit();
    m_blobs.clear();
    m_rowCount = 0;
}

int RecordStore::appendRow()
{
    for (Column& column : m_columns) {
        column.payload.push_back(0);
        column.kinds.push_back(CellView::Kind::Null);
    }
    return m_rowCount++;
}

CellView RecordStore::cell(int row, int column) const
{
    const Column& data = m_columns[column];
    CellView view;
    view.kind = data.kinds[row];
    const quint64 payload = data.payload[row];
    switch (view.kind) {
    case CellView::Kind::Null:
        break;
    case CellView::Kind::Number:
        std::memcpy(&view.number, &payload, sizeof view.number);
        break;
    case CellView::Kind::Text:
        view.text = QStringView(m_text.data() + textOffset(payload), textLength(payload));
        break;
    case CellView::Kind::Blob:
        view.blob = QByteArrayView(m_blobs[payload]);
        break;
    }
    return view;
}

// Compares only with the text last stored for this column: A, A, B, A stores A, B, A.
quint64 RecordStore::storeText(Column& column, QStringView text)
{
    // All bits set means no text yet; the size limit below keeps a real payload from reaching that
    // value.
    if (column.lastText != ~quint64(0)) {
        const QStringView last(m_text.data() + textOffset(column.lastText), textLength(column.lastText));
        if (last == text)
            return column.lastText;
    }
    if (m_text.size() + size_t(text.size()) > std::numeric_limits<quint32>::max())
        throw Error(QStringLiteral("Too much text in one dataset"));
    const quint64 payload = packText(m_text.size(), quint64(text.size()));
    m_text.insert(m_text.end(), text.utf16(), text.utf16() + text.size());
    column.lastText = payload;
    return payload;
}

void RecordStore::setValue(int row, int column, const backend::Value& value)
{
    Column& data = m_columns[column];
    quint64 payload = 0;
    CellView::Kind kind = CellView::Kind::Null;
    if (const double* number = std::get_if<double>(&value)) {
        kind = CellView::Kind::Number;
        std::memcpy(&payload, number, sizeof payload);
    } else if (const qint64* whole = std::get_if<qint64>(&value)) {
        kind = CellView::Kind::Number;
        // Exact up to 2^53; 9007199254740993 becomes 9007199254740992.
        const double number = double(*whole);
        std::memcpy(&payload, &number, sizeof payload);
    } else if (const QString* text = std::get_if<QString>(&value)) {
        kind = CellView::Kind::Text;
        payload = storeText(data, *text);
    } else if (const QByteArray* blob = std::get_if<QByteArray>(&value)) {
        kind = CellView::Kind::Blob;
        payload = m_blobs.size();
        m_blobs.push_back(*blob);
    }
    // Written last, so a cell keeps its old value when storeText() throws. Replaced text and blobs
    // stay in their buffers until reset(), as other rows may share the text.
    data.payload[row] = payload;
    data.kinds[row] = kind;
}

qint64 RecordStore::bytesUsed() const
{
    qint64 bytes = qint64(m_text.capacity() * sizeof(char16_t));
    for (const Column& column : m_columns)
        bytes += qint64(column.payload.capacity() * sizeof(quint64) + column.kinds.capacity());
    for (const QByteArray& blob : m_blobs)
        bytes += blob.size();
    return bytes;
}

// The view borrows text and blob from the value, which must outlive it.
CellView cellOf(const backend::Value& value)
{
    CellView view;
    if (const double* number = std::get_if<double>(&value)) {
        view.kind = CellView::Kind::Number;
        view.number = *number;
    } else if (const qint64* whole = std::get_if<qint64>(&value)) {
        view.kind = CellView::Kind::Number;
        view.number = double(*whole);
    } else if (const QString* text = std::get_if<QString>(&value)) {
        view.kind = CellView::Kind::Text;
        view.text = *text;
    } else if (const QByteArray* blob = std::get_if<QByteArray>(&value)) {
        view.kind = CellView::Kind::Blob;
        view.blob = QByteArrayView(*blob);
    }
    return view;
}

} // namespace db
