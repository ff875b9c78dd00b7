/*
 * Asks the user single-key questions and opens output files. OpenOutputFile first lets
 * ChooseOutputFile settle the name and mode, prompting if the file exists, and then passes the
 * result to OpenChosenFile, which does the opening. The prompts go through Con(), and input that
 * ends before an answer leads to NoAnswer, which does not return.
 */
#include "support/Files.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "support/Console.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

// Stops rather than wait for ever or guess an answer.
void NoAnswer() {
  if (Con().CursorColumn() != 1) Con().WriteLn();
  Con().WriteLn("No answer: input ended, so the run stops here.");
  EndRun(HaltExitCode);
}

bool FileExists(std::string_view name) {
  const std::filesystem::path path{std::string(name)};
  std::error_code ec;
  // Opening a directory for reading can succeed, so it is ruled out beforehand; the error_code
  // form keeps a failed lookup from throwing.
  if (std::filesystem::is_directory(path, ec)) return false;
  std::ifstream in(path);
  return in.is_open();
}

char AskKey(std::string_view prompt, std::string_view allowed) {
  const std::string keys = UpperCased(allowed);
  if (!prompt.empty()) {
    Con().Write(prompt);
    Con().Write(keys == "YN" || keys == "NY" ? " ? " : " : ");
    Con().Flush();
  }
  char key;
  for (;;) {
    int code = Con().ReadKey();
    if (code < 0) NoAnswer();
    // The second code must not reach the test below: cursor-up gives 0 and then 65, which is 'A'
    // and would choose Append.
    if (code == 0) {
      // A function or cursor key: its second code is read and dropped.
      if (Con().ReadKey() < 0) NoAnswer();
      continue;
    }
    key = static_cast<char>(code);
    if (key >= 'a' && key <= 'z') key = static_cast<char>(key - 'a' + 'A');
    if (keys.find(key) != std::string::npos) break;
  }
  if (!prompt.empty()) {
    if (key >= ' ' && key <= '~') Con().Write(std::string_view(&key, 1));
    Con().WriteLn();
  }
  return key;
}

OutputFileChoice ChooseOutputFile(std::string_view name) {
  OutputFileChoice choice{std::string(name), false};
  std::string& fileName = choice.name;
  bool prompt = true;
  // "+!out.txt" loses both marks and appends to out.txt, since '+' is tested first.
  if (!fileName.empty() && fileName.front() == '+') {
    fileName.erase(0, 1);
    choice.append = true;
    prompt = false;
  }
  if (!fileName.empty() && fileName.front() == '!') {
    fileName.erase(0, 1);
    prompt = false;
  }
  if (prompt) {
    // A newly entered name is tested again, so it too may prompt.
    while (FileExists(fileName)) {
      Con().WriteLn("File " + fileName + " already exists.");
      const char key =
          AskKey("Overwrite it, Append to it, Respecify name, or Quit program", "AORQ");
      if (key == 'A') {
        choice.append = true;
        break;
      }
      if (key == 'O') break;
      if (key == 'Q') EndRun(ExitQuit);
      Con().Write("Enter new output file name, including extension: ");
      if (!Con().ReadLine(fileName)) NoAnswer();
    }
  }
  return choice;
}

void OpenForRewrite(std::ofstream& file, const std::string& name, std::ios::openmode extra) {
  struct stat info {};
  // unlink comes last, so the file is removed only when the other tests have passed. lstat does
  // not follow a symbolic link, and the access test is needed because unlink depends on the
  // directory's permissions, not the file's.
  const bool replace = ::lstat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                       info.st_nlink == 1 && info.st_uid == ::geteuid() && info.st_size > 0 &&
                       ::access(name.c_str(), W_OK) == 0 && ::unlink(name.c_str()) == 0;
  file.open(name, std::ios::out | std::ios::trunc | extra);
  // The new file got its mode under the umask; the old permission bits are put back.
  if (replace && file.is_open()) ::chmod(name.c_str(), info.st_mode & 0777);
}

void OpenChosenFile(std::ofstream& file, const OutputFileChoice& choice) {
  if (file.is_open()) file.close();
  file.clear();
  if (choice.append)
    file.open(choice.name, std::ios::out | std::ios::app);
  else
    OpenForRewrite(file, choice.name);
  if (!file.is_open())
    RunTimeInputError((choice.append ? "cannot append to output file "
                                     : "cannot create output file ") +
                      choice.name);
}

std::string OpenOutputFile(std::ofstream& file, std::string_view name) {
  const OutputFileChoice choice = ChooseOutputFile(name);
  OpenChosenFile(file, choice);
  return choice.name;
}

}  // namespace kestrum
