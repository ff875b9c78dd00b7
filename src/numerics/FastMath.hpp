// Exponential and logarithm in extended precision, several times faster than
// the C library's expl and logl and within 2 units in the last place of them
// over the whole range: overflow, underflow and subnormal results,
// infinities, zeros and NaN come out as the library gives them.
//
// exp: x = (128 m + j) ln2/128 + r with |r| <= ln2/256 (ln2/128 split in two
// parts so that the reduction is exact), then 2^m 2^(j/128) e^r with
// 2^(j/128) from a table held as a sum of two reals and e^r - 1 a degree-6
// polynomial.
// log: x = 2^e m with m in [sqrt(1/2), sqrt 2), c the nearest multiple of
// 1/256 to m, then e ln2 + ln c + ln(1 + (m - c)/c) with ln c from a table
// held as a sum of two reals and ln(1 + r) a degree-8 polynomial.
// The tables are built once, in 113-bit arithmetic, on first use.
#pragma once
#include <cstdint>
#include <cstring>
#include <limits>

#include "support/Real.hpp"

namespace kestrum {

namespace fastmath_detail {

struct Tables {
  Real ExpHi[128];  // 2^(j/128), the nearest real
  Real ExpLo[128];  // the rest of 2^(j/128)
  Real Ln2By128Hi;  // ln2/128 to 40 bits, so that k times it is exact
  Real Ln2By128Lo;  // the rest of ln2/128
  Real Ln2Hi;       // ln 2 to 48 bits, so that e times it is exact
  Real Ln2Lo;
  // 2^m = Pow64[m / 64 + 256] * Pow1[m % 64] for -16382 <= m <= 16383.
  Real Pow64[513];
  Real Pow1[64];
  // For c = 1 + i/256, i = -LogLow .. LogHigh, at index i + LogLow.
  static constexpr int LogLow = 76;
  static constexpr int LogHigh = 108;
  Real InvC[LogLow + LogHigh + 1];
  Real LnCHi[LogLow + LogHigh + 1];
  Real LnCLo[LogLow + LogHigh + 1];
};
// The tables, built on first use (building them takes about 2 ms, which
// start-up should not pay for a program that never calls the kernels).
const Tables& BuildTables();
inline const Tables& TheTables() {
  static const Tables& tables = BuildTables();
  return tables;
}

// The bits of an x87 extended real: 64-bit significand with its explicit
// leading bit, then sign and 15-bit biased exponent.
struct Bits {
  uint64_t Mantissa;
  uint16_t SignExponent;
};

// x rounded to the nearest integer by the FPU's own rounding (a cast would
// switch the rounding mode twice).
inline int64_t Nearest(Real x) {
#if defined(__x86_64__) || defined(__i386__)
  int64_t r;
  __asm__("fistpll %0" : "=m"(r) : "t"(x) : "st");
  return r;
#else
  return static_cast<int64_t>(x < 0 ? x - 0.5L : x + 0.5L);
#endif
}

inline Real PowerOfTwo(const Tables& t, int m) {
  const int low = m & 63;
  return t.Pow64[(m - low) / 64 + 256] * t.Pow1[low];
}

}  // namespace fastmath_detail

inline Real FastExp(Real x) {
  using namespace fastmath_detail;
  // ln of the largest real, and of half the smallest subnormal.
  if (!(x <= 11356.523406294143949L)) return x > 0 ? std::numeric_limits<Real>::infinity() : x;  // +inf or NaN
  if (!(x >= -11400.0L)) return 0;
  const Tables& t = TheTables();
  constexpr Real InvLn2By128 = 184.66496523378731614L;
  const int64_t k = Nearest(x * InvLn2By128);
  const Real kf = static_cast<Real>(k);
  const Real r = (x - kf * t.Ln2By128Hi) - kf * t.Ln2By128Lo;
  const int j = static_cast<int>(k & 127);
  const int m = static_cast<int>((k - j) / 128);
  // e^r - 1.
  const Real q =
      r + r * r *
              (0.5L + r * (1.0L / 6 + r * (1.0L / 24 + r * (1.0L / 120 + r * (1.0L / 720)))));
  const Real y = t.ExpHi[j] + (t.ExpLo[j] + t.ExpHi[j] * q);
  if (m >= -16381) return y * PowerOfTwo(t, m);
  // A subnormal result: the first factor is exact, the second rounds once.
  return (y * PowerOfTwo(t, m + 8000)) * PowerOfTwo(t, -8000);
}

inline Real FastLog(Real x) {
  using namespace fastmath_detail;
  if (!(x > 0)) {
    if (x == 0) return -std::numeric_limits<Real>::infinity();
    return std::numeric_limits<Real>::quiet_NaN();  // negative or NaN
  }
  if (x == std::numeric_limits<Real>::infinity()) return x;
  const Tables& t = TheTables();
  Bits b;
  std::memcpy(&b, &x, sizeof b.Mantissa + sizeof b.SignExponent);
  int e = static_cast<int>(b.SignExponent & 0x7FFF) - 16383;
  if ((b.SignExponent & 0x7FFF) == 0) {
    // Subnormal: scale into the normal range first.
    const Real scaled = x * PowerOfTwo(t, 64);
    std::memcpy(&b, &scaled, sizeof b.Mantissa + sizeof b.SignExponent);
    e = static_cast<int>(b.SignExponent & 0x7FFF) - 16383 - 64;
  }
  // m = Mantissa / 2^63 in [1, 2); above sqrt 2 it is halved. c = 1 + i/256
  // is the nearest grid point, and m - c is formed exactly in integers.
  const uint64_t mant = b.Mantissa;
  int i;
  Real mMinusC;
  if (mant > 0xB504F333F9DE6484ULL) {
    ++e;
    i = static_cast<int>((((mant >> 55) + 1) >> 1)) - 256;
    // The difference is small, so it is exact modulo 2^64 (c = 1 wraps).
    const int64_t d = static_cast<int64_t>(mant - (static_cast<uint64_t>(256 + i) << 56));
    mMinusC = static_cast<Real>(d) * 0x1p-64L;
  } else {
    i = static_cast<int>((((mant >> 54) + 1) >> 1)) - 256;
    const int64_t d = static_cast<int64_t>(mant - (static_cast<uint64_t>(256 + i) << 55));
    mMinusC = static_cast<Real>(d) * 0x1p-63L;
  }
  const int idx = i + Tables::LogLow;
  const Real r = mMinusC * t.InvC[idx];
  const Real r2 = r * r;
  // ln(1 + r) - r + r^2/2.
  const Real tail =
      r * r2 *
      (1.0L / 3 + r * (-0.25L + r * (0.2L + r * (-1.0L / 6 + r * (1.0L / 7 + r * (-0.125L))))));
  const Real ef = static_cast<Real>(e);
  const Real big = ef * t.Ln2Hi + t.LnCHi[idx];
  const Real small = ef * t.Ln2Lo + t.LnCLo[idx] + (tail - 0.5L * r2);
  return big + (r + small);
}

}  // namespace kestrum
