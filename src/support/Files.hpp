// Files and console prompts: whether a file can be read, a single-key prompt,
// and the opening of an output file that asks before it touches an existing
// one.
#pragma once
#include <fstream>
#include <string>
#include <string_view>

namespace kestrum {

// True when a file of that name can be opened for reading (a directory is
// not a file).
bool FileExists(std::string_view name);

// Waits for one of the allowed keys (letters in either case) and returns it
// upper-cased. A non-empty prompt is written first, followed by " ? " for a
// yes/no question ("YN" or "NY") and " : " otherwise; the accepted key is
// echoed and the line ended. Function and cursor keys are never accepted.
// When the input ends before an answer the run stops (NoAnswer).
char AskKey(std::string_view prompt, std::string_view allowed);

// The input ended while a prompt waited for its answer: one line, "No answer:
// input ended, so the run stops here.", and a stop with HaltExitCode. Every
// prompt of the program stops this way.
[[noreturn]] void NoAnswer();

// Where an output file goes and how: the final name and whether to append.
struct OutputFileChoice {
  std::string name;
  bool append = false;
};

// Settles the name and mode of an output file without touching any file. A
// leading "+" appends and a leading "!" overwrites, without a prompt;
// otherwise, when the file exists, the user chooses to overwrite it, append
// to it, give another name or quit (the run stops with ExitQuit).
OutputFileChoice ChooseOutputFile(std::string_view name);
// Opens file as chosen. A file that cannot be created or appended to stops
// the run with a run-time error.
void OpenChosenFile(std::ofstream& file, const OutputFileChoice& choice);

// Opens file for writing from its start, with the extra mode bits given. An
// existing regular file that is this user's alone (one link, not a symbolic
// link, writable) is removed first and made afresh with its permissions:
// ext4 writes out a file truncated to nothing as soon as it is closed, which
// costs a run far more than writing its report. Any other file is truncated.
void OpenForRewrite(std::ofstream& file, const std::string& name,
                    std::ios::openmode extra = std::ios::openmode{});

// ChooseOutputFile, then OpenChosenFile; returns the name finally opened.
std::string OpenOutputFile(std::ofstream& file, std::string_view name);

}  // namespace kestrum
