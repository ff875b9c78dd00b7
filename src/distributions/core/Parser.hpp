// The parser of distribution texts such as "Normal(100,15)" or
// "Truncated(Normal(0,1),-1,1)": a name, optionally followed by an argument
// list in parentheses. A nested distribution text arrives as one String
// argument with its own parentheses intact, ready to be parsed again.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "support/Real.hpp"

namespace kestrum {

// Longest name kept in a ParsedCommand; a longer name is cut.
inline constexpr std::size_t MaxCommandNameLength = 20;
// Most arguments a ParsedCommand holds; a longer list is refused.
inline constexpr int16_t MaxParsedArgs = 20;

enum class ParsedArgKind : int32_t {
  Integer = 0,  // a 32-bit integer of absolute value at most 32767
  LongInt = 1,  // any other 32-bit integer
  Real = 2,     // a real number in decimal notation
  String = 3,   // anything else: a nested distribution text, a file name, ...
};

struct ParsedArg {
  std::string ArgText;  // as written, blanks and underscores removed
  Real ArgValue = 0;    // the number for the numeric kinds; 0 for String
  ParsedArgKind ArgKind = ParsedArgKind::Integer;
};

struct ParsedCommand {
  std::string Name;  // at most MaxCommandNameLength characters
  int16_t NArgs = 0;
  // Args[1..NArgs] are the arguments in order; Args[0] is not used, so that
  // the indexes are the argument positions a user counts.
  std::array<ParsedArg, MaxParsedArgs + 1> Args;
};

// Parses the head of text into parsed. On success the parsed part is removed
// from text and what followed the closing parenthesis stays in it (leading
// blanks and underscores removed). A text that cannot be parsed writes two
// message lines, is discarded whole and gives false; an empty text gives
// false silently. parsed is reset first, so no argument of an earlier parse
// survives.
bool ParseCommand(std::string& text, ParsedCommand& parsed);

}  // namespace kestrum
