#include "ui/enter_key_navigation.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>

namespace ui {

namespace {

// The grid of the active control: the grid itself, or the grid whose cell editor it is.
QTableView* gridOf(QWidget* control)
{
    for (QWidget* widget = control; widget && !widget->isWindow(); widget = widget->parentWidget()) {
        if (auto* grid = qobject_cast<QTableView*>(widget))
            return grid;
    }
    return nullptr;
}

bool isMemo(const QWidget* control)
{
    return qobject_cast<const QPlainTextEdit*>(control) || qobject_cast<const QTextEdit*>(control);
}

void selectNextColumn(QTableView& grid)
{
    const QAbstractItemModel* model = grid.model();
    if (!model)
        return;
    const QModelIndex root = grid.rootIndex();
    const int columns = model->columnCount(root);
    const QModelIndex current = grid.currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    if (columns == 0 || row >= model->rowCount(root))
        return;
    const int column = current.isValid() && current.column() < columns - 1 ? current.column() + 1 : 0;
    grid.setCurrentIndex(model->index(row, column, root));
}

// The platform's next-control step, as Tab takes it: a Tab sent to the window itself moves the
// focus along the tab order without any control seeing the key.
void focusNextControl(QWidget& window)
{
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &tab);
}

} // namespace

void navigateOnEnter(QWidget& window, QChar& key)
{
    if (key != QChar(13))
        return;
    QWidget* active = window.focusWidget();
    if (QTableView* grid = gridOf(active)) {
        selectNextColumn(*grid);
        return;
    }
    if (isMemo(active))
        return;
    key = QChar();
    focusNextControl(window);
}

} // namespace ui
