/*
 * Gives a test a scratch working directory, files in it, and two ways to run the application: Walk
 * calls the argument walk in this process on a captured console, while RunProgram starts the built
 * binary through the shell. File names are taken relative to the working directory, so a
 * ScopedTempDir has to exist before files are written or a run starts. Walk resets the application
 * at its start and not at its end, so the settings it leaves can be examined afterwards.
 */
#include "AppTestSupport.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "TestSupport.hpp"
#include "app/Commands.hpp"
#include "app/MainLoop.hpp"

namespace kestrum::test {

ScopedTempDir::ScopedTempDir() {
  previous_ = std::filesystem::current_path().string();
  std::string pattern = (std::filesystem::temp_directory_path() / "kestrum-app-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  std::filesystem::current_path(path_);
}

ScopedTempDir::~ScopedTempDir() {
  std::error_code ec;
  // The working directory moves back before the removal; the error_code forms report file-system
  // errors without throwing out of the destructor.
  std::filesystem::current_path(previous_, ec);
  std::filesystem::remove_all(path_, ec);
}

void WriteFile(const std::string& name, const std::string& contents) {
  std::ofstream out(name, std::ios::binary);
  out << contents;
}

std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool FileExistsHere(const std::string& name) { return std::filesystem::exists(name); }

WalkResult Walk(const std::vector<std::string>& args, const std::string& input) {
  CapturedConsole console(input);
  ResetApplication();
  const int code = StopCode([&] { RunArguments(args); });
  return {code, console.Output()};
}

namespace {

std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    // A quote closes the string, adds an escaped quote and reopens it: a'b becomes 'a'\''b'.
    if (c == '\'')
      q += "'\\''";
    else
      q += c;
  }
  return q + "'";
}

}  // namespace

ProgramRun RunProgram(const std::vector<std::string>& args, const std::string& input) {
  const std::filesystem::path here = std::filesystem::current_path();
  const std::string in = here.string() + ".stdin", out = here.string() + ".console";
  WriteFile(in, input);
  std::string command = Quoted(KESTRUM_BINARY);
  // Appended piece by piece: g++ 12 warns wrongly about "text" + string.
  for (const std::string& a : args) command.append(" ").append(Quoted(a));
  command.append(" < ").append(Quoted(in)).append(" > ").append(Quoted(out)).append(" 2>&1");
  const int status = std::system(command.c_str());
  // The code is -1 when the shell did not exit normally.
  ProgramRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out)};
  std::filesystem::remove(in);
  std::filesystem::remove(out);
  return run;
}

}  // namespace kestrum::test
