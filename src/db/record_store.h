#pragma once

#include "backend/value.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <vector>

namespace db {

// One cell as read from the store: a view valid until the store changes.
struct CellView {
    enum class Kind : quint8 { Null, Number, Text, Blob };
    Kind kind = Kind::Null;
    double number = 0;
    QStringView text;
    QByteArrayView blob;

    bool isNull() const { return kind == Kind::Null; }
};

// The rows of a dataset, held column by column in 9 bytes a cell: a 64-bit payload (the number,
// or where the text lies in one shared text buffer) and a kind. Text repeated down a column is
// stored once. Rows are never removed; a dataset keeps its own order of row ids.
class RecordStore {
public:
    void reset(int columnCount);
    int columnCount() const { return int(m_columns.size()); }
    int rowCount() const { return m_rowCount; }

    // A new row of nulls; returns its id.
    int appendRow();

    CellView cell(int row, int column) const;
    CellView::Kind kind(int row, int column) const { return m_columns[column].kinds[row]; }

    // Whole numbers become doubles: the client hands every number over as floating-point.
    void setValue(int row, int column, const backend::Value& value);

    // Memory held, in bytes, for measurements.
    qint64 bytesUsed() const;

private:
    struct Column {
        std::vector<quint64> payload;
        std::vector<CellView::Kind> kinds;
        quint64 lastText = ~quint64(0);
    };

    quint64 storeText(Column& column, QStringView text);

    std::vector<Column> m_columns;
    std::vector<char16_t> m_text;
    std::vector<QByteArray> m_blobs;
    int m_rowCount = 0;
};

// A cell view over a value held outside the store (the record being edited).
CellView cellOf(const backend::Value& value);

} // namespace db
