#include <gtest/gtest.h>

#include <cmath>

#include "NearReal.hpp"
#include "TestSupport.hpp"
#include "support/Dat2Str.hpp"
#include "support/Format.hpp"

using namespace kestrum;
using kestrum::test::CapturedConsole;
using kestrum::test::StopCode;

// Expected texts worked out by hand: decimals by magnitude, fixed point,
// trailing zeros and a bare point removed.
TEST(RealToStr, DecimalsFollowMagnitude) {
  struct Row {
    Real x;
    const char* text;
  } rows[] = {{0, "0"},           {-0.5L, "-0.5"},       {12.3456L, "12.35"},
              {2.5L, "2.5"},      {100, "100"},          {0.00012L, "0.00012"},
              {1234.4L, "1234"},  {0.000012345678L, "0.00001235"}, {999.96L, "1000"},
              {5000, "5000"},     {0.1L, "0.1"},         {-3.14159L, "-3.142"},
              // Edges of the magnitude classes.
              {0.0001L, "0.0001"}, {0.00009999L, "0.00009999"}, {9.9996L, "10"},
              {999.94L, "999.9"}, {1000, "1000"},    {1e20L, "100000000000000000000"},
              // Too small for eight decimals, and negative zero: plain "0".
              {1e-9L, "0"},       {-1e-10L, "0"},        {-0.0L, "0"}};
  for (const Row& r : rows) EXPECT_EQ(RealToStr(r.x), r.text) << static_cast<double>(r.x);
}

// The numbers of warnings: RealToStr's text below 1e15, six significant
// digits with an exponent above (a number near the top of the range used to
// print with 4,900 digits).
TEST(ShortRealToStr, ExtremeMagnitudesTakeAnExponent) {
  struct Row {
    Real x;
    const char* text;
  } rows[] = {{0, "0"},           {12.3456L, "12.35"},      {0.00012L, "0.00012"},
              {1e-30L, "0"},      {999999999999999.0L, "999999999999999"},
              {1e15L, "1e+15"},   {-2.5e20L, "-2.5e+20"},   {1e4900L, "1e+4900"},
              {1.234567891e30L, "1.23457e+30"}};
  for (const Row& r : rows) EXPECT_EQ(ShortRealToStr(r.x), r.text) << static_cast<double>(r.x);
  EXPECT_EQ(ShortRealToStr(INFINITY), "inf");
}

TEST(StrToReal, AcceptsDecimalNotationOnly) {
  EXPECT_EQ(StrToReal("1e-3"), 1e-3L);
  EXPECT_EQ(StrToReal("-2.5"), -2.5L);
  EXPECT_EQ(StrToReal("+7"), 7.0L);
  EXPECT_EQ(StrToReal(".5"), 0.5L);
  EXPECT_EQ(StrToReal("5."), 5.0L);
  EXPECT_EQ(StrToReal("1E+2"), 100.0L);
  EXPECT_EQ(StrToReal("1.1e4931"), 1.1e4931L);
  Real v;
  for (const char* bad : {"abc", "", "inf", "INFINITY", "nan", "NAN", "0x10", "0x1p3", "1e",
                          "1.2.3", " 1", "1 ", "\t1", "1,5", "-", ".", "e5", "1e5000"})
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
  EXPECT_EQ(StrToInt("+12"), 12);
  int32_t v;
  for (const char* bad : {"", " 5", "5 ", "0x1F", "1e3", "-", "99999999999", "nan"})
    EXPECT_FALSE(TryStrToInt(bad, v)) << bad;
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

// The constants must carry the full extended precision (a stray double
// constant loses about eleven bits). Expected digits: the published values
// of sqrt 2, ln 2 and pi; ln(1.1e4931) and ln(3.4e-4931) from Python's
// decimal module at 40 digits.
TEST(Constants, FullExtendedPrecision) {
  const Real pi = 3.14159265358979323846264338327950288L;
  struct Row {
    const char* name;
    Real value, expected;
  } rows[] = {
      {"Sqrt2", Sqrt2, 1.41421356237309504880168872420969808L},
      {"Ln2", Ln2, 0.693147180559945309417232121458176568L},
      {"TwoPi", TwoPi, 2 * pi},
      {"SqrtTwoPi", SqrtTwoPi, 2.50662827463100050241576528481104525L},
      {"MaxLnArg", MaxLnArg, 11354.1424037334435927527598151718807L},
      {"MinLnArg", MinLnArg, -11352.8233181220171521870670877639530L},
      {"NearlyOne", NearlyOne, 0.999999L},
  };
  for (const Row& r : rows)
    EXPECT_NEAR_REAL((r.value - r.expected) / r.expected, 0.0, 2e-19) << r.name;
  EXPECT_EQ(AlmostOne, 1.0L);
  EXPECT_EQ(MaxLongIntReal, 2147483647.0L);
}
