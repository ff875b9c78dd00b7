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

void Usage() {
  Con().WriteLn("Kestrum " KESTRUM_VERSION ": fits probability distributions to data");
  Con().WriteLn();
  Con().WriteLn("Usage:");
  Con().WriteLn("  kestrum @name          run the commands of the parameters file name.rsp");
  Con().WriteLn("  kestrum @name(label)   start after the line that holds only the label");
  Con().WriteLn("  kestrum COMMAND ...    any other argument is one command, with underscores");
  Con().WriteLn("                         for blanks (for example OUTFILE_results)");
  Con().WriteLn("  kestrum --families     list the distribution families and their parameters");
  Con().WriteLn("  kestrum --help         show this text (also --version, or no arguments)");
  Con().WriteLn();
  Con().WriteLn("The reports go to BASE.txt (the text report, on by default) and BASE.tab");
  Con().WriteLn("(the tab-separated report, with TABOUTPUT). BASE is the name of the parameters");
  Con().WriteLn("file, with the name of the data file (less its extension) added when it");
  Con().WriteLn("differs; OUTFILE name sets BASE to name.");
}

void ClosingMessage() {
  Con().WriteLn();
  Con().WriteLn("Kestrum terminated normally.");
  Con().WriteLn();
}

}  // namespace

int RunKestrum(const std::vector<std::string>& args) {
  if (args.empty() || (args.size() == 1 && (args[0] == "--help" || args[0] == "--version"))) {
    Usage();
    Con().Flush();
    return 0;
  }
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
