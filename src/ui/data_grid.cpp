/*
 * A read-only table view whose cursor and whose data source's current row follow each other.
 * setDataSource() wires both directions: a row change in the source goes to showCurrentRecord(),
 * and a cursor move in the view goes to the source's setCurrentRow(), which may refuse it.
 */
#include "ui/data_grid.h"

#include "db/data_source.h"

#include <QHeaderView>
#include <QMouseEvent>

namespace ui {

DataGrid::DataGrid(QWidget* parent)
    : QTableView(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(true);
    setShowGrid(true);
    setWordWrap(false);
    verticalHeader()->setVisible(true);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    QHeaderView* titles = horizontalHeader();
    titles->setSectionsClickable(true);
    titles->setHighlightSections(true);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setSortIndicatorShown(false);
    QFont bold = titles->font();
    bold.setBold(true);
    titles->setFont(bold);
    connect(titles, &QHeaderView::sectionClicked, this, &DataGrid::titleClicked);
}

db::DataSource* DataGrid::dataSource() const
{
    return m_dataSource;
}

void DataGrid::setDataSource(db::DataSource* source)
{
    // Cuts the old source's signals to this grid, so that it can no longer move the cursor.
    if (m_dataSource)
        disconnect(m_dataSource, nullptr, this, nullptr);
    m_dataSource = source;
    // Must come before the connections below: setModel() gives the view a new selection model, and
    // a connection made earlier would sit on the old one.
    setModel(source);
    if (!source)
        return;
    connect(source, &db::DataSource::currentRowChanged, this, &DataGrid::showCurrentRecord);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, source,
        [this, source](const QModelIndex& current) {
            // A refused move (the record left behind could not be posted) puts the cursor back,
            // once the view has finished moving it.
            if (current.isValid() && !source->setCurrentRow(current.row()))
                QMetaObject::invokeMethod(
                    this, [this] { showCurrentRecord(currentRecord()); }, Qt::QueuedConnection);
        });
    // The source may already be on a row, and no signal will announce that, so the cursor is
    // placed here.
    showCurrentRecord(source->currentRow());
}

int DataGrid::currentRecord() const
{
    // Without a source this is -1, which showCurrentRecord() ignores.
    return m_dataSource ? m_dataSource->currentRow() : -1;
}

void DataGrid::showCurrentRecord(int row)
{
    if (row < 0 || !m_dataSource || row >= m_dataSource->rowCount())
        return;
    // Keeps the cursor in its column when only the row changes; with no cursor yet it starts at
    // column 0.
    int column = currentIndex().isValid() ? currentIndex().column() : 0;
    // A hidden column cannot hold the cursor: the first one shown takes it.
    if (isColumnHidden(column)) {
        const int columns = m_dataSource->columnCount();
        column = 0;
        // Stops at the last column even if that is hidden too, so the index stays in range. With
        // columns 0 and 1 of three hidden, it ends at 2.
        while (column < columns - 1 && isColumnHidden(column))
            ++column;
    }
    setCurrentIndex(m_dataSource->index(row, column));
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base class handles the event first, so its own processing is done when dblClick is
    // emitted.
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit dblClick();
}

} // namespace ui
