#include "BenchApplication.h"
#include "StoreOpenBench.h"
#include "WriteLibrary.h"
#include "store/CryptoRuntime.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    tobaru::CryptoRuntime::start();
    if (isOpenOnce(argc, argv)) {
        return openOnce(argc, argv);
    }
    if (isWriteLibrary(argc, argv)) {
        return writeLibrary(argc, argv);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // One application object, the GUI one, for the whole run: the window benchmarks need it,
    // and the store's timers and queued calls run on it as in the program.
    tobaru::ensureBenchApplication();
    // Google Benchmark counts the processor time of the timed thread only.
    benchmark::AddCustomContext("CPU column",
        "processor time of the window's thread only; work on other threads (saves, background "
        "queries) shows in the Time column alone");
    benchmark::RunSpecifiedBenchmarks();
    tobaru::closeBenchObjects();
    benchmark::Shutdown();
    return 0;
}
