#pragma once

#include "ui/data_grid.h"

namespace ui {

// A grid in which the user edits the rows of a dataset that keeps its changes in memory (cached
// updates). The cell's editor is always shown; Tab moves from cell to cell; Down on the last row
// appends a row and Insert inserts one before the current row; Ctrl+Delete deletes the current
// row after the toolkit's confirmation; Esc cancels the record's edit. A new row that the user
// leaves untouched is dropped, when the cursor moves off it or the focus leaves the grid.
// A record is posted when the cursor leaves it (see db::DataSource::setData).
class EditableDataGrid : public DataGrid {
    Q_OBJECT
    Q_DISABLE_COPY(EditableDataGrid)

public:
    explicit EditableDataGrid(QWidget* parent = nullptr);
    ~EditableDataGrid() override;

    // The text of the confirmation before a row is deleted.
    static QString deleteQuestion();

    using DataGrid::edit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    class CellDelegate;

    // Runs the grid's own keys, its errors going to the application's handler; false for the
    // keys left to the view or the cell's editor.
    bool handledKey(const QKeyEvent& key);
    bool gridKey(const QKeyEvent& key);
    void closeOpenEditor(bool keepItsText);
    void appendRow();
    void deleteRow();
    void dropUntouchedNewRow();
    // The focus is in the grid or in a cell's editor.
    bool hasFocusWithin() const;
};

} // namespace ui
