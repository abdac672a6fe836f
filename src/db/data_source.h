#pragma once

#include <QAbstractTableModel>
#include <QPointer>

#include <exception>
#include <functional>

namespace db {

class Query;

// The item model through which grids show a dataset: one column per field (titled with its
// display label), one row per record, the record being inserted included. It follows the
// dataset's current record (currentRowChanged) unless the dataset's controls are disabled, and
// edits go through the dataset, which must allow them (cached updates), unless read-only.
//
// Rows reach views a batch at a time (canFetchMore, fetchMore), as they scroll to them, so that a
// grid over a dataset of many rows opens at once. A change at a row not shown yet (the cursor
// moved there, a record inserted or removed there) shows the rows up to it first.
//
// Requests from a view never throw: db::Abort ends them silently, other errors go to the error
// handler set here, or else to UnhandledErrors.
class DataSource : public QAbstractTableModel {
    Q_OBJECT
    Q_DISABLE_COPY(DataSource)

public:
    using ErrorHandler = std::function<void(std::exception_ptr)>;

    explicit DataSource(QObject* parent = nullptr);

    Query* DataSet() const;
    void setDataSet(Query* dataSet);
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    void setErrorHandler(ErrorHandler handler) { m_errorHandler = std::move(handler); }

    // Rows handed to views per fetch; 0 hands them all at once.
    int fetchSize() const { return m_fetchSize; }
    void setFetchSize(int rows);

    // The dataset's current record as a row; -1 when there is none.
    int currentRow() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    // Moves to the row, puts it in Edit and sets the field. The record is posted when the cursor
    // leaves it (setCurrentRow, or any move of the dataset), not when a cell's editor closes:
    // its before-post check sees the whole record, as the user left it.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

public slots:
    // Moves the dataset to ROW, posting a pending edit first. False when that was refused.
    // Ignored while the rows are changing: the dataset then places its cursor itself.
    bool setCurrentRow(int row);

signals:
    void currentRowChanged(int row);

private:
    template <typename Work> bool guarded(Work&& work);
    void moveTo(int row);
    void reset();
    // Shows the rows before ROW (ROW itself too, when SHOW_ROW), as far as the dataset has them.
    void showRowsUpTo(int row, bool showRow);
    int dataSetRowCount() const;

    QPointer<Query> m_dataSet;
    ErrorHandler m_errorHandler;
    bool m_readOnly = false;
    int m_fetchSize = 256;
    int m_rowCount = 0; // rows shown to views so far
    int m_columnCount = 0;
    bool m_changing = false; // between the begin and the end of a change to the rows
};

} // namespace db
