// OrdBinary(i, n1, B1, n2, B2): the i-th smallest of n1 draws from B1 and n2
// draws from B2, pooled (the i-th finisher of a race between two kinds of
// process). With D and G the numbers of B1 and B2 draws at or below x, which
// are binomial in p1 = B1.CDF(x) and p2 = B2.CDF(x), its distribution
// function is P(D + G >= i) = sum over d of P(D = d) P(G >= i - d). The
// binomial probabilities are exponentials of sums of logarithms from two
// tables of ln C(n, j) built at Init, and the inner tails are running sums,
// so a call costs n1 + n2 + 2 exponentials. For continuous components the
// density is n1 f1 P(I-1 of the other n1-1 + n2 below x) + n2 f2 P(I-1 of the
// n1 + other n2-1 below x), with two more coefficient tables. The side of the sum that does
// not hold the bulk of the probability is the one summed, so that small
// probabilities and small complements keep their digits.
#pragma once
#include <cstdint>
#include <vector>

#include "distributions/derived/DerivedRV.hpp"

namespace kestrum {

// The ascending union of the values of two discrete (or mixed) components,
// each value once; out's storage is reused.
void MergeComponentValues(GenericRV& a, GenericRV& b, std::vector<Real>& out);

class OrdBinaryRV : public DerivedRV {
 public:
  int32_t I = 1;
  int32_t N1 = 1;
  int32_t N2 = 1;
  Component<> B1{OwnsComponents};
  Component<> B2{OwnsComponents};
  // The side and the ranges of the double sum that the order names: with
  // UseUpper, d from LowFrom to N1 and g from HighFrom to N2.
  int32_t LowFrom = 0;
  int32_t HighFrom = 0;
  int32_t Size1 = 0;  // lengths of the two coefficient tables
  int32_t Size2 = 0;
  Real N1Real = 1;
  Real N2Real = 1;
  std::vector<Real> LnCoef1;  // ln C(N1, d), d = 0..N1
  std::vector<Real> LnCoef2;  // ln C(N2, g), g = 0..N2
  std::vector<Real> Values;   // [1..NValues]; Values[0] unused
  bool UseUpper = false;

  OrdBinaryRV();
  void Init(int32_t i, int32_t n1, int32_t n2);

  bool LegalValue(Real x) override;
  Real NearestLegal(Real x) override;
  Real IthValue(int32_t i) override;
  Real PDF(Real x) override;
  Real CDF(Real x) override;

  // P(D + G >= I) at the component probabilities p1, p2.
  Real AtLeastI(Real p1, Real p2) const;

 private:
  // P(exactly m at or below x) among a draws of B1 and b of B2, from the
  // coefficient tables lnA (of a) and lnB (of b).
  Real ExactlyM(const std::vector<Real>& lnA, int32_t a, const std::vector<Real>& lnB, int32_t b, int32_t m,
                Real p1, Real p2) const;

  int32_t coefN1_ = -1;  // the sizes the tables were built for
  int32_t coefN2_ = -1;
  // ln C(N1 - 1, d) and ln C(N2 - 1, g), for the density: one draw is at x
  // and I - 1 of the others below it.
  std::vector<Real> lnCoef1Less_;
  std::vector<Real> lnCoef2Less_;
};

}  // namespace kestrum
