#pragma once

// The large-library open benchmarks run each open in a fresh process of this program, started
// with these arguments.
bool isOpenOnce(int argc, char** argv);
int openOnce(int argc, char** argv);
