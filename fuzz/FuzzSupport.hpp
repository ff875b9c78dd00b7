// Shared pieces of the fuzz targets: one-time start-up, a console that
// swallows output and answers nothing, a scratch directory that each target
// works in, and a watchdog that turns a slow input into a finding.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace kestrum::fuzz {

// Starts the units, installs the silent console and makes a fresh scratch
// directory the working directory. Called from LLVMFuzzerInitialize.
void Start();

// Resets the run-wide state before one input.
void ResetForInput();

// Writes contents to a file in the working directory.
void WriteScratchFile(const std::string& name, const std::string& contents);

// Marks the start and the end of one input's work. If an input takes longer
// than the bound (KESTRUM_FUZZ_SECONDS, 10 by default), the watchdog names
// it on standard error and aborts, so that libFuzzer saves it as a crash
// instead of waiting for it.
void InputStarted();
void InputFinished();

// RAII form of the two calls above.
struct InputTimer {
  InputTimer() { InputStarted(); }
  ~InputTimer() { InputFinished(); }
  InputTimer(const InputTimer&) = delete;
  InputTimer& operator=(const InputTimer&) = delete;
};

}  // namespace kestrum::fuzz
