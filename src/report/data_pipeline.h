#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace report {

// What the engine reads records through: a forward cursor over a data set with named fields.
// The database layer adapts its datasets to it; MemoryPipeline serves tests and benchmarks.
class DataPipeline {
public:
    virtual ~DataPipeline();

    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    virtual QStringList fieldNames() const = 0;
    // Value of field FIELD (an index into fieldNames()) of the current record; a null QVariant when
    // the cursor is past the end. Dates may come as QDate, QDateTime or days since 30/12/1899.
    virtual QVariant value(int field) const = 0;

    // -1 when no field has that name; names compare without regard to case.
    virtual int fieldIndex(const QString& name) const;
    QVariant value(const QString& name) const;
    // Moves to the first record: true when the data set has none.
    bool isEmpty();
};

// A data set held in memory, column by column.
class MemoryPipeline : public DataPipeline {
public:
    MemoryPipeline() = default;
    explicit MemoryPipeline(const QStringList& fieldNames);

    void setFieldNames(const QStringList& fieldNames);
    // VALUES in the order of the field names; missing values are null.
    void appendRow(const QVariantList& values);
    void clearRows();
    int rowCount() const { return m_rowCount; }
    void reserve(int rows);

    void first() override { m_row = 0; }
    void next() override
    {
        if (m_row < m_rowCount)
            ++m_row;
    }
    bool eof() const override { return m_row >= m_rowCount; }
    QStringList fieldNames() const override { return m_fieldNames; }
    QVariant value(int field) const override;

private:
    QStringList m_fieldNames;
    std::vector<std::vector<QVariant>> m_columns;
    int m_rowCount = 0;
    int m_row = 0;
};

} // namespace report
