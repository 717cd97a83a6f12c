/*
 * Turns a list of widgets into a Tab chain and reads the chain back. set links each Tab-taking
 * widget in turn with QWidget::setTabOrder. walk follows nextInFocusChain from a start, and first
 * uses walk to find the first stop inside an area.
 */
#include "FocusChain.h"

#include <QWidget>

namespace tobaru
{

namespace
{

bool takesTab(const QWidget* widget)
{
    // A widget with a focus proxy hands its focus on, so it is not itself a stop.
    return (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
}

} // namespace

void FocusChain::set(const QList<QWidget*>& visualOrder)
{
    QList<QWidget*> chain;
    for (QWidget* widget : visualOrder) {
        if (!widget) {
            continue;
        }
        // A widget with a proxy joins the chain itself, so its descendants are not added.
        if (takesTab(widget) || widget->focusProxy()) {
            chain.append(widget);
            continue;
        }
        for (QWidget* child : widget->findChildren<QWidget*>()) {
            if (takesTab(child)) {
                chain.append(child);
            }
        }
    }
    for (qsizetype i = 1; i < chain.size(); ++i) {
        QWidget::setTabOrder(chain[i - 1], chain[i]);
    }
}

QList<QWidget*> FocusChain::walk(QWidget* start)
{
    QList<QWidget*> visited;
    QWidget* widget = start;
    do {
        if (takesTab(widget) && widget->isVisible() && widget->isEnabled()) {
            visited.append(widget);
        }
        widget = widget->nextInFocusChain();
    } while (widget && widget != start && visited.size() < 1000);
    return visited;
}

QWidget* FocusChain::first(QWidget* area)
{
    for (QWidget* widget : walk(area)) {
        if (area->isAncestorOf(widget)) {
            return widget;
        }
    }
    return nullptr;
}

} // namespace tobaru
