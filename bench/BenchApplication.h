#pragma once

#include "kit/Appearance.h"
#include "money/Clock.h"

#include <QApplication>
#include <QEvent>
#include <QObject>

#include <cstdio>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tobaru
{

// The instant every window benchmark runs at: 2026-02-28 23:00 in UTC, an hour after the
// generated library's last entry, so this month (February) holds a whole month of entries as a
// person's screens show them near a month's end.
class BenchClock : public Clock
{
public:
    Instant now() const override { return Instant::fromSeconds(1772319600); }
    Calendar calendar() const override { return Calendar::utc(); }
};

// Runs the event loop turn by turn until a turn delivers no layout request, no queued call, no
// update request and no deferred deletion: until then a screen is still moving its parts (a
// screen already showing refreshes in a queued call, whose layout requests come a turn later) or
// has not yet painted them. The shown window paints what changed in these turns, as on a
// person's screen, so the wait ends with the frame a person was waiting for, painted once.
// What was deleted later (a closed sheet, a screen left) is deleted in these turns, as the
// window's event loop does; outside one, Qt delivers those deletions only when asked.
inline void untilPainted()
{
    class LayoutRequests : public QObject
    {
    public:
        int count = 0;
        bool eventFilter(QObject* /*watched*/, QEvent* event) override
        {
            const QEvent::Type type = event->type();
            count += type == QEvent::LayoutRequest || type == QEvent::MetaCall || type == QEvent::UpdateRequest
                    || type == QEvent::DeferredDelete
                ? 1
                : 0;
            return false;
        }
    } requests;
    QCoreApplication::instance()->installEventFilter(&requests);
    for (int turn = 0; turn < 50; ++turn) {
        requests.count = 0;
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (requests.count == 0) {
            break;
        }
        if (turn == 49) {
            std::fprintf(stderr, "untilPainted: still laying out after 50 turns; the frame is timed as it stands\n");
        }
    }
    QCoreApplication::instance()->removeEventFilter(&requests);
}

// One offscreen application for the widget benchmarks, made on first use, with the look the
// program sets up in main(): the kit's style and palette, which every screen paints with.
inline void ensureBenchApplication()
{
    if (!QApplication::instance()) {
        static int argc = 1;
        static char name[] = "tobaru_bench";
        static char* argv[] = {name, nullptr};
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* app = new QApplication(argc, argv);
        Appearance::apply(*app, Appearance::Scheme::light);
    }
}

// What a benchmark keeps open for the rest of the run, such as a window over the large library,
// registers here how to close it; main() closes them after the last benchmark while Qt is whole.
// Left to the end of the program, a window would be destroyed after statics that Qt made since it
// opened (its charts' among them), and crash.
inline std::vector<std::function<void()>>& benchClosers()
{
    static std::vector<std::function<void()>> closers;
    return closers;
}

// The one T of the run, made on first use from `args` and closed by closeBenchObjects().
template <typename T, typename... Args> T& keptForRun(Args&&... args)
{
    static std::unique_ptr<T> kept;
    if (!kept) {
        kept = std::make_unique<T>(std::forward<Args>(args)...);
        benchClosers().push_back([] { kept.reset(); });
    }
    return *kept;
}

inline void closeBenchObjects()
{
    auto& closers = benchClosers();
    while (!closers.empty()) {
        const auto close = std::move(closers.back());
        closers.pop_back();
        close();
    }
}

} // namespace tobaru
