// How many threads the fits of a run use: the THREADS command, else the
// environment variable KESTRUM_THREADS, else the machine's cores.
#pragma once
#include <string_view>

namespace kestrum {

// Most threads a run may ask for.
inline constexpr int MaxThreads = 256;

// A thread count written as a whole number from 1 to MaxThreads (blanks
// around it allowed); false for anything else.
bool ParseThreadCount(std::string_view text, int& threads);

// The run's thread count. A KESTRUM_THREADS that is not a thread count
// stops the run with a message naming the variable and its value; it is
// read only when no THREADS command was given.
int RunThreadCount();

}  // namespace kestrum
