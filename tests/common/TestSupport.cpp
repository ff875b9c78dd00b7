/*
 * Captures console output for a test's lifetime and turns a thrown RunStop into its exit code, so
 * tests can check warnings and halts.
 */
#include "TestSupport.hpp"

namespace kestrum::test {

CapturedConsole::CapturedConsole(std::string input) : console_(std::move(input)) {
  SetConsole(&console_);
  NoWarnings = false;
  LastWarningCode = 0;
}

CapturedConsole::~CapturedConsole() { SetConsole(nullptr); }

int StopCode(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const RunStop& stop) {
    return stop.exitCode;
  }
  return -1;
}

}  // namespace kestrum::test
