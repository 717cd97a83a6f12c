#include "FocusRules.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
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
    // A flat button draws no frame to mark. The kit's style marks the focus on a default button
    // inside its fill, where a ring in the accent colour would not show.
    if (const auto* push = qobject_cast<const QPushButton*>(&button)) {
        return push->isFlat();
    }
    const auto* tool = qobject_cast<const QToolButton*>(&button);
    return tool && tool->autoRaise();
}

} // namespace

void FocusRules::scrollIntoView(QWidget* widget, QRect rect)
{
    if (rect.isEmpty()) {
        rect = widget->rect();
    }
    // From the innermost page out: each scrolls the part of the ones inside it that shows.
    for (QWidget* outer = widget; outer && !outer->isWindow(); outer = outer->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(outer->parentWidget());
        if (!area || !area->widget() || !area->widget()->isAncestorOf(widget)) {
            continue;
        }
        const QRect inPage(widget->mapTo(area->widget(), rect.topLeft()), rect.size());
        // Margins as small as the rectangle allows: a tall one shows from its top.
        const int xMargin = std::clamp((area->viewport()->width() - inPage.width()) / 2, 0, 12);
        const int yMargin = std::clamp((area->viewport()->height() - inPage.height()) / 2, 0, 12);
        area->ensureVisible(
            inPage.center().x(), inPage.center().y(), inPage.width() / 2 + xMargin, inPage.height() / 2 + yMargin);
    }
}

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
    if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
        // A mouse click lands on what shows already; a pop-up closing gives back the focus it took.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::MouseFocusReason && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            scrollIntoView(static_cast<QWidget*>(watched));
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
