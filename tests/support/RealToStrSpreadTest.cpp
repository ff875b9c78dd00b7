// RealToStr forms most texts by integer arithmetic; they must be exactly the
// texts of the rule itself (decimals by magnitude, fixed point through the C
// library's formatter, trailing zeros and point removed, "-0" read as "0"),
// written out again here: compared on boundary values, halves and a
// fixed-seed spread of magnitudes and signs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include <cstdio>
#include <string>

#include "support/Dat2Str.hpp"

using namespace kestrum;

namespace {

std::string ReferenceText(Real x) {
  const Real a = std::fabs(x);
  const int d = a == 0 ? 0 : a < 1e-4L ? 8 : a < 1e-3L ? 7 : a < 1e-2L ? 6 : a < 0.1L ? 5 : a < 1 ? 4
                : a < 10 ? 3 : a < 100 ? 2 : a < 1000 ? 1 : 0;
  static char buf[5000];
  std::snprintf(buf, sizeof buf, "%.*Lf", d, x);
  std::string s = buf;
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s == "-0" ? "0" : s;
}

TEST(RealToStr, EqualsTheRuleOnEdgesAndHalves) {
  const Real values[] = {0, -0.0L, 2.5L, 100, 0.00012L, 1234.4L, 12.3456L, -0.5L, 0.0001L, 0.001L, 0.01L,
                         0.1L, 1, 10, 1000, 9.9995L, 9.99949L, 99.995L, 999.95L, 0.99995L, 1.0005L, 1.0625L,
                         1.0615L, 0.125L, 0.0625L, 2.0000005L, 1e-9L, -1e-9L, 5e-9L, 1e17L, 1e18L, 1e30L,
                         1e4000L, -7.25e-5L, 123456789.5L, 0.00000000499999L,
                         std::numeric_limits<Real>::infinity(), -std::numeric_limits<Real>::infinity()};
  for (Real x : values) EXPECT_EQ(RealToStr(x), ReferenceText(x)) << static_cast<double>(x);
}

TEST(RealToStr, EqualsTheRuleOnASpreadOfValues) {
  std::mt19937_64 gen(12345);
  std::uniform_real_distribution<double> mantissa(-1, 1);
  std::uniform_int_distribution<int> exponent(-12, 14);
  for (int i = 0; i < 200000; ++i) {
    const Real x = static_cast<Real>(mantissa(gen)) * std::pow(10.0L, exponent(gen));
    ASSERT_EQ(RealToStr(x), ReferenceText(x)) << static_cast<double>(x);
  }
  // Values on the decimal grid of each magnitude and their neighbours.
  for (int d = 0; d <= 8; ++d) {
    for (int k = 1; k < 20000; k += 7) {
      const Real x = k / std::pow(10.0L, d) + 0.5L / std::pow(10.0L, d);
      for (Real y : {x, std::nextafter(x, 0.0L), std::nextafter(x, 1e30L)})
        ASSERT_EQ(RealToStr(y), ReferenceText(y)) << static_cast<double>(y);
    }
  }
}

}  // namespace
