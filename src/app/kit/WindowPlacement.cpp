/*
 * Window geometry as pure arithmetic that fits a size and a top left to a screen's available area.
 * It also has two helpers that read a live widget's frame margins and screen area to feed that
 * arithmetic.
 */
#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace tobaru
{

namespace
{

// `start` moved so that `length` from it lies within [low, low + room), or `low` when it cannot.
int within(int start, int length, int low, int room)
{
    // The min is applied before the max, so low wins when length exceeds room. Start 900, length
    // 300 in [0, 1000) gives 700; length 1200 gives 0.
    return std::max(low, std::min(start, low + room - length));
}

} // namespace

QSize WindowPlacement::fittedSize(QSize wanted, QSize minimum, QMargins frame, QRect available)
{
    const QSize room = available.size().shrunkBy(frame);
    // The expansion comes last, so minimum wins over the room left on screen.
    return wanted.boundedTo(room).expandedTo(minimum);
}

QPoint WindowPlacement::centredOver(QSize frameSize, QRect over, QRect available)
{
    const QPoint centred(
        over.left() + (over.width() - frameSize.width()) / 2, over.top() + (over.height() - frameSize.height()) / 2);
    return keptInside(QRect(centred, frameSize), available);
}

QPoint WindowPlacement::keptInside(QRect frame, QRect available)
{
    return {within(frame.left(), frame.width(), available.left(), available.width()),
        within(frame.top(), frame.height(), available.top(), available.height())};
}

QMargins WindowPlacement::frameOf(const QWidget& window)
{
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    const QMargins own(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
        outer.bottom() - inner.bottom());
    // A hidden window, or one with no margins yet, gets assumedFrame.
    return window.isVisible() && !own.isNull() ? own : assumedFrame;
}

QRect WindowPlacement::availableFor(const QWidget& window)
{
    const QScreen* screen = window.screen();
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    // With no screen at all the area is an empty rectangle.
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace tobaru
