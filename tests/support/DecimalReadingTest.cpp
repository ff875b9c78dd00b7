// Reading decimal numbers into Real: the result is bit for bit what strtold
// gives (a value beyond the extended range is refused), and the text accepted
// is exactly the decimal notation.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "support/Dat2Str.hpp"

using namespace kestrum;

namespace {

bool SameBits(Real a, Real b) { return std::memcmp(&a, &b, 10) == 0; }

// What the conversion must do: the C library's value, refused when infinite.
bool LibraryValue(const std::string &s, Real &v) {
  v = std::strtold(s.c_str(), nullptr);
  return !std::isinf(v);
}

// Compares the conversion with the library on every text; reports the first
// few disagreements.
void ExpectLibraryValues(const std::vector<std::string> &texts) {
  int failures = 0;
  for (const std::string &s : texts) {
    Real expected = 0, got = 0;
    const bool expectedOk = LibraryValue(s, expected);
    const bool ok = TryStrToReal(s, got);
    if (ok != expectedOk || (ok && !SameBits(got, expected))) {
      if (++failures <= 10)
        ADD_FAILURE() << "\"" << s << "\": accepted " << ok << ", expected " << expectedOk;
    }
  }
  EXPECT_EQ(failures, 0);
}

std::string Printed(const char *format, int precision, Real x) {
  char buf[96];
  std::snprintf(buf, sizeof buf, format, precision, x);
  return buf;
}

}  // namespace

TEST(DecimalReading, EdgeCasesMatchTheLibrary) {
  const std::vector<std::string> texts = {
      "0", "-0", "+0", "0.0", "-0e-99999", "0e99999", "000", "-.0", "0.", ".5", "5.", "-5.",
      "+.5e1", "1e0", "1E+2", "1e-0",
      // The limits of the exact path: 19 and 20 digits, powers 10^27 and 10^28.
      "9999999999999999999", "10000000000000000000", "18446744073709551615", "18446744073709551616",
      "9223372036854775807", "9223372036854775808", "1e27", "1e28", "1e-27", "1e-28",
      "1234567890123456789e27", "1234567890123456789e-27", "1234567890123456789e28", "1e46",
      "12e45", "1e47", "9999999999999999999e-27", ".0000000000000000000000000001",
      "0.000000000000000000000000001",
      // Runs of 7, 8, 9, 15 and 16 digits on either side of the point, and
      // 19 and 20 digits in all.
      "1234567.1234567", "12345678.12345678", "-123456789.123456789", "123456789012345.5",
      "1234567890123456.5", ".123456789012345", ".1234567890123456", "12345678.12345678901",
      "123456789.12345678901", "99999999999999.99999", "0.000000000000001", "+00000000.5",
      // Leading and trailing zeros beyond 19 digits.
      "0000000000000000000000000123.5", "1.50000000000000000000000000",
      "100000000000000000000000000000000000", "1.00000000000000000000000000001",
      "400.00000000000000000001", "123456789012345678901234567890",
      "0.1234567890123456789012345678901234567890",
      // Ties and near-ties of the 64-bit mantissa.
      "18446744073709551617", "36893488147419103233", "9007199254740993", "0.1", "0.2", "0.3",
      "1.1", "2.675", "8.589973e9", "3.14159265358979323846264338327950288",
      // The ends of the range: the largest value, overflow, the smallest
      // normal and subnormals, underflow to zero.
      "1.18973149535723176502e4932", "1.18973149535723176508575932662800702e4932", "1.2e4932",
      "1e4933", "-1e5000", "1.1e4931", "3.36210314311209350626e-4932", "3.6e-4951",
      "3.64519953188247460253e-4951", "1.8e-4951", "1.9e-4951", "1e-4952", "5e-4952", "1e-5000",
      "-4.9e-4950", "1e-99999999999", "1e99999999999"};
  ExpectLibraryValues(texts);
}

namespace {

// Random texts of several shapes, counts[k] of shape k: free digit strings
// with a point and an exponent; random extended values printed with 1 to 23
// significant digits, near every rounding boundary of the mantissa, in the
// magnitudes of data and over the whole range with the subnormals; and large
// integers.
std::vector<std::string> RandomTexts(const int (&counts)[4]) {
  std::mt19937_64 gen(20261221);
  std::uniform_int_distribution<int> digit(0, 9), coin(0, 1);
  std::vector<std::string> texts;
  for (int shape = 0; shape < 4; ++shape)
    for (int i = 0; i < counts[shape]; ++i) {
      std::string s;
      switch (shape) {
        case 0: {
          if (coin(gen)) s += coin(gen) ? "-" : "+";
          const int digits = 1 + static_cast<int>(gen() % 24);
          const int point = static_cast<int>(gen() % (digits + 2)) - 1;  // -1: none
          for (int k = 0; k < digits; ++k) {
            if (k == point) s += '.';
            s += static_cast<char>('0' + digit(gen));
          }
          if (point == digits) s += '.';
          if (coin(gen)) {
            s += 'e';
            s += std::to_string(static_cast<int>(gen() % 81) - 40);
          }
          break;
        }
        case 1:
        case 2: {
          const uint64_t mantissa = gen() | (uint64_t{1} << 63);
          const int range = shape == 1 ? 170 : 16445;
          const int e = static_cast<int>(gen() % (2 * range + 1)) - range - 63;
          Real x = std::ldexp(static_cast<Real>(mantissa), e);
          if (coin(gen)) x = -x;
          s = Printed(coin(gen) ? "%.*Le" : "%.*Lg", static_cast<int>(gen() % 23), x);
          break;
        }
        default: {
          s = std::to_string(gen() >> (gen() % 64));
          if (coin(gen)) s += ".0";
          if (coin(gen)) {
            s += 'e';
            s += std::to_string(static_cast<int>(gen() % 61) - 30);
          }
          break;
        }
      }
      texts.push_back(std::move(s));
    }
  return texts;
}

}  // namespace

// The shapes per count; the whole range costs the library most per text.
TEST(DecimalReading, RandomTextsMatchTheLibrary) {
  ExpectLibraryValues(RandomTexts({450000, 400000, 20000, 130000}));
}

// In the directed rounding modes too (the sign goes on before the rounding).
TEST(DecimalReading, EveryRoundingModeMatchesTheLibrary) {
  const std::vector<std::string> texts = RandomTexts({20000, 20000, 2000, 5000});
  for (int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(std::fesetround(mode), 0);
    ExpectLibraryValues(texts);
    std::fesetround(FE_TONEAREST);
  }
}

// Every text of up to five characters over digits, point, exponent letters,
// signs and a blank: accepted exactly when it is a decimal number, and then
// with the library's value.
TEST(DecimalReading, AcceptsExactlyTheDecimalNotation) {
  const std::regex decimal(R"([+-]?([0-9]+(\.[0-9]*)?|\.[0-9]+)([eE][+-]?[0-9]+)?)");
  const std::string alphabet = "07.eE-+ ";
  std::vector<std::string> level{""};
  int wrong = 0;
  for (int length = 0; length <= 5; ++length) {
    std::vector<std::string> next;
    for (const std::string &s : level) {
      Real v = 0, expected = 0;
      const bool ok = TryStrToReal(s, v);
      const bool want = std::regex_match(s, decimal) && LibraryValue(s, expected);
      if (ok != want || (ok && !SameBits(v, expected))) {
        if (++wrong <= 10) ADD_FAILURE() << "\"" << s << "\": accepted " << ok;
      }
      if (length < 5)
        for (char c : alphabet) {
          next.push_back(s);
          next.back().push_back(c);
        }
    }
    level = std::move(next);
  }
  EXPECT_EQ(wrong, 0);
}
