#pragma once

namespace tobaru
{

// The crypto library's life in the process. Called first thing in main, before any thread starts.
class CryptoRuntime
{
public:
    // The crypto library keeps its state until the process ends, rather than freeing it in an
    // exit handler: a pooled thread that derived a key or sealed a backup may still be finishing
    // as the process exits (waiting for a thread returns before its per-thread state is freed), and
    // freeing that state after the library's own was gone crashed the program as it quit.
    static void start();
};

} // namespace tobaru
