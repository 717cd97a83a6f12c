#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace tobaru
{

// Where a window opens and how large, so that its frame, title bar and all, is on its screen:
// the arithmetic apart, for tests to drive with any screen, and the steps that apply it to a
// window.
class WindowPlacement
{
public:
    // A window manager's usual title bar and border, assumed until a window's own are known.
    static constexpr QMargins assumedFrame {4, 36, 4, 4};

    // The size of a window opening with no size remembered: `wanted`, made smaller where needed
    // so that with its `frame` it fits in `available`, but never below `minimum`.
    static QSize fittedSize(QSize wanted, QSize minimum, QMargins frame, QRect available);
    // The top left of a frame of `frameSize` centred over `over`, moved into `available` as far
    // as it fits there; one larger than `available` keeps its top left corner, and so its title
    // bar, in view.
    static QPoint centredOver(QSize frameSize, QRect over, QRect available);
    // The top left that brings a frame at `frame` into `available`, moving it no more than that
    // needs.
    static QPoint keptInside(QRect frame, QRect available);

    // The frame margins of `window`: its own once shown and framed, assumedFrame before.
    static QMargins frameOf(const QWidget& window);
    // The available area of the screen `window` is on (or the primary screen's).
    static QRect availableFor(const QWidget& window);
};

} // namespace tobaru
