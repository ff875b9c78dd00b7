// The text operations with which command lines are taken apart. Expected
// results are worked out by hand from each operation's rule.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/Dat2Str.hpp"

using namespace kestrum;

namespace {

// One table case for an operation that edits its argument. Both the text left behind and the
// returned word are compared, so a split that returns the right word but leaves the wrong
// remainder still fails.
struct InPlaceRow {
  const char* what;
  std::function<std::string(std::string&)> op;  // returns the word, if any
  std::string in;
  std::string left;  // the text after the operation
  std::string word;  // the result
};

}  // namespace

// The lambdas give operations of different shapes one signature. Those that only edit the text
// return an empty string, which is why their rows expect an empty word.
TEST(TextOps, InPlaceOperations) {
  auto tabs = [](std::string& s) { TabsToBlanks(s); return std::string(); };
  auto lead = [](std::string& s) { TrimLeadingBlanks(s); return std::string(); };
  auto trail = [](std::string& s) { TrimTrailingBlanks(s); return std::string(); };
  auto star = [](std::string& s) { StripComment(s, "*"); return std::string(); };
  auto slashes = [](std::string& s) { StripComment(s, "//"); return std::string(); };
  // An empty marker must leave the text whole, although a plain std::string search for "" matches
  // at position 0 and would cut everything.
  auto noMarker = [](std::string& s) { StripComment(s, ""); return std::string(); };
  // The word ends at the first blank or tab, whichever comes first, and just that one separator is
  // dropped: "NDISTS  3" gives "NDISTS" and leaves " 3", and a leading blank gives an empty word.
  auto first = [](std::string& s) { return SplitFirstWord(s); };
  // The cut is at the last blank, which stays with the left part: "OUTFILE my results" leaves
  // "OUTFILE my ". When that blank ends the text, the word is empty and the blank goes: "TITLE "
  // leaves "TITLE".
  auto last = [](std::string& s) { return SplitLastWord(s); };
  auto upper = [](std::string& s) { UpperCaseStr(s); return std::string(); };
  const InPlaceRow rows[] = {
      {"tabs", tabs, "a\tb\t", "a b ", ""},
      {"leading blanks only, tab stays", lead, "  \t x ", "\t x ", ""},
      {"trailing blanks only, tab stays", trail, " x\t  ", " x\t", ""},
      {"all blanks", trail, "   ", "", ""},
      {"comment", star, "1 2 * three", "1 2 ", ""},
      {"comment at start", star, "* all", "", ""},
      {"first of two markers", star, "a*b*c", "a", ""},
      {"no comment", star, "1 2 3", "1 2 3", ""},
      {"two-character marker", slashes, "x / y // z", "x / y ", ""},
      {"empty marker", noMarker, "1 2 * three", "1 2 * three", ""},
      {"first word keeps further blanks", first, "NDISTS  3", " 3", "NDISTS"},
      {"single word", first, "END", "", "END"},
      {"tab before blank", first, "a\tb c", "b c", "a"},
      {"blank before tab", first, "a b\tc", "b\tc", "a"},
      {"leading blank", first, " x", "x", ""},
      {"empty first", first, "", "", ""},
      {"last word", last, "OUTFILE my results", "OUTFILE my ", "results"},
      {"trailing blank", last, "TITLE ", "TITLE", ""},
      {"no blank", last, "word", "", "word"},
      {"tab is not a blank", last, "a\tb", "", "a\tb"},
      {"last of several blanks", last, "a  b", "a  ", "b"},
      {"empty last", last, "", "", ""},
      // Only a..z change: '`' and '{' sit just outside that range, 0xE9 is
      // an accented letter in Latin-1.
      {"upper-case", upper, "abc xyz-`{\xE9Q", "ABC XYZ-`{\xE9Q", ""},
  };
  for (const InPlaceRow& r : rows) {
    // The operation needs a string it can change, and the rows are const, so it works on a copy.
    std::string s = r.in;
    const std::string word = r.op(s);
    EXPECT_EQ(s, r.left) << r.what;
    EXPECT_EQ(word, r.word) << r.what;
  }
}

TEST(TextOps, ComparisonsIgnoreCase) {
  EXPECT_EQ(UpperCased("Normal(0,1)"), "NORMAL(0,1)");
  EXPECT_TRUE(SameTextNoCase("MLEfit", "mleFIT"));
  EXPECT_TRUE(SameTextNoCase("", ""));
  EXPECT_FALSE(SameTextNoCase("abc", "abcd"));
  // In ASCII '`' (0x60) and '@' (0x40) differ by 0x20, just as 'a' and 'A' do, so a comparison
  // that merely ignored that bit would wrongly call them equal.
  EXPECT_FALSE(SameTextNoCase("a`", "A@"));  // '`' is not a lower-case '@'
  // The sought text comes first and positions count from 1, so "FIT" at index 3 of "mlefit data"
  // gives 4, and 0 is left free to mean not found.
  EXPECT_EQ(PosNoCase("FIT", "mlefit data"), 4);
  EXPECT_EQ(PosNoCase("a", "AAA"), 1);
  EXPECT_EQ(PosNoCase("x", "abc"), 0);
  EXPECT_EQ(PosNoCase("abc", "ab"), 0);
  // An empty sought text counts as not found, not as a match at position 1.
  EXPECT_EQ(PosNoCase("", "abc"), 0);
}
