#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

#include <optional>

namespace tobaru
{

// Where `widget` is on the screen.
inline QRect screenRect(const QWidget* widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// The first step of a Tab walk that goes against the reading order (top to bottom, then left to
// right within a row): the next widget lies wholly above the last one, or beside it on its left.
// A widget inside another (a field in a scrolling list) may follow it either way.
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
        const QRect last = screenRect(walk[i - 1]);
        const QRect next = screenRect(walk[i]);
        if (last.contains(next) || next.contains(last)) {
            continue;
        }
        const bool above = next.bottom() < last.top();
        const bool sameRow = next.top() <= last.bottom() && last.top() <= next.bottom();
        const bool onTheLeft = sameRow && next.right() < last.left();
        if (above || onTheLeft) {
            return describe(walk[i]) + QStringLiteral(" comes after ") + describe(walk[i - 1]);
        }
    }
    return std::nullopt;
}

} // namespace tobaru
