#pragma once

#include "support/LibraryGenerator.h"

#include <cstddef>

// `tobaru_bench --write-library TRANSACTIONS FILE` writes a generated library of that size, as
// plain JSON, for measuring the program itself (bench/startup.py).
bool isWriteLibrary(int argc, char** argv);
int writeLibrary(int argc, char** argv);

// The generated library of that many transactions the program is measured on: 30 years, 40
// accounts, investments and reminders grown with the size up to the large library's.
tobaru::LibraryGeneratorOptions writtenLibraryOptions(std::size_t transactions);
