// Sums of binomial probabilities for the order-statistic families, in a form
// that neither overflows nor loses digits for sample sizes in the thousands.
//
// The logarithms of the binomial coefficients are tabulated once (per Init of
// the family that needs them); a term is then one exponential of a sum of
// logarithms, and a tail is summed from its term nearest the mode outwards by
// the ratio of neighbouring terms, stopping once the rest cannot change the
// sum. Whichever tail does not hold the mode is the one summed, so both a
// small probability and a small complement keep their relative digits.
#pragma once
#include <span>
#include <vector>

#include "support/Real.hpp"

namespace kestrum {

// out[j] := ln C(n, j) for j = 0..n (out resized to n + 1; its storage is
// reused). Each entry carries a relative error of about j rounding steps in
// the coefficient itself, not in its logarithm.
void FillLnBinomCoefs(int n, std::vector<Real>& out);

// ln of C(n, j) p^j (1 - p)^(n - j) from lnC = ln C(n, j), lnP = ln p and
// lnQ = ln(1 - p); a power with exponent 0 is 1 even when p is 0 or 1.
inline Real LnBinomTerm(Real lnC, int j, int n, Real lnP, Real lnQ) {
  Real s = lnC;
  if (j > 0) s += j * lnP;
  if (n - j > 0) s += (n - j) * lnQ;
  return s;
}

// Both tails of X ~ Binomial(n, p) at k: Upper = P(X >= k), Lower =
// P(X < k) = 1 - Upper. The smaller side is summed; the other is its
// complement.
struct BinomialTails {
  Real Upper;
  Real Lower;
};
// lnC is the table of FillLnBinomCoefs(n).
BinomialTails BinomialTailsAt(std::span<const Real> lnC, int n, int k, Real p);

}  // namespace kestrum
