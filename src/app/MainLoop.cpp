#include "app/MainLoop.hpp"

#include <new>

#include "app/Commands.hpp"
#include "app/DataInput.hpp"
#include "app/RunSettings.hpp"
#include "app/UnitSettings.hpp"
#include "support/Console.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

void ResetApplication() {
  ResetRunSettings();
  ResetUnitSettings();
  AllocateDataSet();
  ParametersFileEnded = false;
  DataWereRead = false;
}

namespace {

void Banner() {
  Con().SetColor(TextColor::Cyan);
  Con().Write("Kestrum " KESTRUM_VERSION ": fits probability distributions to data");
  Con().SetColor(TextColor::White);
  Con().WriteLn();
}

void ClosingMessage() {
  Con().WriteLn();
  Con().WriteLn("Kestrum terminated normally.");
  Con().WriteLn();
}

}  // namespace

int RunKestrum(const std::vector<std::string>& args) {
  int code = 0;
  try {
    Banner();
    ResetApplication();
    RunArguments(args);
    DataSet.DataFile.Close();
    ClosingMessage();
  } catch (const RunStop& stop) {
    code = stop.exitCode;
  } catch (const std::bad_alloc&) {
    Con().WriteLn("Unable to allocate RAM: Structure too large or insufficient RAM.");
    code = 1;
  }
  Con().Flush();
  return code;
}

}  // namespace kestrum
