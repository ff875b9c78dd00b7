// EXPECT_NEAR converts its operands to double, so a tolerance finer than
// double's 1e-16 cannot be seen through it. These checks compare in Real
// (extended precision) and print the operands with all their digits.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "support/Real.hpp"

namespace kestrum::test {

inline testing::AssertionResult NearReal(const char* gotText, const char* expectedText,
                                         const char* toleranceText, Real got, Real expected,
                                         Real tolerance) {
  const Real difference = std::fabs(got - expected);
  if (difference <= tolerance) return testing::AssertionSuccess();
  char buf[512];
  std::snprintf(buf, sizeof buf, "%s = %.21Lg\n%s = %.21Lg\ndifference %.4Lg exceeds %s = %.4Lg", gotText,
                got, expectedText, expected, difference, toleranceText, tolerance);
  return testing::AssertionFailure() << buf;
}

}  // namespace kestrum::test

#define EXPECT_NEAR_REAL(got, expected, tolerance) \
  EXPECT_PRED_FORMAT3(::kestrum::test::NearReal, got, expected, tolerance)
#define ASSERT_NEAR_REAL(got, expected, tolerance) \
  ASSERT_PRED_FORMAT3(::kestrum::test::NearReal, got, expected, tolerance)
