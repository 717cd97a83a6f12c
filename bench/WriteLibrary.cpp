/*
 * Handles the benchmark program's --write-library mode: it checks the arguments, scales generator
 * options to the requested transaction count, and writes the generated library as encoded JSON to
 * the named file. Exceptions, such as std::stoul's on a count that is not a number, are printed to
 * stderr and give exit status 1.
 */
#include "WriteLibrary.h"

#include "store/LibraryStore.h"
#include "store/OwnerOnlyFileWriter.h"

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

using namespace tobaru;

bool isWriteLibrary(int argc, char** argv)
{
    // Four arguments: the program, the flag, the transaction count and the output path.
    return argc == 4 && std::string_view(argv[1]) == "--write-library";
}

LibraryGeneratorOptions writtenLibraryOptions(std::size_t transactions)
{
    LibraryGeneratorOptions options;
    options.transactions = transactions;
    options.years = 30;
    options.accounts = 40;
    // Investments and reminders grow with the library, as they would in a life's data: the
    // defaults are the 200,000-transaction library's.
    const double share = std::min(1.0, double(options.transactions) / 200'000.0);
    // For 20,000 transactions share is 0.1, giving 125 price points, 500 investment transactions
    // and 30 reminders; below about 2,400 transactions the floors of 30, 50 and 20 take over.
    options.pricePointsPerSecurity = std::max<std::size_t>(30, std::size_t(1250 * share));
    options.investmentTransactions = std::max<std::size_t>(50, std::size_t(5000 * share));
    options.reminders = std::max<std::size_t>(20, std::size_t(300 * share));
    return options;
}

int writeLibrary(int, char** argv)
{
    try {
        const LibraryGeneratorOptions options = writtenLibraryOptions(std::stoul(argv[2]));
        OwnerOnlyFileWriter().writeOwnerOnly(
            QFile::decodeName(argv[3]), LibraryStore::encode(LibraryGenerator::generate(options)));
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tobaru_bench --write-library: %s\n", error.what());
        return 1;
    }
}
