#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace db {

class Query;
struct CellView;

// What a field holds. Date fields hold date-times as days since 30 December 1899 (see
// date_time.h); Float and Integer fields hold doubles, as every number arrives.
enum class FieldType { Unknown, String, Float, Integer, Date, Blob };

// A field of a dataset declared in advance, as a form declares persistent fields: its type wins
// over what the server reports, which SQLite loses through views, sub-queries and unions.
struct FieldDeclaration {
    QString name;
    FieldType type = FieldType::Unknown;
    QString displayLabel;
    int size = 0; // String fields: values set longer than this are cut (0: no limit)
};

// A cell as a field of TYPE shows it: null as "", numbers as floatToString() writes them, date
// fields as dateTimeToString() writes them.
QString displayTextOf(FieldType type, const CellView& cell);

// One column of an open dataset, read on its current record. Owned by the dataset, and kept for
// its whole life: after a reopen, a field of the same name is the same object again. While the
// dataset is closed, or when the reopened statement no longer has the column, using it raises
// db::Error.
class Field {
public:
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    const QString& FieldName() const { return m_name; }
    FieldType DataType() const { return m_type; }
    // The column's position; -1 while the field is not part of the open dataset.
    int Index() const { return m_index; }
    int Size() const { return m_size; }
    QString DisplayLabel() const { return m_displayLabel.isEmpty() ? m_name : m_displayLabel; }
    void setDisplayLabel(const QString& label) { m_displayLabel = label; }
    // The label where there is one, else the field name.
    QString DisplayName() const { return DisplayLabel(); }

    bool IsNull() const;
    // Null reads as "", numbers as floatToString() writes them, dates as dateTimeToString().
    QString AsString() const;
    // Null reads as 0; text that is no number raises db::Error.
    double AsFloat() const;
    // Rounded to the nearest whole number, halves to the even neighbour; null reads as 0.
    int AsInteger() const;
    // Days since 30 December 1899; null reads as 0.
    double AsDateTime() const;
    QByteArray AsBytes() const;
    // Null when null; otherwise the value in the field's type: QString, double, int, QDateTime
    // (see backend::fromDayNumber) or QByteArray.
    QVariant AsVariant() const;
    QVariant Value() const { return AsVariant(); }

    // Setters work while the dataset is in Edit or Insert state, and convert to the field's type.
    void setAsString(const QString& value);
    void setAsFloat(double value);
    void setAsInteger(qint64 value);
    void setAsDateTime(double days);
    // A null QVariant clears; QString, numbers, QDate/QDateTime and QByteArray are taken as such.
    void setValue(const QVariant& value);
    void Clear();

private:
    friend class Query;
    Field(Query& dataSet, int index, const QString& name, FieldType type, const QString& displayLabel,
        int size);

    CellView cell() const;
    int column() const;
    QString describe() const;

    Query& m_dataSet;
    int m_index;
    QString m_name;
    FieldType m_type;
    QString m_displayLabel;
    int m_size;
};

} // namespace db
