/*
 * Hooks a window's first paint. PaintWatch is an event filter owned by the window that fires its
 * callback once and removes itself. painted() delays the callback by one turn with a zero timer,
 * and after() races that against a fallback timer.
 */
#include "FirstPaint.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace tobaru
{

namespace
{

class PaintWatch : public QObject
{
public:
    PaintWatch(QWidget* window, std::function<void()> painting)
        : QObject(window)
        , m_painting(std::move(painting))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            deleteLater();
            // Emptied before the call, so a second paint arriving before deleteLater takes effect
            // finds nothing to run.
            if (auto painting = std::exchange(m_painting, {})) {
                painting();
            }
        }
        // The paint is never consumed, so the window still draws.
        return false;
    }

private:
    std::function<void()> m_painting;
};

} // namespace

void FirstPaint::watch(QWidget* window, std::function<void()> painting)
{
    new PaintWatch(window, std::move(painting));
}

void FirstPaint::after(QWidget* window, int latestMilliseconds, std::function<void()> work)
{
    // Whichever comes first runs it; the other finds it gone.
    auto pending = std::make_shared<std::function<void()>>(std::move(work));
    const auto run = [pending] {
        if (auto work = std::exchange(*pending, {})) {
            work();
        }
    };
    painted(window, run);
    // Timed in the window's context, so it is dropped if the window goes first.
    QTimer::singleShot(latestMilliseconds, window, run);
}

void FirstPaint::painted(QWidget* window, std::function<void()> work)
{
    watch(window, [window = QPointer<QWidget>(window), work = std::move(work)] {
        // The frame is painted and flushed within this event; what follows waits for it.
        if (window) {
            QTimer::singleShot(0, window, work);
        }
    });
}

} // namespace tobaru
