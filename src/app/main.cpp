// The kestrum program.
#include <new>

#include "app/StartUp.hpp"
#include "support/Console.hpp"
#include "support/RunAbort.hpp"

int main(int argc, char** argv) {
  using namespace kestrum;
  (void)argc;
  (void)argv;
  int code = 0;
  try {
    StartUpUnits();
    Con().WriteLn("Kestrum " KESTRUM_VERSION ": the fitting program is not built yet.");
  } catch (const RunStop& stop) {
    code = stop.exitCode;
  } catch (const std::bad_alloc&) {
    Con().WriteLn("Unable to allocate RAM: Structure too large or insufficient RAM.");
    code = 1;
  }
  Con().Flush();
  return code;
}
