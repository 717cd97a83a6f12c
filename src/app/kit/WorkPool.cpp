#include "kit/WorkPool.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>

namespace tobaru
{

QThreadPool* workPool()
{
    static QThreadPool* const pool = [] {
        static QThreadPool made;
        // At least two, so a password check never waits behind a long import on one processor.
        made.setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
        return &made;
    }();
    return pool;
}

} // namespace tobaru
