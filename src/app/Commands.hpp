// The commands that drive a run: the walk over the program arguments, the
// parameters files with their labels, and every command with its effect.
#pragma once
#include <string>
#include <vector>

#include "app/TextReader.hpp"

namespace kestrum {

// Walks all program arguments in order: "@name(label)" arguments are
// parameters files (name + ".rsp"), every other argument is one command with
// underscores standing for blanks.
void RunArguments(const std::vector<std::string>& args);

// Prepares and dispatches one command line. file is the parameters file the
// line came from (commands that need further lines read them from it); it is
// nullptr for a command given on the command line.
void DoCommand(TextReader* file, const std::string& line);
// The search-control commands; true when the line was one of them.
bool DoSearchCommand(TextReader* file, const std::string& line, const std::string& argument);
// The fitting, data-layout and output-format commands and the distribution
// list (after the search commands); true when the line was recognised.
bool DoFitCommand(TextReader* file, const std::string& line, const std::string& argument);

// The prepared form of a command line: tabs as blanks, comment removed, the
// keyword upper-cased. Empty for a line that holds no command.
struct PreparedLine {
  std::string line;      // keyword, one blank, the remainder as it was
  std::string argument;  // the last word; empty without a remainder
};
PreparedLine PrepareCommandLine(const std::string& raw);

// Set by END; stops the reading of the current parameters file.
extern bool ParametersFileEnded;

// True once a fit command has read a data set (inline or from a file).
extern bool DataWereRead;

// Base name after a data file named name was read.
void TakeDataFileIntoBaseName(const std::string& name);

}  // namespace kestrum
