// EXPECT_NEAR converts to double; this check compares in extended precision
// and prints the operands with all their digits.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "support/Real.hpp"

namespace kestrum::test {

inline testing::AssertionResult NearL(const char* actualText, const char* expectedText,
                                      const char* tolText, Real actual, Real expected, Real tol) {
  if (std::fabs(actual - expected) <= tol) return testing::AssertionSuccess();
  char buf[512];
  std::snprintf(buf, sizeof buf, "%s = %.21Lg\n%s = %.21Lg\ndifference %.4Lg exceeds %s = %.4Lg",
                actualText, actual, expectedText, expected, std::fabs(actual - expected), tolText,
                tol);
  return testing::AssertionFailure() << buf;
}

}  // namespace kestrum::test

#define EXPECT_NEAR_L(actual, expected, tol) \
  EXPECT_PRED_FORMAT3(::kestrum::test::NearL, actual, expected, tol)
