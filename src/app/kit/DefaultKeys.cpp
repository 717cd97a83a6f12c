#include "DefaultKeys.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QWidget>

namespace tobaru
{

DefaultKeys::DefaultKeys(QWidget* scope, QAbstractButton* defaultButton, QAbstractButton* cancelButton)
    : QObject(scope)
    , m_default(defaultButton)
    , m_cancel(cancelButton)
{
    scope->installEventFilter(this);
}

bool DefaultKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) {
        return QObject::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & ~Qt::KeypadModifier) {
        return false;
    }
    QAbstractButton* button = nullptr;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        button = m_default;
    } else if (key->key() == Qt::Key_Escape) {
        button = m_cancel;
    } else {
        return false;
    }
    // Taken even when the button can't act, so a disabled default does nothing rather than let
    // the key reach the window.
    if (button && button->isVisible() && button->isEnabled()) {
        button->click();
    }
    return button != nullptr;
}

} // namespace tobaru
