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
#include "distributions/core/GenericRV.hpp"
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

}  // namespace kestrum

namespace kestrum {

// The running sum of a closed-form log-likelihood: the score-dependent parts
// of the closed-form terms and their count (the constant part is added once,
// count times, at the end), and the terms of the scores the rules decide.
struct LnLikelihoodSum {
  Real closed = 0;
  int32_t count = 0;
  Real rest = 0;

  void Add(Real v) {
    closed += v;
    ++count;
  }
  void AddByPDF(GenericRV& rv, Real x) { rest += LnScoreFromPDF(rv, x); }
  Real Total(Real constant) const { return closed + static_cast<Real>(count) * constant + rest; }
};

}  // namespace kestrum
