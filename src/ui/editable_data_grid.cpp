#include "ui/editable_data_grid.h"

#include "db/data_source.h"
#include "db/query.h"
#include "ui/application_errors.h"
#include "ui/message_box.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <QTimer>

namespace ui {

// Hands every cell editor's keys to the grid before the delegate's own handling of them (which
// would take Esc only to close the editor), so that the grid's keys work while a cell is being
// edited. The view installs the delegate on each editor as the editor's event filter.
class EditableDataGrid::CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(EditableDataGrid* grid)
        : QStyledItemDelegate(grid)
        , m_grid(grid)
    {
    }

protected:
    bool eventFilter(QObject* editor, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && m_grid->handledKey(*static_cast<QKeyEvent*>(event)))
            return true;
        return QStyledItemDelegate::eventFilter(editor, event);
    }

private:
    EditableDataGrid* m_grid;
};

EditableDataGrid::EditableDataGrid(QWidget* parent)
    : DataGrid(parent)
{
    // The editor follows the cursor, but only while the grid has the focus (see edit).
    setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked
        | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
        | QAbstractItemView::SelectedClicked);
    setItemDelegate(new CellDelegate(this));
}

EditableDataGrid::~EditableDataGrid() = default;

QString EditableDataGrid::deleteQuestion()
{
    // The toolkit's own text, which its localizer translates.
    return QCoreApplication::translate("QDataGrid", "Delete record?");
}

void EditableDataGrid::keyPressEvent(QKeyEvent* event)
{
    if (handledKey(*event))
        return;
    DataGrid::keyPressEvent(event);
}

bool EditableDataGrid::handledKey(const QKeyEvent& key)
{
    bool handled = false;
    guard([&] { handled = gridKey(key); });
    return handled;
}

bool EditableDataGrid::gridKey(const QKeyEvent& key)
{
    db::Query* dataSet = dataSource() ? dataSource()->DataSet() : nullptr;
    if (!dataSet || !dataSet->CanModify())
        return false;
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (key.key() == Qt::Key_Insert && modifiers == Qt::NoModifier) {
        closeOpenEditor(true);
        dataSet->Insert();
        return true;
    }
    if (key.key() == Qt::Key_Delete && modifiers == Qt::ControlModifier) {
        deleteRow();
        return true;
    }
    if (key.key() == Qt::Key_Escape && modifiers == Qt::NoModifier
        && dataSet->State() != db::DataSetState::Browse) {
        closeOpenEditor(false);
        dataSet->Cancel();
        return true;
    }
    if (key.key() == Qt::Key_Down && modifiers == Qt::NoModifier
        && dataSet->viewCurrentRow() >= dataSet->viewRowCount() - 1) {
        appendRow();
        return true;
    }
    return false;
}

void EditableDataGrid::closeOpenEditor(bool keepItsText)
{
    // Closed before the cursor moves: the view would otherwise hand its text to the row the
    // cursor leaves, after the move.
    QWidget* focused = QApplication::focusWidget();
    if (!focused || !viewport()->isAncestorOf(focused))
        return;
    if (keepItsText)
        commitData(focused);
    closeEditor(focused, QAbstractItemDelegate::NoHint);
}

void EditableDataGrid::appendRow()
{
    db::Query& dataSet = *dataSource()->DataSet();
    closeOpenEditor(true);
    // Down on a new row the user has not touched yet adds nothing.
    if (dataSet.State() == db::DataSetState::Insert && !dataSet.Modified())
        return;
    dataSet.Append();
}

void EditableDataGrid::deleteRow()
{
    db::Query& dataSet = *dataSource()->DataSet();
    if (dataSet.viewRowCount() == 0)
        return;
    const MessageBoxCall question { QString(), deleteQuestion(), QMessageBox::Question,
        QMessageBox::Ok | QMessageBox::Cancel };
    if (MessageBox::show(this, question, QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    closeOpenEditor(false);
    dataSet.Delete();
}

bool EditableDataGrid::hasFocusWithin() const
{
    const QWidget* focused = QApplication::focusWidget();
    return focused && (focused == this || isAncestorOf(focused));
}

bool EditableDataGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // Opening the editor takes the focus: the cursor moved by the program while the user is in
    // another control leaves it there.
    if (trigger == QAbstractItemView::CurrentChanged && !hasFocusWithin())
        return false;
    return DataGrid::edit(index, trigger, event);
}

void EditableDataGrid::focusInEvent(QFocusEvent* event)
{
    DataGrid::focusInEvent(event);
    const QModelIndex current = currentIndex();
    if (current.isValid() && state() != QAbstractItemView::EditingState
        && current.flags().testFlag(Qt::ItemIsEditable))
        edit(current, QAbstractItemView::CurrentChanged, nullptr);
}

void EditableDataGrid::focusOutEvent(QFocusEvent* event)
{
    DataGrid::focusOutEvent(event);
    // The focus may only have gone into a cell's editor: look once it has settled.
    QTimer::singleShot(0, this, [this] { guard([this] { dropUntouchedNewRow(); }); });
}

void EditableDataGrid::dropUntouchedNewRow()
{
    if (hasFocusWithin())
        return;
    db::Query* dataSet = dataSource() ? dataSource()->DataSet() : nullptr;
    if (dataSet && dataSet->State() == db::DataSetState::Insert && !dataSet->Modified())
        dataSet->Cancel();
}

} // namespace ui
