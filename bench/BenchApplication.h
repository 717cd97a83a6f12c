#pragma once

#include "money/Clock.h"

#include <QApplication>

namespace tobaru
{

// The benchmarks' fixed now (2026-03-01 00:00 UTC) in UTC.
class BenchClock : public Clock
{
public:
    Instant now() const override { return Instant::fromSeconds(1772323200); }
    Calendar calendar() const override { return Calendar::utc(); }
};

// The one QApplication of a benchmark run, offscreen, made on first use.
inline void ensureOffscreenApplication()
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
