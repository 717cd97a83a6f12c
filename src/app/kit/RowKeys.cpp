#include "RowKeys.h"

#include "FocusRules.h"
#include <QAbstractItemView>
#include <QAction>

#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <climits>
#include <utility>

namespace tobaru
{

namespace
{

bool isMove(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

} // namespace

RowKeys::RowKeys(QAbstractItemView* view)
    : QObject(view)
    , m_view(view)
{
    view->setFocusPolicy(Qt::StrongFocus);
    view->installEventFilter(this);
    m_viewport = view->viewport();
    m_viewport->installEventFilter(this);
    // A widget says it goes before its children do. A model the view owns (a tree widget's) is
    // reset as it goes, after the view is no longer one: from then on nothing here asks the view.
    connect(view, &QObject::destroyed, this, [this] {
        if (m_model) {
            disconnect(m_model, nullptr, this, nullptr);
            m_model = nullptr;
        }
    });
    follow();
}

void RowKeys::chooseClicked(const QMouseEvent& click)
{
    // A click on a row's tick is the tick's alone to the view, which leaves its current row where it
    // was; the keys act on the row the person clicked all the same, as after a click anywhere on it.
    const QPoint at = click.position().toPoint();
    const QModelIndex row = m_view->indexAt(at);
    QItemSelectionModel* selection = m_view->selectionModel();
    // A tree's branch mark, left of its row's cell, opens or closes the branch and chooses nothing.
    if (click.button() != Qt::LeftButton || click.modifiers() != Qt::NoModifier || !row.isValid()
        || !m_view->visualRect(row).contains(at) || !selection
        || m_view->selectionMode() == QAbstractItemView::NoSelection || !(row.flags() & Qt::ItemIsSelectable)) {
        return;
    }
    const QItemSelectionModel::SelectionFlags rows = m_view->selectionBehavior() == QAbstractItemView::SelectRows
        ? QItemSelectionModel::Rows
        : QItemSelectionModel::NoUpdate;
    selection->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect | rows);
}

RowKeys& RowKeys::of(QAbstractItemView* view)
{
    if (auto* keys = view->findChild<RowKeys*>(QString(), Qt::FindDirectChildrenOnly)) {
        keys->follow();
        return *keys;
    }
    return *new RowKeys(view);
}

void RowKeys::follow()
{
    QAbstractItemModel* model = m_view->model();
    if (model == m_model) {
        return;
    }
    if (m_model) {
        disconnect(m_model, nullptr, this, nullptr);
    }
    m_model = model;
    m_chosenBeforeReset = -1;
    if (!model) {
        return;
    }
    for (const auto change : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
        connect(model, change, this, &RowKeys::followRows);
    }
    connect(model, &QAbstractItemModel::modelReset, this, &RowKeys::followRows);
    connect(model, &QAbstractItemModel::layoutChanged, this, &RowKeys::followRows);
    followRows();
    // The selection model hears of a removal first: it drops the chosen rows that go and moves
    // the keyboard off them, unchosen.
    connect(model, &QAbstractItemModel::rowsRemoved, this,
        [this](const QModelIndex& parent, int first) { rowsGone(parent, first); });
    // The view chooses its rows again itself once the model is made anew (see restoreSelection).
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this,
        [this] { m_chosenBeforeReset = firstChosen(m_view->rootIndex(), 0, INT_MAX); });
}

void RowKeys::followRows()
{
    // An empty list is no stop: Tab, and the keyboard a screen gives its first control, go on to
    // the controls around it, where the keys do something.
    const bool rows = m_model && m_model->rowCount(m_view->rootIndex()) > 0;
    m_view->setFocusPolicy(rows ? Qt::StrongFocus : Qt::NoFocus);
}

int RowKeys::firstChosen(const QModelIndex& parent, int first, int last) const
{
    const QItemSelectionModel* selection = m_view->selectionModel();
    int found = -1;
    if (!selection) {
        return found;
    }
    for (const QItemSelectionRange& range : selection->selection()) {
        if (range.isValid() && range.parent() == parent && range.top() <= last && range.bottom() >= first) {
            const int top = std::max(range.top(), first);
            found = found < 0 ? top : std::min(found, top);
        }
    }
    return found;
}

void RowKeys::rowsGone(const QModelIndex& parent, int first)
{
    QItemSelectionModel* selection = m_view->selectionModel();
    const QModelIndex current = m_view->currentIndex();
    if (!selection || !m_model || parent != m_view->rootIndex() || !current.isValid() || isChosen(current)) {
        return;
    }
    if (selection->hasSelection()) {
        // Some chosen rows stay: the keyboard moves onto one of them.
        restoreSelection(m_view, selection->selection());
        return;
    }
    // The chosen row went with the removed ones, and the selection model left the keyboard on
    // the row above them (the first row when there is none), unchosen.
    if (current.parent() == parent && current.row() == std::max(first - 1, 0)) {
        const int count = m_model->rowCount(parent);
        chooseInstead(m_view, m_model->index(std::min(first, count - 1), 0, parent));
    }
}

void RowKeys::chooseInstead(QAbstractItemView* view, const QModelIndex& neighbour)
{
    QItemSelectionModel* selection = view->selectionModel();
    if (!selection) {
        return;
    }
    // The window's own focus widget: an alert over the window holds the application's focus.
    if (neighbour.isValid() && view->window()->focusWidget() == view) {
        selection->setCurrentIndex(neighbour, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
        selection->clearSelection();
        selection->clearCurrentIndex();
    }
}

bool RowKeys::isChosen(const QModelIndex& index) const
{
    const QItemSelectionModel* selection = m_view->selectionModel();
    return m_view->selectionMode() == QAbstractItemView::NoSelection || (selection && selection->isSelected(index));
}

void RowKeys::chooseCurrent()
{
    const QModelIndex current = m_view->currentIndex();
    if (current.isValid() && !isChosen(current)) {
        m_view->selectionModel()->setCurrentIndex(
            current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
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
    auto* keys = view->findChild<RowKeys*>(QString(), Qt::FindDirectChildrenOnly);
    const int chosenBefore = keys ? std::exchange(keys->m_chosenBeforeReset, -1) : -1;
    if (rows.isEmpty() && chosenBefore >= 0 && view->model()) {
        // What was chosen is gone from the model made anew: the row now in its place.
        const QAbstractItemModel* model = view->model();
        const int count = model->rowCount(view->rootIndex());
        chooseInstead(
            view, count > 0 ? model->index(std::min(chosenBefore, count - 1), 0, view->rootIndex()) : QModelIndex());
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

bool RowKeys::shows(const QModelIndex& row) const
{
    const QRect cell = m_view->visualRect(row);
    // None for a row in a closed branch.
    return cell.isValid()
        && FocusRules::isInView(m_view->viewport(), QRect(0, cell.top(), m_view->viewport()->width(), cell.height()));
}

void RowKeys::bringIntoView(const QModelIndex& row)
{
    if (row.isValid()) {
        m_view->scrollTo(row);
        scrollToCurrent(row);
    }
}

const RowKeys::Action* RowKeys::actionFor(const QKeyEvent& key) const
{
    // Keypad Enter comes with the keypad modifier; any other modifier makes another key.
    if (key.modifiers() & ~Qt::KeypadModifier) {
        return nullptr;
    }
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return &m_open;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        return &m_remove;
    case Qt::Key_Space:
        return &m_toggle;
    default:
        return nullptr;
    }
}

bool RowKeys::isShortcutHere(const QKeyEvent& key) const
{
    const QKeySequence pressed(key.key());
    for (const QAction* action : m_view->actions()) {
        if (action->isEnabled() && action->shortcuts().contains(pressed)) {
            return true;
        }
    }
    return false;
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
    if (watched == m_viewport && event->type() == QEvent::MouseButtonPress) {
        chooseClicked(*static_cast<QMouseEvent*>(event));
        return false;
    }
    if (watched == m_view && event->type() == QEvent::FocusIn) {
        follow();
        if (QItemSelectionModel* selection = m_view->selectionModel()) {
            // Made anew with each model the view is given: followed once the view has the keys.
            connect(
                selection, &QItemSelectionModel::currentChanged, this, &RowKeys::scrollToCurrent, Qt::UniqueConnection);
        }
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Brought by the keys or given by the program (a change of screen), the keyboard lands on
        // a row that shows, and the page around shows it, not only some part of the view. A click
        // chooses its own; a window or pop-up gives back the focus as it was.
        if (FocusRules::scrollsOnFocus(reason)) {
            showKeyboardRow();
            bringIntoView(m_view->currentIndex());
        }
        return false;
    }
    if (watched != m_view || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool press = event->type() == QEvent::KeyPress;
    if (press && !m_forwarding && (key->modifiers() & Qt::ControlModifier) && isMove(key->key())) {
        // The view moves its current row alone with Ctrl held; the row it lands on is chosen too.
        QKeyEvent again(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), key->count());
        m_forwarding = true;
        QCoreApplication::sendEvent(m_view, &again);
        m_forwarding = false;
        chooseCurrent();
        return true;
    }
    const Action* action = actionFor(*key);
    if (!action) {
        return false;
    }
    const QModelIndex current = m_view->currentIndex();
    const bool chosen = current.isValid() && isChosen(current);
    // A chosen row scrolled out of sight (with the wheel, say) is brought back first, and the key
    // does nothing more: the keys never act on a row the user can't see. The view takes the key
    // from a shortcut of its own for it (the register's Delete).
    if (chosen && (*action || isShortcutHere(*key)) && !shows(current)) {
        if (press) {
            bringIntoView(current);
        }
        event->accept();
        return true;
    }
    if (!press || !*action) {
        return false;
    }
    if (chosen) {
        (*action)(current);
    }
    return true;
}

} // namespace tobaru
