#include "RowKeys.h"

#include <QAbstractItemView>
#include <QEvent>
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

bool RowKeys::eventFilter(QObject* watched, QEvent* event)
{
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
