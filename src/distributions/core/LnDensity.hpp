// Shared steps of the families' closed-form log-likelihoods.
//
// A family whose log-density has a closed form sums it over the scores
// directly instead of taking the logarithm of each density. The likelihood's
// rules for a density of 0 (a score outside the support, or a density that
// underflows) stay those of the generic sum: such a score is handed to
// LnScoreFromPDF, which asks the family's own PDF and applies the rule, so
// that the two routes agree on every score the rules touch. A log-density
// beyond LnDensityGuard in size is treated the same way, because there the
// density itself may be 0, subnormal or infinite in Real.
#pragma once
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>

#include "distributions/core/GenericRV.hpp"
#include "numerics/FastMath.hpp"
#include "support/Real.hpp"

namespace kestrum {

// Log-densities (and the exponents a density forms on its way) up to this
// size are far from the overflow and underflow of Real (about 11356).
inline constexpr Real LnDensityGuard = 11000;

// ln sqrt(2 pi).
inline constexpr Real LnRootTwoPi = 0.918938533204672741780329736405617639861L;

// True when l is finite and far from the ends of Real's exponent range.
inline bool LnDensityInRange(Real l) { return l > -LnDensityGuard && l < LnDensityGuard; }

// The likelihood term of score x whose density is a: ln a, with a density
// of 0 replaced by 1e-35 / h (h growing with the distance of x outside the
// bounds, 1 inside), raised to SmallReal when smaller. A negative density
// stops the run.
Real LnScoreTerm(const GenericRV& rv, Real x, Real a);

// The term of score x from the family's own density.
inline Real LnScoreFromPDF(GenericRV& rv, Real x) { return LnScoreTerm(rv, x, rv.PDF(x)); }

// The log-likelihood of x[1..n] as the sum of those terms, in order: the
// route of a family whose parameters its closed form does not cover.
Real LnLikelihoodByPDF(GenericRV& rv, int32_t n, const Real x[]);

}  // namespace kestrum

namespace kestrum {

// The logarithm of a product of positive factors, carried as a mantissa and a
// binary exponent so that the whole product costs one logarithm. Each factor
// lies in [2^-60, 2^60] (FactorRange keeps them there), so that after
// Normalize, which brings the mantissa back into [2^-4096, 2^4096] by exact
// powers of two, ProductBatch more factors cannot take it out of range; the
// loop normalises once a batch, without a call.
inline constexpr int ProductBatch = 64;

class LnProduct {
 public:
  void Times(Real g) { m_ *= g; }
  void Normalize() {
    // A factor of 0 or infinity (which the factor ranges keep out) leaves no
    // power of two to take out: the product is spoilt, never looped on.
    if (!Valid()) {
      spoilt_ = true;
      m_ = 1;
      return;
    }
    while (m_ > 0x1p4096L) {
      m_ *= 0x1p-4096L;
      e_ += 4096;
    }
    while (m_ < 0x1p-4096L) {
      m_ *= 0x1p4096L;
      e_ -= 4096;
    }
  }
  // False once a factor took the product to 0, infinity or NaN.
  bool Valid() const { return !spoilt_ && m_ > 0 && m_ <= std::numeric_limits<Real>::max(); }
  Real Ln() const { return std::log(m_) + static_cast<Real>(e_) * std::numbers::ln2_v<Real>; }

 private:
  Real m_ = 1;
  int64_t e_ = 0;
  bool spoilt_ = false;
};

// The same for factors held as doubles, each within [2^-15, 1]: the
// product is carried in double, in a register of its own, and Normalize
// brings it back into [1, 2) once a batch (ProductBatch such factors cannot
// take it below 2^-960). For factors that a formula forms in double anyway,
// double's rounding of the product (about 1e-16 relative a factor) is far
// below that of the Real sum the logarithm joins.
inline constexpr double SmallestDoubleFactor = 0x1p-15;

class LnDoubleProduct {
 public:
  void Times(double g) { m_ *= g; }
  void Normalize() {
    uint64_t bits;
    std::memcpy(&bits, &m_, sizeof bits);
    e_ += static_cast<int64_t>(bits >> 52) - 1023;
    bits = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1023} << 52);
    std::memcpy(&m_, &bits, sizeof bits);
  }
  Real Ln() const {
    const Real m = m_;
    return FastLog(m) + static_cast<Real>(e_) * std::numbers::ln2_v<Real>;
  }

 private:
  double m_ = 1;
  int64_t e_ = 0;
};

// The factors g of a product whose logarithm enters a log-density with the
// coefficient c, taken relative to a power of two near their typical size
// (f = g 2^Shift, exactly) and held to where |c ln g| <= LnDensityGuard / 4
// and |log2 g| <= 60.
struct FactorRange {
  Real Scale = 1;  // 2^-Shift
  int Shift = 0;
  Real Lo = 1, Hi = 1;

  // typical > 0: a size the factors take (a mode, a scale).
  void Set(Real c, Real typical);
  bool Covers(Real g) const { return g >= Lo && g <= Hi; }
  // c ln f less c ln g: the part of each term that the shift carries.
  Real LnShift(Real c) const { return c * Shift * std::numbers::ln2_v<Real>; }
};

// A closed-form log-likelihood with P product factors per score:
//   ln density(x) = K + v(x) + sum over j of c[j] ln g_j(x).
// term(x, v, g) returns false for a score the closed form does not cover
// (outside the support, or where it cannot vouch that the density is an
// ordinary real) and otherwise sets v and g. The covered scores are summed in
// one tight loop; the others take the family's PDF and the rules in a second
// pass, made only when there are any.
template <int P, class Term>
Real ClosedLnLikelihood(GenericRV& rv, int32_t n, const Real x[], Real k, const std::array<Real, P>& c, Term term) {
  static_assert(P >= 0 && P <= 2, "at most two products");
  Real sum = 0;
  int32_t count = 0;
  // Named products rather than an array, so that they stay in registers.
  LnProduct first;
  LnProduct second;
  for (int32_t i = 1; i <= n; ++i) {
    Real v;
    std::array<Real, P> g;
    if (term(x[i], v, g)) {
      sum += v;
      ++count;
      if constexpr (P >= 1) first.Times(g[0]);
      if constexpr (P >= 2) second.Times(g[1]);
      if constexpr (P >= 1) {
        if (count % ProductBatch == 0) {
          first.Normalize();
          second.Normalize();
        }
      }
    }
  }
  // A product that a factor out of its range spoilt: the definition decides.
  if (!first.Valid() || !second.Valid()) return LnLikelihoodByPDF(rv, n, x);
  Real total = sum + static_cast<Real>(count) * k;
  if constexpr (P >= 1) total += c[0] * first.Ln();
  if constexpr (P >= 2) total += c[1] * second.Ln();
  if (count < n) {
    Real rest = 0;
    for (int32_t i = 1; i <= n; ++i) {
      Real v;
      std::array<Real, P> g;
      if (!term(x[i], v, g)) rest += LnScoreFromPDF(rv, x[i]);
    }
    total += rest;
  }
  return total;
}

// The log-likelihood of a gamma-like density, ln density(x) = k + c ln(x) -
// rate x (with ln(x) taken relative to range's shift, which k carries): the
// scores summed and multiplied, one logarithm for the whole product. Which
// scores the closed form covers (the product's factor range, the practical
// upper bound upper, the exponent's range) is one interval of x, found once
// per call, so the loop makes one comparison of each score and keeps its two
// sums in registers. The other scores take the family's PDF and the rules.
Real GammaLikeLnLikelihood(GenericRV& rv, int32_t n, const Real x[], Real k, Real c, Real rate,
                           const FactorRange& range, Real upper);

// True when the part of a term outside its products keeps the whole
// log-density far from the ends of Real's range.
inline bool LnPartInRange(Real l) { return l > -LnDensityGuard / 2 && l < LnDensityGuard / 2; }

}  // namespace kestrum
