/*
 * Supports the fuzz targets with process set-up, per-input resets and a time limit. Start must run
 * first: it installs the console before starting the units, changes into a temporary directory and
 * launches the watchdog thread. A timed input then publishes its start time through one atomic,
 * which that thread polls; storing 0 stops the clock. WriteScratchFile adds no directory to the
 * names it gets, so relative ones land in the temporary directory.
 */
#include "FuzzSupport.hpp"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>

#include "app/MainLoop.hpp"
#include "app/StartUp.hpp"
#include "random/RNG.hpp"
#include "support/Console.hpp"
#include "support/RunAbort.hpp"

namespace kestrum::fuzz {

namespace {

// Writes nothing and reads nothing: every prompt sees the end of its input.
class SilentConsole final : public Console {
 public:
  void Flush() override {}
  void SetColor(TextColor) override {}

 protected:
  void DoWrite(std::string_view) override {}
  bool DoReadLine(std::string&) override { return false; }
  int DoReadKey() override { return -1; }
};

SilentConsole theConsole;
std::string scratchDirectory;  // removed when the fuzzer ends normally

// Registered after scratchDirectory was constructed, so at exit it runs before that string is
// destroyed. The error code keeps a file-system error from throwing during exit.
void RemoveScratchDirectory() {
  std::error_code ec;
  std::filesystem::remove_all(scratchDirectory, ec);
}
std::atomic<int64_t> inputStart{0};  // steady-clock milliseconds; 0 when idle

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void Watch(int64_t boundMs) {
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const int64_t start = inputStart.load();
    // start is loaded once, so an input that finishes between the test and the subtraction cannot
    // turn 0 into a huge elapsed time.
    if (start != 0 && NowMs() - start > boundMs) {
      std::fprintf(stderr, "\n==kestrum-fuzz== one input ran longer than %lld ms: slow input\n",
                   static_cast<long long>(boundMs));
      std::abort();
    }
  }
}

}  // namespace

void Start() {
  SetConsole(&theConsole);
  try {
    StartUpUnits();
  } catch (const RunStop&) {
    std::fprintf(stderr, "start-up stopped\n");
    std::abort();
  }
  char pattern[] = "/tmp/kestrum-fuzz-XXXXXX";
  const char* dir = mkdtemp(pattern);
  if (dir == nullptr || chdir(dir) != 0) {
    std::perror("scratch directory");
    std::abort();
  }
  scratchDirectory = dir;
  std::atexit(RemoveScratchDirectory);
  int64_t seconds = 10;
  if (const char* text = std::getenv("KESTRUM_FUZZ_SECONDS")) seconds = std::atoll(text);
  // atoll gives 0 for text that is not a number, so such a setting becomes one second.
  if (seconds < 1) seconds = 1;
  std::thread(Watch, seconds * 1000).detach();
}

void ResetForInput() {
  try {
    StartUpUnits();
    ResetApplication();
    // Start-up seeds the generators from the clock; a fixed start makes a
    // finding reproduce.
    TheMersenne().NonRandomStart();
    TheLinearCongruential().NonRandomStart();
  } catch (const RunStop&) {
    std::abort();
  }
  NoWarnings = false;
  LastWarningCode = 0;
}

void WriteScratchFile(const std::string& name, const std::string& contents) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << contents;
}

void InputStarted() { inputStart.store(NowMs()); }
void InputFinished() { inputStart.store(0); }

}  // namespace kestrum::fuzz
