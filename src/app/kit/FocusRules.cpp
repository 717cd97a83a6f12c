#include "FocusRules.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

namespace tobaru
{

namespace
{

// Whether the style draws `button` without any mark of the focus.
bool marksNoFocus(const QAbstractButton& button)
{
    // A style sheet draws its own focus rectangle.
    if (!button.styleSheet().isEmpty()) {
        return false;
    }
    // A flat button draws no frame to mark, and a sheet's default button is drawn the same with
    // the focus as without.
    if (const auto* push = qobject_cast<const QPushButton*>(&button)) {
        return push->isFlat() || push->isDefault();
    }
    const auto* tool = qobject_cast<const QToolButton*>(&button);
    return tool && tool->autoRaise();
}

} // namespace

FocusRules::FocusRules(QObject* parent)
    : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool FocusRules::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Polish) {
        if (auto* view = qobject_cast<QAbstractItemView*>(watched)) {
            // Arrows move in a list; Tab leaves it.
            view->setTabKeyNavigation(false);
            return false;
        }
        auto* area = qobject_cast<QAbstractScrollArea*>(watched);
        const bool control = qobject_cast<QTextEdit*>(watched) || qobject_cast<QPlainTextEdit*>(watched);
        if (area && !control) {
            area->setFocusPolicy(Qt::NoFocus);
        }
        return false;
    }
    if (event->type() != QEvent::Paint || watched == m_painting) {
        return false;
    }
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button || !button->hasFocus() || !button->window()->testAttribute(Qt::WA_KeyboardFocusChange)
        || !marksNoFocus(*button)) {
        return false;
    }
    // The button draws itself first, then the ring goes over it.
    m_painting = button;
    QCoreApplication::sendEvent(button, event);
    m_painting = nullptr;
    QPainter painter(button);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QApplication::palette().color(QPalette::Active, QPalette::Highlight), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(button->rect()).adjusted(1, 1, -1, -1), 4, 4);
    return true;
}

} // namespace tobaru
