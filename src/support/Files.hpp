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
// When the input ends before an answer the run stops (exit code 1).
char AskKey(std::string_view prompt, std::string_view allowed);

// Opens file for writing under name. A leading "+" appends and a leading "!"
// overwrites, without a prompt; otherwise an existing file is only touched
// after the user has chosen to overwrite it, append to it, give another
// name or quit (exit code 0). Returns the name finally opened. A file that
// cannot be created or appended to stops the run with a run-time error.
std::string OpenOutputFile(std::ofstream& file, std::string_view name);

}  // namespace kestrum
