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

namespace {

// Hands every cell editor's keys to the grid before the editor sees them, so that the grid's
// keys work while a cell is being edited.
class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(EditableDataGrid* grid)
        : QStyledItemDelegate(grid)
        , m_grid(grid)
    {
    }

    QWidget* createEditor(
        QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (editor)
            editor->installEventFilter(m_grid);
        return editor;
    }

private:
    EditableDataGrid* m_grid;
};

} // namespace

EditableDataGrid::EditableDataGrid(QWidget* parent)
    : DataGrid(parent)
{
    // The editor follows the cursor only while the grid has the focus (see currentChanged): the
    // view's own trigger would take the focus from the window's other controls.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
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
    bool handled = false;
    guard([&] { handled = gridKey(*event); });
    if (handled)
        return;
    DataGrid::keyPressEvent(event);
}

bool EditableDataGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        bool handled = false;
        guard([&] { handled = gridKey(*static_cast<QKeyEvent*>(event)); });
        if (handled)
            return true;
    }
    return DataGrid::eventFilter(watched, event);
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

void EditableDataGrid::editCurrentCell()
{
    if (currentIndex().isValid() && state() != QAbstractItemView::EditingState && hasFocusWithin())
        edit(currentIndex());
}

void EditableDataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    DataGrid::currentChanged(current, previous);
    editCurrentCell();
}

void EditableDataGrid::focusInEvent(QFocusEvent* event)
{
    DataGrid::focusInEvent(event);
    editCurrentCell();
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
