#include "numerics/FastMath.hpp"

#include <cmath>

namespace kestrum {

namespace fastmath_detail {

namespace {

// 113-bit arithmetic for building the tables once.
__extension__ typedef __float128 Quad;

Quad QuadLn2() {
  // ln 2 = sum over k >= 1 of 1 / (k 2^k).
  Quad sum = 0;
  Quad power = 1;
  for (int k = 1; k <= 130; ++k) {
    power /= 2;
    sum += power / k;
  }
  return sum;
}

Quad QuadExp(Quad y) {
  // Taylor series; |y| < 1 here.
  Quad term = 1;
  Quad sum = 1;
  for (int k = 1; k <= 45; ++k) {
    term *= y / k;
    sum += term;
  }
  return sum;
}

Quad QuadLn(Quad c) {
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

// x with its significand cut to the leading `bits` bits.
Real Truncated(Real x, int bits) {
  Bits b;
  std::memcpy(&b, &x, 10);
  b.Mantissa &= ~((uint64_t{1} << (64 - bits)) - 1);
  Real r;
  std::memcpy(&r, &b, 10);
  return r;
}

void Split(Quad q, Real& hi, Real& lo) {
  hi = static_cast<Real>(q);
  lo = static_cast<Real>(q - static_cast<Quad>(hi));
}

Tables Build() {
  Tables t{};
  const Quad ln2 = QuadLn2();
  for (int j = 0; j < 128; ++j) Split(QuadExp(ln2 * j / 128), t.ExpHi[j], t.ExpLo[j]);
  t.Ln2By128Hi = Truncated(static_cast<Real>(ln2 / 128), 40);
  t.Ln2By128Lo = static_cast<Real>(ln2 / 128 - static_cast<Quad>(t.Ln2By128Hi));
  t.Ln2Hi = Truncated(static_cast<Real>(ln2), 48);
  t.Ln2Lo = static_cast<Real>(ln2 - static_cast<Quad>(t.Ln2Hi));
  for (int a = -256; a <= 256; ++a) t.Pow64[a + 256] = std::ldexp(1.0L, 64 * a);
  for (int b = 0; b < 64; ++b) t.Pow1[b] = std::ldexp(1.0L, b);
  for (int i = -Tables::LogLow; i <= Tables::LogHigh; ++i) {
    const int idx = i + Tables::LogLow;
    const Quad c = 1 + static_cast<Quad>(i) / 256;
    t.InvC[idx] = static_cast<Real>(1 / c);
    Split(QuadLn(c), t.LnCHi[idx], t.LnCLo[idx]);
  }
  return t;
}

}  // namespace

const Tables& BuildTables() {
  static const Tables tables = Build();
  return tables;
}

}  // namespace fastmath_detail

}  // namespace kestrum
