#include "StartupTrace.h"

#include "shell/FirstPaint.h"

#include <QByteArray>
#include <QFile>
#include <QWidget>

#include <cstdio>
#include <time.h>
#include <unistd.h>

namespace tobaru
{

namespace
{

// When the process started, in milliseconds of the boot-time clock: the kernel's record, so the
// time spent loading libraries before main() counts too. Its unit is the clock tick (10 ms).
double processStartMilliseconds()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QByteArray line = stat.readAll();
    // The command name, in parentheses, may hold spaces; the fields after it are plain.
    const qsizetype end = line.lastIndexOf(')');
    if (end < 0) {
        return 0;
    }
    const QList<QByteArray> fields = line.mid(end + 2).split(' ');
    // Field 22 of the file (starttime) is the 20th after the name.
    constexpr qsizetype startTimeField = 19;
    if (fields.size() <= startTimeField) {
        return 0;
    }
    return fields[startTimeField].toDouble() * 1000.0 / double(::sysconf(_SC_CLK_TCK));
}

double clockMilliseconds(clockid_t clock)
{
    timespec now {};
    ::clock_gettime(clock, &now);
    return double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6;
}

QByteArray milliseconds(double value)
{
    return QByteArray::number(value, 'f', 1);
}

} // namespace

bool StartupTrace::enabled()
{
    const QByteArray value = qgetenv("TOBARU_STARTUP_TRACE");
    return !value.isEmpty() && value != "0";
}

void StartupTrace::mark(const char* milestone)
{
    if (!enabled()) {
        return;
    }
    static const double start = processStartMilliseconds();
    // The process's processor time beside the wall time: on a busy machine the wall time waits for
    // others, the processor time is the program's own work (all its threads, the loader's too).
    // Read by programs, its numbers are written alike in every locale (printf would follow the C
    // library's).
    std::fprintf(stderr, "tobaru-startup %s cpu %s %s\n",
        milliseconds(clockMilliseconds(CLOCK_BOOTTIME) - start).constData(),
        milliseconds(clockMilliseconds(CLOCK_PROCESS_CPUTIME_ID)).constData(), milestone);
    std::fflush(stderr);
}

void StartupTrace::markFirstPaint(QWidget* window)
{
    if (!enabled()) {
        return;
    }
    // Once the frame is on the screen, not as its painting begins.
    FirstPaint::painted(window, [] { mark("first paint"); });
}

} // namespace tobaru
