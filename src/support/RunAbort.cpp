#include "support/RunAbort.hpp"

#include "support/Console.hpp"

namespace kestrum {

bool NoWarnings = false;
int32_t LastWarningCode = 0;

void StartOwnLine() {
  if (Con().CursorColumn() != 1) Con().WriteLn();
}

void EndRun(int exitCode) {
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

void Warning(int32_t code, std::string_view text) {
  LastWarningCode = code;
  if (NoWarnings) return;
  StartOwnLine();
  std::string line = "   Warning:  ";
  line += text;
  Con().WriteLn(line);
}

void RunWarning(std::string_view text) {
  StartOwnLine();
  Con().WriteLn("WARNING: ");
  Con().WriteLn(text);
}

}  // namespace kestrum
