#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QImage>
#include <QList>
#include <QPlainTextEdit>
#include <QRect>
#include <QScrollArea>
#include <QString>
#include <QTest>
#include <QTextEdit>
#include <QWidget>
#include <QWindow>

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

// Tab pressed until the focus comes back to where it started: the widgets it passed, in turn.
inline QList<QWidget*> tabWalk(QWidget& window)
{
    QList<QWidget*> walk;
    QWidget* start = QApplication::focusWidget();
    if (!start) {
        return walk;
    }
    walk.append(start);
    for (int i = 0; i < 200; ++i) {
        QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (now == walk.last()) {
            continue; // Tab moves between the parts of a date first
        }
        if (!now || now == start) {
            break;
        }
        walk.append(now);
    }
    return walk;
}

// The first stop of a Tab walk where keys do nothing: the frame or viewport of a scroll area
// (a page, a chart) rather than a control, or a table none of whose rows can be chosen. Lists,
// tables and text areas are controls.
inline std::optional<QString> deadScrollStop(const QList<QWidget*>& walk)
{
    for (QWidget* widget : walk) {
        QWidget* frame = widget;
        if (auto* area = qobject_cast<QAbstractScrollArea*>(widget->parentWidget());
            area && area->viewport() == widget) {
            frame = area;
        }
        const auto* view = qobject_cast<QAbstractItemView*>(frame);
        const bool showsOnly = view && view->selectionMode() == QAbstractItemView::NoSelection;
        if ((qobject_cast<QAbstractScrollArea*>(frame) && !view && !qobject_cast<QTextEdit*>(frame)
                && !qobject_cast<QPlainTextEdit*>(frame))
            || showsOnly) {
            return QStringLiteral("%1 \"%2\"")
                .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName());
        }
    }
    return std::nullopt;
}

// The first group of buttons in `window` (a picker's choices, a list's rows) that a Tab walk
// through it stops at other than once: at the chosen button of a choice, the first when none is.
inline std::optional<QString> choiceGroupFault(const QList<QWidget*>& walk, const QWidget& window)
{
    const auto name
        = [](const QAbstractButton* button) { return button->text().isEmpty() ? button->toolTip() : button->text(); };
    for (const QButtonGroup* group : window.findChildren<QButtonGroup*>()) {
        const QList<QAbstractButton*> buttons = group->buttons();
        if (buttons.isEmpty() || !buttons.front()->isVisible()) {
            continue;
        }
        QList<QAbstractButton*> stops;
        for (QWidget* widget : walk) {
            if (auto* button = qobject_cast<QAbstractButton*>(widget); button && buttons.contains(button)) {
                stops.append(button);
            }
        }
        const QAbstractButton* chosen = group->checkedButton() ? group->checkedButton() : buttons.front();
        if (stops.size() != 1 || (group->exclusive() && stops.front() != chosen)) {
            QStringList names;
            for (const QAbstractButton* stop : stops) {
                names.append(name(stop));
            }
            return QStringLiteral("Tab stops at %1 of the group of %2").arg(names.join(u','), name(buttons.front()));
        }
    }
    return std::nullopt;
}

// The first stop of a Tab walk that looks the same with the keyboard focus as without it. A list
// with no rows is passed over: it has nothing to mark. Ends with the focus nowhere.
inline std::optional<QString> unmarkedFocus(const QList<QWidget*>& walk)
{
    for (QWidget* widget : walk) {
        auto* view = qobject_cast<QAbstractItemView*>(widget);
        if (view && (!view->model() || view->model()->rowCount() == 0)) {
            continue;
        }
        widget->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const QImage focused = widget->grab().toImage();
        widget->clearFocus();
        QApplication::processEvents();
        if (widget->grab().toImage() == focused) {
            auto* button = qobject_cast<QAbstractButton*>(widget);
            return QStringLiteral("%1 \"%2\"")
                .arg(QString::fromLatin1(widget->metaObject()->className()),
                    button ? (button->text().isEmpty() ? button->toolTip() : button->text()) : widget->objectName());
        }
    }
    return std::nullopt;
}

} // namespace tobaru
