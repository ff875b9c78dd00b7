#include "support/RunAbort.hpp"

#include "support/Console.hpp"

namespace kestrum {

thread_local constinit bool NoWarnings = false;
thread_local constinit int32_t LastWarningCode = 0;

void StartOwnLine() {
  if (Con().CursorColumn() != 1) Con().WriteLn();
}

void EndRun(int exitCode) {
  Con().Settle();
  Con().Flush();
  throw RunStop{exitCode};
}

void HaltWithMessage(std::string_view text) {
  StartOwnLine();
  Con().WriteLn(text);
  EndRun(HaltExitCode);
}

void RunAbort(std::string_view text) {
  StartOwnLine();
  Con().WriteLn("Halted by URunAbor because:");
  Con().WriteLn(text);
  EndRun(ExitProgramError);
}

void ArrayHalt(std::string_view text) {
  StartOwnLine();
  Con().WriteLn("Halting in VArrObjs due to the following fatal error:");
  Con().WriteLn(text);
  EndRun(ExitProgramError);
}

void AbstractCall(std::string_view name) {
  StartOwnLine();
  std::string line = "Program Error: Virtual function ";
  line += name;
  line += " should never be called.";
  Con().WriteLn(line);
  EndRun(ExitProgramError);
}

void RunTimeInputError(std::string_view what) {
  StartOwnLine();
  std::string line = "Run-time error: ";
  line += what;
  Con().WriteLn(line);
  EndRun(ExitIOError);
}

namespace {
// The latest warning line written, how often it came again since, and the
// console's write count after it: a warning identical to it with nothing
// written in between is counted instead of printed. Each thread writes to
// its own console while it fits, so each keeps its own.
struct RepeatedWarning {
  std::string line;
  int32_t repeats = 0;
  unsigned long writes = 0;
  unsigned long console = 0;
};
thread_local RepeatedWarning lastWarning;
}  // namespace

void Warning(int32_t code, std::string_view text) {
  LastWarningCode = code;
  if (NoWarnings) return;
  std::string line = "   Warning:  ";
  line += text;
  Console& con = Con();
  if (lastWarning.console == con.Serial() && con.WriteCount() == lastWarning.writes &&
      line == lastWarning.line) {
    ++lastWarning.repeats;
    // The count includes the first, printed one.
    con.Defer(line + " (repeated " + std::to_string(lastWarning.repeats + 1) + " times)");
    return;
  }
  StartOwnLine();
  con.WriteLn(line);
  lastWarning = {std::move(line), 0, con.WriteCount(), con.Serial()};
}

void RunWarning(std::string_view text) {
  StartOwnLine();
  Con().WriteLn("WARNING: ");
  Con().WriteLn(text);
}

}  // namespace kestrum
