// The real type of the whole system: 80-bit extended precision.
#pragma once
#include <limits>

namespace kestrum {

using Real = long double;
static_assert(std::numeric_limits<Real>::digits == 64,
              "Kestrum needs 80-bit extended long double");

}  // namespace kestrum
