// The kestrum program.
#include <string>
#include <vector>

#include "app/MainLoop.hpp"
#include "app/StartUp.hpp"
#include "support/Console.hpp"
#include "support/RunAbort.hpp"

int main(int argc, char** argv) {
  using namespace kestrum;
  int code = 0;
  try {
    StartUpUnits();
  } catch (const RunStop& stop) {
    // A stop during start-up ends the program here, with pending console output flushed before the
    // stop's exit code is returned.
    Con().Flush();
    return stop.exitCode;
  }
  std::vector<std::string> args(argv + 1, argv + argc);
  code = RunKestrum(args);
  return code;
}
