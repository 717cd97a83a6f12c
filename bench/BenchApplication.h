#pragma once

#include <QApplication>

// The one application object the widget benchmarks draw with, offscreen, made on first use.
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
