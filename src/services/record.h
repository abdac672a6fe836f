#pragma once

#include "services/data_contract_catalogue.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <variant>
#include <vector>

namespace services {

class Record;

using RecordArray = std::vector<std::unique_ptr<Record>>;

// The value of an element: unset, a simple value (text also for an enumeration's value, a
// double for a decimal), a nested record, an array of records, or an array of integers.
using ElementValue = std::variant<std::monostate, QString, qint32, bool, QDateTime, double,
    std::unique_ptr<Record>, RecordArray, QList<qint32>>;

// A data-contract record: one property per XML element of its type. Setting a property stores
// the value and sets the element's specified flag; an optional element is written only when
// its flag is set, the others always; a new record has every flag clear. The record owns the
// records and arrays held in its properties.
class Record {
public:
    explicit Record(const RecordDescriptor& descriptor);
    // A new record of the catalogue's type TYPE; throws std::invalid_argument if it has none.
    static std::unique_ptr<Record> create(const XmlType& type);

    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    const RecordDescriptor& descriptor() const { return m_descriptor; }

    // Each throws std::invalid_argument when the record has no element NAME of that kind.
    void setString(const QString& name, const QString& value);
    void setInt(const QString& name, qint32 value);
    void setBoolean(const QString& name, bool value);
    void setDateTime(const QString& name, const QDateTime& value);
    void setDecimal(const QString& name, double value);
    void setEnumeration(const QString& name, const QString& value);
    void setRecord(const QString& name, std::unique_ptr<Record> value);
    void setRecords(const QString& name, RecordArray value);
    void setIntegers(const QString& name, QList<qint32> value);

    bool isSpecified(const QString& name) const;
    // The stored-test of the serialisation: the specified flag of an optional element, true for
    // an element that is always written.
    bool isStored(const QString& name) const;
    const ElementValue& value(const QString& name) const;

private:
    std::size_t index(const QString& name) const;
    void set(const QString& name, ElementKind kind, ElementValue value);

    const RecordDescriptor& m_descriptor;
    std::vector<ElementValue> m_values;
    std::vector<bool> m_specified;
};

} // namespace services
