#include <gtest/gtest.h>

#include "TestSupport.hpp"
#include "support/Dat2Str.hpp"
#include "support/Format.hpp"

using namespace kestrum;
using kestrum::test::CapturedConsole;
using kestrum::test::StopCode;

TEST(RealToStr, DecimalsFollowMagnitude) {
  struct Row {
    Real x;
    const char* text;
  } rows[] = {{0, "0"},           {-0.5L, "-0.5"},       {12.3456L, "12.35"},
              {2.5L, "2.5"},      {100, "100"},          {0.00012L, "0.00012"},
              {1234.4L, "1234"},  {0.000012345678L, "0.00001235"}, {999.96L, "1000"},
              {5000, "5000"},     {0.1L, "0.1"},         {-3.14159L, "-3.142"}};
  for (const Row& r : rows) EXPECT_EQ(RealToStr(r.x), r.text) << static_cast<double>(r.x);
}

TEST(StrToReal, AcceptsDecimalNotationOnly) {
  EXPECT_EQ(StrToReal("1e-3"), 1e-3L);
  EXPECT_EQ(StrToReal("-2.5"), -2.5L);
  EXPECT_EQ(StrToReal("+7"), 7.0L);
  Real v;
  for (const char* bad : {"abc", "", "inf", "nan", "0x10", "1e", "1.2.3", " 1", "1 ", "-", "."})
    EXPECT_FALSE(TryStrToReal(bad, v)) << bad;
}

TEST(StrToReal, FailureStopsWithConversionMessage) {
  CapturedConsole con;
  EXPECT_EQ(StopCode([] { StrToReal("abc"); }), 1);
  EXPECT_EQ(con.Output(),
            "Halted by URunAbor because:\n"
            "Error converting string \"abc\" to real in UDat2Str.StrToReal: abc\n");
}

TEST(StrToInt, RangeAndFailure) {
  EXPECT_EQ(StrToInt("2147483647"), 2147483647);
  EXPECT_EQ(StrToInt("-2147483648"), INT32_MIN);
  CapturedConsole con;
  EXPECT_EQ(StopCode([] { StrToInt("2147483648"); }), 1);
  EXPECT_EQ(StopCode([] { StrToInt("2.5"); }), 1);
  EXPECT_NE(con.Output().find("to integer in UDat2Str.StrToInt: 2.5"), std::string::npos);
}

TEST(Format, WidthsAndDecimals) {
  EXPECT_EQ(FmtReal(3.14159L, 9, 3), "    3.142");
  EXPECT_EQ(FmtReal(-2.5L, 0, 2), "-2.50");
  EXPECT_EQ(FmtReal(123456.5L, 4, 1), "123456.5");
  EXPECT_EQ(FmtInt(42, 5), "   42");
  EXPECT_EQ(FmtInt(-7, 0), "-7");
  EXPECT_EQ(FmtText("ab", 5), "   ab");
  EXPECT_EQ(FmtText("abcdef", 3), "abcdef");
}
