#pragma once

#include "Settle.h"

#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QWidget>

namespace tobaru::onshow
{

// The part of a widget its ancestors leave on show in its window.
inline QRect shownPart(const QWidget& widget)
{
    const QWidget* window = widget.window();
    QRect shown(widget.mapTo(window, QPoint(0, 0)), widget.size());
    for (const QWidget* up = widget.parentWidget(); up && up != window; up = up->parentWidget()) {
        shown &= QRect(up->mapTo(window, QPoint(0, 0)), up->size());
    }
    return shown;
}

// A one-line label's text as a person reads it: the whole text where all of it is painted in
// the part on show, else the letters that are, then "[cut]".
inline QString asRead(const QLabel& label)
{
    const QFontMetrics metrics(label.font());
    const QString text = label.text();
    const QRect shown = shownPart(label);
    const QPoint start = label.mapTo(label.window(), label.contentsRect().topLeft());
    const auto fits = [&](const QString& part) {
        return shown.left() <= start.x() && start.x() + metrics.horizontalAdvance(part) <= shown.right() + 1
            && shown.height() >= metrics.height();
    };
    if (fits(text)) {
        return text;
    }
    QString part;
    for (const QChar letter : text) {
        if (!fits(part + letter)) {
            break;
        }
        part += letter;
    }
    return part + QStringLiteral("[cut]");
}

// What the screen shows of `window`: its backing store as last painted, once what is pending has
// been laid out and painted, not a fresh render.
inline QImage onScreen(QWidget& window)
{
    events::untilLaidOut();
    events::settle();
    return window.screen()->grabWindow(window.winId()).toImage();
}

} // namespace tobaru::onshow
