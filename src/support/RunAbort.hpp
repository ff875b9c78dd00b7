// Fatal stops and the warning channel.
//
// A fatal stop writes its lines to the console and then throws RunStop, which
// carries the exit code up to main. Unwinding runs the destructors on the way,
// so report files are flushed and closed, and a test can catch RunStop to
// observe a stop without ending the test process.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace kestrum {

struct RunStop {
  int exitCode;
};

// The exit codes of the program. Zero only when every requested fit ran.
inline constexpr int ExitNormal = 0;        // every requested fit ran
inline constexpr int ExitProgramError = 1;  // RunAbort (a bad conversion), internal errors, memory
inline constexpr int ExitIOError = 2;       // a file operation failed (RunTimeInputError)
inline constexpr int HaltExitCode = 3;      // HaltWithMessage: bad input, missing file, no answer
inline constexpr int ExitIncomplete = 4;    // the run ended, but a fit was skipped or none asked
inline constexpr int ExitQuit = 5;          // the user chose Quit at a prompt

// Writes the text as one line; exit code HaltExitCode.
[[noreturn]] void HaltWithMessage(std::string_view text);
// "Halted by URunAbor because:", then the text; exit code ExitProgramError.
[[noreturn]] void RunAbort(std::string_view text);
// The bounded-array halt: "Halting in VArrObjs due to the following fatal
// error:", then the text; exit code ExitProgramError.
[[noreturn]] void ArrayHalt(std::string_view text);
// "Program Error: Virtual function <name> should never be called."; exit code ExitProgramError.
[[noreturn]] void AbstractCall(std::string_view name);
// A failed read or other file operation that the caller does not test: one
// line naming what failed; exit code ExitIOError.
[[noreturn]] void RunTimeInputError(std::string_view what);
// Writes the lines already printed by the caller and ends the run with a code.
[[noreturn]] void EndRun(int exitCode);

// Ends the console line in progress, if any, so that a message line starts at
// the beginning of a line even in the middle of a progress line such as
// "...Fitting". Every stop and warning calls it first.
void StartOwnLine();

// Set by the NOWARNINGS command: Warning then prints nothing. Each thread
// has its own value (code that silences warnings for a while sets and puts
// back only its own); a thread that fits takes the run's value first.
extern thread_local constinit bool NoWarnings;
// The code of the most recent Warning, printed or not, on this thread.
extern thread_local constinit int32_t LastWarningCode;

// Records the code; unless NoWarnings, writes "   Warning:  " + text.
void Warning(int32_t code, std::string_view text);
// Two lines, "WARNING: " and the text; not affected by NoWarnings.
void RunWarning(std::string_view text);

}  // namespace kestrum
