#pragma once

#include <QPointer>
#include <QTableView>

namespace db {
class DataSource;
}

namespace ui {

// A read-only grid over a dataset, as the module's windows show one: bold titles that can be
// clicked, a row indicator, lines between the cells, columns the user can resize, and Tab from
// column to column. Its current row is the dataset's current record, whichever of the two moves.
// Rows come from the data source as the grid scrolls to them.
class DataGrid : public QTableView {
    Q_OBJECT
    Q_DISABLE_COPY(DataGrid)

public:
    explicit DataGrid(QWidget* parent = nullptr);

    db::DataSource* dataSource() const;
    void setDataSource(db::DataSource* source);
    // The dataset's current record as a row of the grid; -1 when there is none.
    int currentRecord() const;

signals:
    void titleClicked(int column);
    // A double click on the rows' area, over a row or below the last one.
    void dblClick();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

    // Puts the grid's cursor on ROW, the dataset's current record.
    void showCurrentRecord(int row);

private:
    QPointer<db::DataSource> m_dataSource;
};

} // namespace ui
