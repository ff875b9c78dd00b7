// Helpers shared by the tests: a captured console for the length of a test,
// and observation of fatal stops.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/Console.hpp"
#include "support/RunAbort.hpp"

namespace kestrum::test {

// Installs a capturing console (with optional prepared input) for its
// lifetime and resets the warning state.
class CapturedConsole {
 public:
  explicit CapturedConsole(std::string input = {});
  ~CapturedConsole();
  CapturedConsole(const CapturedConsole&) = delete;
  CapturedConsole& operator=(const CapturedConsole&) = delete;

  const std::string& Output() { return console_.Output(); }
  void Clear() { console_.ClearOutput(); }
  CaptureConsole& Console() { return console_; }

 private:
  CaptureConsole console_;
};

// Runs fn and returns the exit code of the fatal stop it made, or -1 when it
// returned normally.
int StopCode(const std::function<void()>& fn);

}  // namespace kestrum::test
