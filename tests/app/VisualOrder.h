#pragma once

#include <QList>
#include <QRect>
#include <QScrollArea>
#include <QString>
#include <QWidget>

#include <optional>
#include <utility>

namespace tobaru
{

// Where `widget` is in its window, as it would be with every scrolling page at its top (Tab
// scrolls the page to the field it reaches).
inline QRect screenRect(const QWidget* widget)
{
    QPoint at = widget->mapTo(widget->window(), QPoint(0, 0));
    for (const QWidget* inner = widget; inner && !inner->isWindow(); inner = inner->parentWidget()) {
        const QWidget* viewport = inner->parentWidget();
        auto* area = viewport ? qobject_cast<const QScrollArea*>(viewport->parentWidget()) : nullptr;
        if (area && area->widget() == inner) {
            at += inner->mapTo(viewport, QPoint(0, 0)) * -1;
        }
    }
    return QRect(at, widget->size());
}

// The two sides of `a` and `b` that sit side by side: the ancestors of each (or each itself)
// that are children of the innermost widget holding both. A card's fields are read with the
// card, so two cards are compared as wholes.
inline std::pair<const QWidget*, const QWidget*> siblingsHolding(const QWidget* a, const QWidget* b)
{
    QList<const QWidget*> aChain;
    for (const QWidget* w = a; w; w = w->parentWidget()) {
        aChain.append(w);
    }
    const QWidget* bSide = b;
    for (const QWidget* w = b; w; w = w->parentWidget()) {
        const qsizetype at = aChain.indexOf(w->parentWidget());
        if (at >= 0) {
            bSide = w;
            return {at > 0 ? aChain[at - 1] : a, bSide};
        }
    }
    return {a, b};
}

// The first step of a Tab walk that goes against the reading order (top to bottom, then left to
// right within a row): the next widget, or the group holding it, lies wholly above the last
// one's, or beside it on its left. A widget inside another (a field in a scrolling list) may
// follow it either way.
inline std::optional<QString> readingOrderFault(const QList<QWidget*>& walk)
{
    auto describe = [](const QWidget* widget) {
        const QRect r = screenRect(widget);
        return QStringLiteral("%1 \"%2\" at %3,%4")
            .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName())
            .arg(r.x())
            .arg(r.y());
    };
    for (qsizetype i = 1; i < walk.size(); ++i) {
        if (walk[i - 1]->isAncestorOf(walk[i]) || walk[i]->isAncestorOf(walk[i - 1])) {
            continue;
        }
        const auto [lastSide, nextSide] = siblingsHolding(walk[i - 1], walk[i]);
        const QRect last = screenRect(lastSide);
        const QRect next = screenRect(nextSide);
        const bool above = next.bottom() < last.top();
        const bool sameRow = next.top() <= last.bottom() && last.top() <= next.bottom();
        const bool onTheLeft = sameRow && next.right() < last.left();
        if (above || onTheLeft) {
            return describe(walk[i]) + QStringLiteral(" comes after ") + describe(walk[i - 1]) + QStringLiteral(" (")
                + describe(nextSide) + QStringLiteral(" after ") + describe(lastSide) + QStringLiteral(")");
        }
    }
    return std::nullopt;
}

} // namespace tobaru
