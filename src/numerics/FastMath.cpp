#include "numerics/FastMath.hpp"

namespace kestrum {

namespace fastmath_detail {

namespace {

// 113-bit arithmetic, evaluated by the compiler, for the tables.
__extension__ typedef __float128 Quad;

constexpr Quad QuadLn2() {
  // ln 2 = sum over k >= 1 of 1 / (k 2^k).
  Quad sum = 0;
  Quad power = 1;
  for (int k = 1; k <= 130; ++k) {
    power /= 2;
    sum += power / k;
  }
  return sum;
}

constexpr Quad QuadExp(Quad y) {
  // Taylor series; |y| < 1 here.
  Quad term = 1;
  Quad sum = 1;
  for (int k = 1; k <= 45; ++k) {
    term *= y / k;
    sum += term;
  }
  return sum;
}

constexpr Quad QuadLn(Quad c) {
  // ln c = 2 atanh z with z = (c - 1)/(c + 1); |z| < 0.2 here.
  const Quad z = (c - 1) / (c + 1);
  const Quad z2 = z * z;
  Quad power = z;
  Quad sum = 0;
  for (int k = 0; k <= 40; ++k) {
    sum += power / (2 * k + 1);
    power *= z2;
  }
  return 2 * sum;
}

constexpr void Split(Quad q, double& hi, double& lo) {
  hi = static_cast<double>(q);
  lo = static_cast<double>(q - static_cast<Quad>(hi));
}

constexpr Tables Build() {
  Tables t{};
  const Quad ln2 = QuadLn2();
  for (int j = 0; j < 128; ++j) Split(QuadExp(ln2 * j / 128), t.ExpHi[j], t.ExpLo[j]);
  for (int i = -Tables::LogLow; i <= Tables::LogHigh; ++i) {
    const int idx = i + Tables::LogLow;
    const Quad c = 1 + static_cast<Quad>(i) / 256;
    Split(1 / c, t.InvCHi[idx], t.InvCLo[idx]);
    Split(QuadLn(c), t.LnCHi[idx], t.LnCLo[idx]);
  }
  return t;
}

}  // namespace

constinit const Tables TheTables = Build();

Real ExpRare(Real x) {
  if (x != x) return x + x;  // NaN
  // Beyond ln of the largest real the result overflows; below ln of half the
  // smallest subnormal it rounds to 0.
  if (x > 11356.523406294143949L) return std::numeric_limits<Real>::infinity();
  if (x < -11400.0L) return 0;
  int m;
  const Real y = ExpReduced(x, m);
  // Each first factor is exact; the second rounds once (to infinity on
  // overflow, to a subnormal on underflow).
  if (m > 16000) return (y * PowerOfTwo(m - 1000)) * PowerOfTwo(1000);
  if (m < -16000) return (y * PowerOfTwo(m + 8000)) * PowerOfTwo(-8000);
  return y * PowerOfTwo(m);
}

Real LogRare(Real x) {
  if (x != x) return x + x;  // NaN
  if (x == 0) return -std::numeric_limits<Real>::infinity();
  if (x < 0) return std::numeric_limits<Real>::quiet_NaN();
  if (x > 1) return x;  // +infinity
  // A subnormal: its significand shifted until the leading bit is set.
  uint64_t mant;
  unsigned signExponent;
  ReadBits(x, mant, signExponent);
  const int shift = __builtin_clzll(mant);
  return LogOfParts(mant << shift, -16382 - shift);
}

}  // namespace fastmath_detail

}  // namespace kestrum
