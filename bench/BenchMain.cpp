#include "StoreOpenBench.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    if (isOpenOnce(argc, argv)) {
        return openOnce(argc, argv);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
