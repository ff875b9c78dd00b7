// Exponential and logarithm in extended precision, two to three times faster
// than the C library's expl and logl and within 2 units in the last place of
// them over the whole range: overflow, underflow and subnormal results,
// infinities, zeros and NaN come out as the library gives them.
//
// The speed comes from touching no 80-bit constant in memory (every table
// entry and coefficient is a double, an extended value a sum of two; powers
// of two are built from their bits) and from calling nothing on the common
// path, which inlines whole, so that a caller's loop keeps its sums in
// registers; only the rare arguments (huge, tiny, subnormal, not finite) make
// one call.
//
// exp: x = (128 m + j) ln2/128 + r with |r| <= ln2/256 (ln2/128 split in two
// parts so that the reduction is exact), then 2^m 2^(j/128) e^r with
// 2^(j/128) from a table held as a sum of two doubles and e^r - 1 a degree-6
// polynomial.
// log: x = 2^e m with m in [sqrt(1/2), sqrt 2), c the nearest multiple of
// 1/256 to m, then e ln2 + ln c + ln(1 + (m - c)/c) with 1/c and ln c from
// tables held as sums of two doubles and ln(1 + r) a degree-8 polynomial,
// whose terms from r^3 on are formed in double; m - c is formed exactly in
// integers.
// The tables are computed by the compiler in 113-bit arithmetic.
#pragma once
#include <cstdint>
#include <cmath>
#include <cstring>
#include <limits>

#include "support/Real.hpp"

namespace kestrum {

namespace fastmath_detail {

struct Tables {
  double ExpHi[128];  // 2^(j/128), the nearest double
  double ExpLo[128];  // the rest of 2^(j/128)
  // For c = 1 + i/256, i = -LogLow .. LogHigh, at index i + LogLow.
  static constexpr int LogLow = 76;
  static constexpr int LogHigh = 108;
  static constexpr int LogSize = LogLow + LogHigh + 1;
  double InvCHi[LogSize];  // 1/c as a sum of two doubles
  double InvCLo[LogSize];
  double LnCHi[LogSize];  // ln c as a sum of two doubles
  double LnCLo[LogSize];
};
extern const Tables TheTables;

// The bits of an x87 extended real: 64-bit significand with its explicit
// leading bit, then sign and 15-bit biased exponent.
struct Bits {
  uint64_t Mantissa;
  uint16_t SignExponent;
};

// ln2/128 in two parts: the first has 40 significant bits, so that k times it
// is exact for every k the exponential meets (|k| < 2^22).
inline constexpr double Ln2By128Hi = 0x1.62e42fefa2p-8;
inline constexpr double Ln2By128Lo = 0x1.9ef35793c7673p-48;
// ln 2 in two parts: the first has 48 significant bits, so that e times it is
// exact for every binary exponent e (|e| < 2^15).
inline constexpr double Ln2Hi = 0x1.62e42fefa39ep-1;
inline constexpr double Ln2Lo = 0x1.e6af278ece601p-50;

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

// The significand and the sign and exponent of x, read where x lies. Each
// load lies within the stored real: one wider load across its end (which a
// compiler makes of a read of the two bytes) would wait for the store to
// complete instead of taking its value.
inline void ReadBits(const Real& x, uint64_t& mant, unsigned& signExponent) {
  const char* bytes = reinterpret_cast<const char*>(&x);
#if defined(__x86_64__)
  __asm__("movq %2, %0\n\tmovzwl %3, %1"
          : "=r"(mant), "=r"(signExponent)
          : "m"(*reinterpret_cast<const char(*)[8]>(bytes)), "m"(*reinterpret_cast<const char(*)[2]>(bytes + 8)));
#else
  uint16_t se;
  std::memcpy(&mant, bytes, sizeof mant);
  std::memcpy(&se, bytes + sizeof mant, sizeof se);
  signExponent = se;
#endif
}

// 2^m as a double, for -1022 <= m <= 1023.
inline double DoublePowerOfTwo(int m) {
  const uint64_t bits = static_cast<uint64_t>(m + 1023) << 52;
  double p;
  std::memcpy(&p, &bits, sizeof p);
  return p;
}

// 2^m as a real, for -16382 <= m <= 16383.
inline Real PowerOfTwo(int m) {
  const Bits b{uint64_t{1} << 63, static_cast<uint16_t>(m + 16383)};
  Real p = 0;
  std::memcpy(&p, &b, sizeof b.Mantissa + sizeof b.SignExponent);
  return p;
}

// e^x = 2^m y for |x| below about 11400: y within a unit in the last place of
// [1, 2) and m its binary exponent.
inline Real ExpReduced(Real x, int& m) {
  constexpr double InvLn2By128 = 0x1.71547652b82fep+7;
  // k, the integer nearest x 128/ln2, is formed in the FPU (adding 1.5 2^63
  // rounds to an integer) so that r need not wait for a trip through memory
  // to the integer unit and back; only the table index makes that trip.
  constexpr double Shifter = 0x1.8p63;
  const Real kf = (x * InvLn2By128 + Shifter) - Shifter;
  const Real r = (x - kf * Ln2By128Hi) - kf * Ln2By128Lo;
  const int64_t k = Nearest(kf);
  const int j = static_cast<int>(k & 127);
  m = static_cast<int>(k >> 7);
  // e^r - 1: the terms from r^3 on are below 2^-26, so double coefficients
  // suffice.
  // The polynomial is split in pairs so that its terms are formed side by
  // side rather than one after another.
  const Real r2 = r * r;
  const Real q = r + r2 * ((0.5 + r * 0x1.5555555555555p-3) +
                           r2 * ((0x1.5555555555555p-5 + r * 0x1.1111111111111p-7) +
                                 r2 * 0x1.6c16c16c16c17p-10));
  const double hi = TheTables.ExpHi[j];
  const double lo = TheTables.ExpLo[j];
  return hi + (lo + (static_cast<Real>(hi) + lo) * q);
}

// ln(2^e mant/2^63) for a significand with its leading bit set.
inline Real LogOfParts(uint64_t mant, int e) {
  const Tables& t = TheTables;
  // m = mant / 2^63 in [1, 2); above sqrt 2 it is halved (without a branch,
  // which random scores would mispredict). c = 1 + i/256 is the nearest grid
  // point, and m - c is formed exactly in integers: the difference is small,
  // so it is exact modulo 2^64 (c = 1 wraps).
  const int half = mant > 0xB504F333F9DE6484ULL;
  e += half;
  const int i = static_cast<int>(((mant >> (54 + half)) + 1) >> 1) - 256;
  const int64_t d = static_cast<int64_t>(mant - (static_cast<uint64_t>(256 + i) << (55 + half)));
  static constexpr double Scale[2] = {0x1p-63, 0x1p-64};
  const int idx = i + Tables::LogLow;
  // ln(1 + r) - r + r^2/2, below 2^-25 in size, needs no more than double's
  // precision: it is formed in double from the integer difference directly
  // (r good to 2^-52 there), side by side with the extended part.
  const double rd = static_cast<double>(d) * Scale[half] * t.InvCHi[idx];
  const double r2d = rd * rd;
  const double tail = rd * r2d *
                      ((0x1.5555555555555p-2 - rd * 0.25) + r2d * (0.2 - rd * 0x1.5555555555555p-3) +
                       (r2d * r2d) * (0x1.2492492492492p-3 - rd * 0.125));
  const Real mMinusC = static_cast<Real>(d) * Scale[half];
  const Real r = mMinusC * t.InvCHi[idx] + mMinusC * t.InvCLo[idx];
  const Real ef = static_cast<Real>(e);
  const Real big = ef * Ln2Hi + t.LnCHi[idx];
  const Real small = ef * Ln2Lo + t.LnCLo[idx] + (tail - 0.5 * (r * r));
  return big + (r + small);
}

Real ExpRare(Real x);
Real LogRare(Real x);

}  // namespace fastmath_detail

// Results that a double power of two can scale take the inline path; the
// rest (huge, subnormal, not finite) one call.
[[gnu::always_inline]] inline Real FastExp(Real x) {
  using namespace fastmath_detail;
  if (x < 708.0 && x > -708.0) [[likely]] {
    int m;
    const Real y = ExpReduced(x, m);
    return y * DoublePowerOfTwo(m);
  }
  return ExpRare(x);
}

// Positive normal arguments take the inline path; the rest (zero, subnormal,
// negative, infinite, NaN) one call.
// x is taken by reference so that an argument already in memory (a score,
// a parameter passed on the stack) is read where it lies.
[[gnu::always_inline]] inline Real FastLog(const Real& x) {
  using namespace fastmath_detail;
  uint64_t mant;
  unsigned signExponent;
  ReadBits(x, mant, signExponent);
  if (signExponent - 1u < 0x7FFEu) [[likely]]
    return LogOfParts(mant, static_cast<int>(signExponent) - 16383);
  return LogRare(x);
}

// e^x in double, within about a unit in the last place of exp: for
// formulas whose own accuracy is far coarser than double's, where a double
// exponential costs a fraction of an extended one. The same reduction as
// FastExp's with its table's leading parts; arguments whose result is not a
// normal double take the library's exp.
[[gnu::always_inline]] inline double FastExpDouble(double x) {
  using namespace fastmath_detail;
  if (x < 700.0 && x > -700.0) [[likely]] {
    constexpr double InvLn2By128 = 0x1.71547652b82fep+7;
    // Adding 1.5 2^52 rounds to an integer held in the low bits.
    constexpr double Shifter = 0x1.8p52;
    const double shifted = x * InvLn2By128 + Shifter;
    uint64_t bits;
    std::memcpy(&bits, &shifted, sizeof bits);
    const double kf = shifted - Shifter;
    // ln2/128 in two parts, the first of 32 bits so that kf times it is
    // exact in double for every |kf| < 2^21.
    constexpr double Ln2By128Hi32 = 0x1.62e42feep-8;
    constexpr double Ln2By128Lo32 = 0x1.a39ef35793c76p-40;
    const double r = (x - kf * Ln2By128Hi32) - kf * Ln2By128Lo32;
    // The integer sits in the low 51 bits as 2^51 + k: those bits, read as
    // a signed 51-bit number, are k.
    const int64_t k = static_cast<int64_t>(bits << 13) >> 13;
    const int j = static_cast<int>(k & 127);
    // e^r - 1 for |r| <= ln2/256: degree 5 leaves 5e-19.
    const double r2 = r * r;
    const double q = r + r2 * ((0.5 + r * 0x1.5555555555555p-3) + r2 * (0x1.5555555555555p-5 + r * 0x1.1111111111111p-7));
    const double hi = TheTables.ExpHi[j];
    const double y = hi + (TheTables.ExpLo[j] + hi * q);
    return y * DoublePowerOfTwo(static_cast<int>(k >> 7));
  }
  return std::exp(x);
}

}  // namespace kestrum
