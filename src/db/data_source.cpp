#include "db/data_source.h"

#include "db/error.h"
#include "db/query.h"
#include "db/unhandled_errors.h"

#include <algorithm>

namespace db {

DataSource::DataSource(QObject* parent)
    : QAbstractTableModel(parent)
{
}

Query* DataSource::DataSet() const
{
    return m_dataSet;
}

void DataSource::setDataSet(Query* dataSet)
{
    if (m_dataSet == dataSet)
        return;
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    reset();
    if (!dataSet)
        return;
    connect(dataSet, &Query::dataSetReset, this, &DataSource::reset);
    connect(dataSet, &Query::rowAboutToBeInserted, this, [this](int row) {
        showRowsUpTo(row, false);
        m_changing = true;
        beginInsertRows(QModelIndex(), row, row);
    });
    connect(dataSet, &Query::rowInserted, this, [this] {
        ++m_rowCount;
        endInsertRows();
        m_changing = false;
    });
    connect(dataSet, &Query::rowAboutToBeRemoved, this, [this](int row) {
        showRowsUpTo(row, true);
        m_changing = true;
        beginRemoveRows(QModelIndex(), row, row);
    });
    connect(dataSet, &Query::rowRemoved, this, [this] {
        --m_rowCount;
        endRemoveRows();
        m_changing = false;
    });
    connect(dataSet, &Query::rowChanged, this, [this](int row) {
        if (row >= 0 && row < m_rowCount && m_columnCount > 0)
            emit dataChanged(index(row, 0), index(row, m_columnCount - 1));
    });
    connect(dataSet, &Query::currentRowChanged, this, [this](int row) {
        showRowsUpTo(row, true);
        emit currentRowChanged(row);
    });
    connect(dataSet, &QObject::destroyed, this, [this] { reset(); });
}

void DataSource::setFetchSize(int rows)
{
    m_fetchSize = std::max(rows, 0);
    if (m_fetchSize == 0)
        showRowsUpTo(dataSetRowCount(), false);
}

int DataSource::dataSetRowCount() const
{
    return m_dataSet && m_dataSet->Active() ? m_dataSet->viewRowCount() : 0;
}

void DataSource::reset()
{
    m_changing = true;
    beginResetModel();
    const int rows = dataSetRowCount();
    m_rowCount = m_fetchSize > 0 ? std::min(rows, m_fetchSize) : rows;
    m_columnCount = m_dataSet && m_dataSet->Active() ? m_dataSet->FieldCount() : 0;
    endResetModel();
    m_changing = false;
}

void DataSource::showRowsUpTo(int row, bool showRow)
{
    const int wanted = std::min(showRow ? row + 1 : row, dataSetRowCount());
    if (wanted <= m_rowCount)
        return;
    m_changing = true;
    beginInsertRows(QModelIndex(), m_rowCount, wanted - 1);
    m_rowCount = wanted;
    endInsertRows();
    m_changing = false;
}

bool DataSource::canFetchMore(const QModelIndex& parent) const
{
    // While controls are disabled the dataset may hold rows the model has not been told of.
    // A view that asks while it hears of a change gets its rows after it.
    return !parent.isValid() && !m_changing && m_dataSet && !m_dataSet->ControlsDisabled()
        && m_rowCount < dataSetRowCount();
}

void DataSource::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    showRowsUpTo(m_fetchSize > 0 ? m_rowCount + m_fetchSize : dataSetRowCount(), false);
}

int DataSource::currentRow() const
{
    return m_dataSet && m_dataSet->Active() ? m_dataSet->viewCurrentRow() : -1;
}

int DataSource::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int DataSource::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columnCount;
}

QVariant DataSource::data(const QModelIndex& index, int role) const
{
    // While controls are disabled the counts here lag behind the dataset; the dataset answers
    // rows that have gone with nothing.
    if (!index.isValid() || !m_dataSet || !m_dataSet->Active() || index.column() >= m_dataSet->FieldCount())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_dataSet->viewText(index.row(), index.column());
    case Qt::TextAlignmentRole: {
        // As an int, which views read as the alignment: a variant of Qt::Alignment would register
        // that type with Qt from this code, and a host that unloads the module and loads it again
        // would find Qt's registry pointing into the unloaded copy.
        const FieldType type = m_dataSet->Fields(index.column()).DataType();
        if (type == FieldType::Float || type == FieldType::Integer)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    default:
        return QVariant();
    }
}

QVariant DataSource::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && m_dataSet && section >= 0
        && section < m_dataSet->FieldCount())
        return m_dataSet->Fields(section).DisplayName();
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DataSource::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && !m_readOnly && m_dataSet && m_dataSet->CanModify())
        flags |= Qt::ItemIsEditable;
    return flags;
}

template <typename Work> bool DataSource::guarded(Work&& work)
{
    try {
        work();
        return true;
    } catch (const Abort&) {
        return false;
    } catch (...) {
        if (m_errorHandler)
            m_errorHandler(std::current_exception());
        else
            UnhandledErrors::report(std::current_exception());
        return false;
    }
}

void DataSource::moveTo(int row)
{
    Query& dataSet = *m_dataSet;
    if (dataSet.viewCurrentRow() == row)
        return;
    const bool inserting = dataSet.State() == DataSetState::Insert;
    const int insertedRow = dataSet.viewCurrentRow();
    const int rowsBefore = dataSet.viewRowCount();
    dataSet.CheckBrowseMode();
    // An untouched new record was dropped: the rows below it moved up.
    if (inserting && dataSet.viewRowCount() < rowsBefore && row > insertedRow)
        --row;
    dataSet.setRecNo(row + 1);
}

bool DataSource::setCurrentRow(int row)
{
    if (!m_dataSet || !m_dataSet->Active() || row < 0)
        return false;
    // A view's cursor pushed aside by rows coming or going is no move of the user's: the dataset
    // places its own cursor once the change is done, and a record being cancelled or deleted
    // must not be posted on the way.
    if (m_changing)
        return true;
    return guarded([&] { moveTo(row); });
}

bool DataSource::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // An editor closed without a change leaves the record as it was.
    if (value.typeId() == QMetaType::QString
        && value.toString() == m_dataSet->viewText(index.row(), index.column()))
        return true;
    return guarded([&] {
        moveTo(index.row());
        if (m_dataSet->State() == DataSetState::Browse)
            m_dataSet->Edit();
        m_dataSet->Fields(index.column()).setValue(value);
    });
}

} // namespace db
