#pragma once

#include "money/Clock.h"

#include <QApplication>

namespace tobaru
{

// The instant every window benchmark runs at: 2026-03-01, in UTC.
class BenchClock : public Clock
{
public:
    Instant now() const override { return Instant::fromSeconds(1772323200); }
    Calendar calendar() const override { return Calendar::utc(); }
};

// One offscreen application for the widget benchmarks, made on first use.
inline void ensureBenchApplication()
{
    if (!QApplication::instance()) {
        static int argc = 1;
        static char name[] = "tobaru_bench";
        static char* argv[] = {name, nullptr};
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
    }
}

} // namespace tobaru
