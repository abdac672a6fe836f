#pragma once

#include "backend/value.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace db {

// A parameter of a statement (":NAME"), named without regard to case. Every occurrence of the
// name in the statement takes the one value. A parameter that was never given a value (not even
// null, through Clear) stops the statement from running.
class Param {
public:
    explicit Param(const QString& name)
        : m_name(name)
    {
    }

    // Upper case, without the colon.
    const QString& Name() const { return m_name; }
    bool Bound() const { return m_bound; }
    bool IsNull() const { return backend::isNull(m_value); }
    const backend::Value& value() const { return m_value; }

    void setAsFloat(double value) { set(value); }
    void setAsInteger(qint64 value) { set(double(value)); }
    void setAsString(const QString& value) { set(value); }
    // Days since 30 December 1899.
    void setAsDateTime(double days)
    {
        set(days);
        m_isDate = true;
    }
    void setAsDate(QDate date);
    void setAsBytes(const QByteArray& value) { set(value); }
    // A null QVariant clears; QString, numbers, QDate/QDateTime and QByteArray are taken as such.
    void setValue(const QVariant& value);
    // Binds null.
    void Clear() { set(std::monostate()); }

    // Whether the value was given as a date.
    bool IsDate() const { return m_isDate && !IsNull(); }

    double AsFloat() const;
    QString AsString() const;

private:
    void set(backend::Value value)
    {
        m_value = std::move(value);
        m_bound = true;
        m_isDate = false;
    }

    QString m_name;
    backend::Value m_value;
    bool m_bound = false;
    bool m_isDate = false;
};

} // namespace db
