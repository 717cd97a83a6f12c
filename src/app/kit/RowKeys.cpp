#include "RowKeys.h"

#include "FocusRules.h"
#include <QAbstractItemView>

#include <QEvent>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>

namespace tobaru
{

RowKeys::RowKeys(QAbstractItemView* view)
    : QObject(view)
    , m_view(view)
{
    view->setFocusPolicy(Qt::StrongFocus);
    view->installEventFilter(this);
}

RowKeys& RowKeys::of(QAbstractItemView* view)
{
    if (auto* keys = view->findChild<RowKeys*>(QString(), Qt::FindDirectChildrenOnly)) {
        return *keys;
    }
    return *new RowKeys(view);
}

RowKeys& RowKeys::open(Action action)
{
    m_open = std::move(action);
    return *this;
}

RowKeys& RowKeys::remove(Action action)
{
    m_remove = std::move(action);
    return *this;
}

RowKeys& RowKeys::toggle(Action action)
{
    m_toggle = std::move(action);
    return *this;
}

void RowKeys::restoreSelection(QAbstractItemView* view, const QItemSelection& rows)
{
    QItemSelectionModel* selection = view->selectionModel();
    if (!selection) {
        return;
    }
    QModelIndex current = selection->currentIndex();
    if (!rows.contains(current)) {
        current = {};
        for (const QItemSelectionRange& range : rows) {
            if (range.isValid() && (!current.isValid() || range.top() < current.row())) {
                current = range.topLeft();
            }
        }
    }
    if (current.isValid()) {
        selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    } else {
        selection->clearCurrentIndex();
    }
    selection->select(rows, QItemSelectionModel::ClearAndSelect);
}

void RowKeys::restoreSelection(QAbstractItemView* view, int row)
{
    QItemSelection rows;
    if (const QAbstractItemModel* model = view->model();
        model && row >= 0 && row < model->rowCount(view->rootIndex())) {
        rows.select(model->index(row, 0, view->rootIndex()),
            model->index(row, model->columnCount(view->rootIndex()) - 1, view->rootIndex()));
    }
    restoreSelection(view, rows);
}

void RowKeys::showKeyboardRow()
{
    QItemSelectionModel* selection = m_view->selectionModel();
    QAbstractItemModel* model = m_view->model();
    if (!selection || !model || selection->hasSelection()
        || m_view->selectionMode() == QAbstractItemView::NoSelection) {
        return;
    }
    QModelIndex row = m_view->currentIndex();
    if (!row.isValid()) {
        row = model->index(0, 0, m_view->rootIndex());
    }
    if (row.isValid()) {
        selection->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
}

void RowKeys::scrollToCurrent(const QModelIndex& current)
{
    if (!current.isValid() || !m_view->hasFocus()) {
        return;
    }
    const QRect cell = m_view->visualRect(current);
    // The whole row, in the view's own coordinates.
    const QRect row(m_view->viewport()->mapTo(m_view, QPoint(0, cell.top())), QSize(m_view->width(), cell.height()));
    FocusRules::scrollIntoView(m_view, row);
}

bool RowKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::FocusIn) {
        if (QItemSelectionModel* selection = m_view->selectionModel()) {
            // Made anew with each model the view is given: followed once the view has the keys.
            connect(
                selection, &QItemSelectionModel::currentChanged, this, &RowKeys::scrollToCurrent, Qt::UniqueConnection);
        }
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason) {
            showKeyboardRow();
        }
        // The page around shows the row the keys act on, not only some part of the view.
        if (FocusRules::scrollsOnFocus(reason)) {
            scrollToCurrent(m_view->currentIndex());
        }
        return false;
    }
    if (watched != m_view || event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    // Keypad Enter comes with the keypad modifier; any other modifier makes another key.
    if (key->modifiers() & ~Qt::KeypadModifier) {
        return false;
    }
    const Action* action = nullptr;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        action = &m_open;
        break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        action = &m_remove;
        break;
    case Qt::Key_Space:
        action = &m_toggle;
        break;
    default:
        return false;
    }
    if (!*action) {
        return false;
    }
    const QModelIndex current = m_view->currentIndex();
    if (current.isValid()) {
        (*action)(current);
    }
    return true;
}

} // namespace tobaru
