#include "distributions/core/Parser.hpp"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "support/Console.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

namespace {

// Blanks and underscores separate words; an underscore stands for a blank on
// the command line.
bool IsSeparator(char c) { return c == ' ' || c == '_'; }

void TrimSeparators(std::string& s) {
  std::size_t i = 0;
  while (i < s.size() && IsSeparator(s[i])) ++i;
  s.erase(0, i);
}

// Parser messages are indented by three blanks, like warning lines.
void MessageLine(std::string_view text) {
  StartOwnLine();
  std::string line = "   ";
  line += text;
  Con().WriteLn(line);
}

void Classify(ParsedArg& arg) {
  int32_t n = 0;
  Real x = 0;
  if (TryStrToInt(arg.ArgText, n)) {
    arg.ArgValue = n;
    arg.ArgKind = std::abs(static_cast<int64_t>(n)) <= 32767 ? ParsedArgKind::Integer
                                                             : ParsedArgKind::LongInt;
  } else if (TryStrToReal(arg.ArgText, x)) {
    arg.ArgValue = x;
    arg.ArgKind = ParsedArgKind::Real;
  } else {
    arg.ArgValue = 0;
    arg.ArgKind = ParsedArgKind::String;
  }
}

// Position of the ")" that closes a list whose "(" has already been taken
// off: the one that takes the depth from 0 to -1. npos when the text ends first.
std::size_t MatchingClose(const std::string& s) {
  int depth = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '(') {
      ++depth;
    } else if (s[i] == ')') {
      if (--depth < 0) return i;
    }
  }
  return std::string::npos;
}

// Length of the next argument: up to the first "," at depth 0, or all of s.
std::size_t ArgumentLength(const std::string& s) {
  int depth = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '(') {
      ++depth;
    } else if (s[i] == ')') {
      --depth;
    } else if (s[i] == ',' && depth == 0) {
      return i;
    }
  }
  return s.size();
}

}  // namespace

bool ParseCommand(std::string& text, ParsedCommand& parsed) {
  parsed = ParsedCommand{};
  TrimSeparators(text);
  if (text.empty()) return false;

  std::size_t nameEnd = text.find_first_of(" (_");
  if (nameEnd == std::string::npos) nameEnd = text.size();
  if (nameEnd == 0) {
    // The "cannot start" line is indented twice.
    MessageLine("   Command Parse Error: Command cannot start with (, _, or space.");
    MessageLine("Discarding: " + text);
    text.clear();
    return false;
  }
  parsed.Name = text.substr(0, std::min(nameEnd, MaxCommandNameLength));
  text.erase(0, nameEnd);
  TrimSeparators(text);

  if (!text.empty() && text[0] == '(') {
    text.erase(0, 1);
    const std::size_t close = MatchingClose(text);
    if (close == std::string::npos) {
      MessageLine("Command Parser Error: Missing ) in argument list.");
      MessageLine("Discarding: " + text);
      text.clear();
      return false;
    }
    const std::string unparsed = text;  // shown if the list is refused below
    std::string args = text.substr(0, close);
    text.erase(0, close + 1);
    std::erase_if(args, IsSeparator);

    while (!args.empty()) {
      if (parsed.NArgs == MaxParsedArgs) {
        // Refused rather than cut: a silently shortened list would describe
        // another distribution than the one written.
        MessageLine("Command Parser Error: More than 20 arguments in argument list.");
        MessageLine("Discarding: " + unparsed);
        text.clear();
        const std::string name = parsed.Name;
        parsed = ParsedCommand{};
        parsed.Name = name;
        return false;
      }
      const std::size_t len = ArgumentLength(args);
      ParsedArg& arg = parsed.Args[++parsed.NArgs];
      arg.ArgText = args.substr(0, len);
      Classify(arg);
      args.erase(0, std::min(len + 1, args.size()));
    }
  }
  TrimSeparators(text);
  return true;
}

}  // namespace kestrum
