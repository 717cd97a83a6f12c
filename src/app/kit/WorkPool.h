#pragma once

class QThreadPool;

namespace tobaru
{

// The threads for the window's background work: password checks, files read for an import,
// lookups made ready ahead of use. Qt paints large areas with the help of its global pool, so
// work that can take seconds never runs there: with that pool's threads busy, painting would
// wait for them and the window would freeze.
QThreadPool* workPool();

} // namespace tobaru
