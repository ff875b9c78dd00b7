// Helpers of the application tests: a scratch directory that the test works
// in, small files written into it, and a run of the argument walk with its
// console text and stop code.
#pragma once
#include <string>
#include <vector>

namespace kestrum::test {

// Creates a fresh directory under the system's temporary folder and makes it
// the working directory for its lifetime; removes it afterwards.
class ScopedTempDir {
 public:
  ScopedTempDir();
  ~ScopedTempDir();
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
};

void WriteFile(const std::string& name, const std::string& contents);
std::string ReadFile(const std::string& name);
bool FileExistsHere(const std::string& name);

struct WalkResult {
  int code;             // -1 when the walk ended normally, else the stop's exit code
  std::string console;  // everything written to the console
};

// Resets the application and walks the arguments, with keyboard input.
WalkResult Walk(const std::vector<std::string>& args, const std::string& input = {});

struct ProgramRun {
  int code;             // the program's exit code
  std::string console;  // standard output and standard error
};

// Runs the built program in the current directory with the arguments and
// keyboard input. The console capture and the input live beside the
// directory, not in it.
ProgramRun RunProgram(const std::vector<std::string>& args, const std::string& input = {});

}  // namespace kestrum::test
