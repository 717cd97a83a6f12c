#pragma once

// `tobaru_bench --write-library TRANSACTIONS FILE` writes a generated library of that size, as
// plain JSON, for measuring the program itself (bench/startup.py).
bool isWriteLibrary(int argc, char** argv);
int writeLibrary(int argc, char** argv);
