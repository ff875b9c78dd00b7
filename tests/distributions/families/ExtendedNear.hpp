// EXPECT_NEAR compares in double precision; the discrete families' tests
// compare extended reals, so that tolerances below 1e-16 mean what they say.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>

namespace kestrum::test {

inline ::testing::AssertionResult ExtendedNear(const char* gotText, const char* expectedText,
                                               const char* toleranceText, long double got,
                                               long double expected, long double tolerance) {
  const long double difference = std::fabs(got - expected);
  if (difference <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << std::setprecision(21) << "|" << gotText << " - " << expectedText << "| = " << difference
         << " exceeds " << toleranceText << " = " << tolerance << "\n  " << gotText << " = " << got << "\n  "
         << expectedText << " = " << expected;
}

}  // namespace kestrum::test

#define EXPECT_NEAR_X(got, expected, tolerance) \
  EXPECT_PRED_FORMAT3(::kestrum::test::ExtendedNear, got, expected, tolerance)
