// Distribution texts taken apart by ParseCommand. Expected names, argument
// kinds and values are read off the texts themselves (the kinds by their
// definition: integers within +-32767 are Integer, other 32-bit integers
// LongInt, other decimal numbers Real, the rest String).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.hpp"
#include "distributions/core/Parser.hpp"

using namespace kestrum;
using kestrum::test::CapturedConsole;

namespace {

struct ExpectedArg {
  std::string text;
  ParsedArgKind kind;
  Real value;  // compared only for the numeric kinds
};

struct ParseCase {
  const char* text;
  std::string name;
  std::vector<ExpectedArg> args;
  std::string rest;  // what stays in the text
};

constexpr auto I = ParsedArgKind::Integer;
constexpr auto L = ParsedArgKind::LongInt;
constexpr auto R = ParsedArgKind::Real;
constexpr auto S = ParsedArgKind::String;

void ExpectParsed(const ParseCase& c) {
  SCOPED_TRACE(c.text);
  CapturedConsole con;
  std::string text = c.text;
  ParsedCommand p;
  ASSERT_TRUE(ParseCommand(text, p));
  EXPECT_EQ(p.Name, c.name);
  ASSERT_EQ(p.NArgs, static_cast<int16_t>(c.args.size()));
  for (std::size_t i = 0; i < c.args.size(); ++i) {
    const ParsedArg& a = p.Args[i + 1];
    EXPECT_EQ(a.ArgText, c.args[i].text) << "argument " << i + 1;
    EXPECT_EQ(a.ArgKind, c.args[i].kind) << "argument " << i + 1;
    if (a.ArgKind != S) {
      EXPECT_EQ(a.ArgValue, c.args[i].value) << "argument " << i + 1;
    }
  }
  EXPECT_EQ(text, c.rest);
  EXPECT_EQ(con.Output(), "");
}

}  // namespace

TEST(ParseCommand, SuccessfulParses) {
  const ParseCase cases[] = {
      {"Normal(100,15)", "Normal", {{"100", I, 100}, {"15", I, 15}}, ""},
      // Blanks and underscores anywhere around and inside the list vanish;
      // the word after the list stays.
      {"  Normal ( 1.5 ,_2e3 )rest", "Normal", {{"1.5", R, 1.5L}, {"2e3", R, 2000}}, "rest"},
      {"Truncated(Normal(0,1),-1,1)",
       "Truncated",
       {{"Normal(0,1)", S, 0}, {"-1", I, -1}, {"1", I, 1}},
       ""},
      {"Truncated( Normal( 0 , 1 ), -1, 1)",
       "Truncated",
       {{"Normal(0,1)", S, 0}, {"-1", I, -1}, {"1", I, 1}},
       ""},
      {"Constant", "Constant", {}, ""},
      {"Constant()", "Constant", {}, ""},
      // Kinds at their borders.
      {"K(40000,-32767,1e3,data.txt,32767,-32768,3000000000,+7,.5,5.)",
       "K",
       {{"40000", L, 40000},
        {"-32767", I, -32767},
        {"1e3", R, 1000},
        {"data.txt", S, 0},
        {"32767", I, 32767},
        {"-32768", L, -32768},
        {"3000000000", R, 3000000000.0L},
        {"+7", I, 7},
        {".5", R, 0.5L},
        {"5.", R, 5}},
       ""},
      // Only commas at depth 0 separate arguments.
      {"Mixture(0.5,Normal(0,1),Truncated(Normal(1,2),0,5))",
       "Mixture",
       {{"0.5", R, 0.5L}, {"Normal(0,1)", S, 0}, {"Truncated(Normal(1,2),0,5)", S, 0}},
       ""},
      // A trailing comma ends the list; an empty argument before a comma is an
      // empty String.
      {"F(1,)", "F", {{"1", I, 1}}, ""},
      {"F(,1)", "F", {{"", S, 0}, {"1", I, 1}}, ""},
      // The name ends at a blank or underscore as well; what follows is left.
      {"Name_rest", "Name", {}, "rest"},
      {"Name (1) more words", "Name", {{"1", I, 1}}, "more words"},
      {"Normal(0,1) Gamma(2,3)", "Normal", {{"0", I, 0}, {"1", I, 1}}, "Gamma(2,3)"},
      // A surplus ")" after the list is left for the caller.
      {"Normal(0,1))", "Normal", {{"0", I, 0}, {"1", I, 1}}, ")"},
      // The name is cut to 20 characters, but removed from the text whole.
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ(1)", "ABCDEFGHIJKLMNOPQRST", {{"1", I, 1}}, ""},
  };
  for (const ParseCase& c : cases) ExpectParsed(c);
}

TEST(ParseCommand, TwentyArgumentsFit) {
  std::string text = "Order(";
  std::vector<ExpectedArg> args;
  for (int i = 1; i <= 20; ++i) {
    if (i > 1) text += ',';
    text += std::to_string(i);
    args.push_back({std::to_string(i), I, static_cast<Real>(i)});
  }
  text += ")";
  ExpectParsed({text.c_str(), "Order", args, ""});
}

TEST(ParseCommand, FailuresWriteTwoLinesAndDiscardTheText) {
  struct FailCase {
    const char* text;
    const char* output;
  } cases[] = {
      {"Normal(0,1",
       "   Command Parser Error: Missing ) in argument list.\n"
       "   Discarding: 0,1\n"},
      {"Truncated(Normal(0,1),-1,1",
       "   Command Parser Error: Missing ) in argument list.\n"
       "   Discarding: Normal(0,1),-1,1\n"},
      {"(0,1)",
       "      Command Parse Error: Command cannot start with (, _, or space.\n"
       "   Discarding: (0,1)\n"},
      {" _ (0,1) tail",
       "      Command Parse Error: Command cannot start with (, _, or space.\n"
       "   Discarding: (0,1) tail\n"},
      {"Many(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21) tail",
       "   Command Parser Error: More than 20 arguments in argument list.\n"
       "   Discarding: 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21) tail\n"},
      // Empty texts fail without a message.
      {"", ""},
      {"  __  ", ""},
  };
  for (const FailCase& c : cases) {
    SCOPED_TRACE(c.text);
    CapturedConsole con;
    std::string text = c.text;
    ParsedCommand p;
    EXPECT_FALSE(ParseCommand(text, p));
    EXPECT_EQ(con.Output(), c.output);
    EXPECT_EQ(text, "");
    EXPECT_EQ(p.NArgs, 0);
  }
}

TEST(ParseCommand, ResetsTheRecordAndParsesTheRestAgain) {
  std::string text = "A(1,x,3) B";
  ParsedCommand p;
  ASSERT_TRUE(ParseCommand(text, p));
  EXPECT_EQ(p.NArgs, 3);
  ASSERT_TRUE(ParseCommand(text, p));
  EXPECT_EQ(p.Name, "B");
  EXPECT_EQ(p.NArgs, 0);
  // Nothing of the earlier arguments survives in the record.
  EXPECT_EQ(p.Args[2].ArgText, "");
  EXPECT_EQ(p.Args[3].ArgValue, 0);
  EXPECT_EQ(text, "");
  EXPECT_FALSE(ParseCommand(text, p));
}

TEST(ParseCommand, NestedArgumentParsesAgain) {
  std::string text = "Truncated(LinearTrans(Normal(0,1),2,3),-1,1)";
  ParsedCommand outer, inner, innermost;
  ASSERT_TRUE(ParseCommand(text, outer));
  std::string nested = outer.Args[1].ArgText;
  ASSERT_TRUE(ParseCommand(nested, inner));
  EXPECT_EQ(inner.Name, "LinearTrans");
  ASSERT_EQ(inner.NArgs, 3);
  nested = inner.Args[1].ArgText;
  ASSERT_TRUE(ParseCommand(nested, innermost));
  EXPECT_EQ(innermost.Name, "Normal");
  EXPECT_EQ(innermost.NArgs, 2);
}
