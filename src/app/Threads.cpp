/*
 * Turns text into a thread count and picks the count for a run: a count of at least 1 in
 * RunSettings wins, then the environment variable, then the hardware.
 */
#include "app/Threads.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/RunSettings.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

bool ParseThreadCount(std::string_view text, int& threads) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  // The length limit keeps std::stoi from throwing on a number too large for an int. Leading zeros
  // count towards it: "0256" gives 256, but "00256" is refused.
  if (text.size() > 4) return false;
  const int n = std::stoi(std::string(text));
  if (n < 1 || n > MaxThreads) return false;
  threads = n;
  return true;
}

int RunThreadCount() {
  if (RunSettings.Threads >= 1) return RunSettings.Threads;
  if (const char* env = std::getenv("KESTRUM_THREADS"); env != nullptr) {
    int n = 0;
    if (!ParseThreadCount(env, n))
      HaltWithMessage(std::string("Illegal value for the environment variable KESTRUM_THREADS: \"") +
                      env + "\" (a whole number from 1 to " + IntToStr(MaxThreads) +
                      " is needed).");
    return n;
  }
  const unsigned cores = std::thread::hardware_concurrency();
  // hardware_concurrency may return 0 when the number of cores is unknown.
  if (cores < 1) return 1;
  return cores > static_cast<unsigned>(MaxThreads) ? MaxThreads : static_cast<int>(cores);
}

}  // namespace kestrum
