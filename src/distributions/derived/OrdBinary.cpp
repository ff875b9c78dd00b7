#include "distributions/derived/OrdBinary.hpp"

#include <algorithm>
#include <cmath>

#include "distributions/derived/BinomialSums.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

// Merges two ascending value lists into one without duplicates, leaving slot 0 as a placeholder so
// that values count from 1. A continuous input contributes nothing. Values 1, 3 and 2, 3 give
// slots 1 to 3 holding 1, 2, 3.
void MergeComponentValues(GenericRV& a, GenericRV& b, std::vector<Real>& out) {
  out.assign(1, 0);
  const int32_t na = a.Kind == RVKind::Continuous ? 0 : a.NValues;
  const int32_t nb = b.Kind == RVKind::Continuous ? 0 : b.NValues;
  int32_t i = 1;
  int32_t j = 1;
  while (i <= na || j <= nb) {
    Real v;
    if (j > nb) {
      v = a.IthValue(i++);
    } else if (i > na) {
      v = b.IthValue(j++);
    } else {
      const Real va = a.IthValue(i);
      const Real vb = b.IthValue(j);
      v = std::min(va, vb);
      // On a tie both indexes move, so a shared value is taken once.
      if (va <= vb) ++i;
      if (vb <= va) ++j;
    }
    // The size test stops a first value of 0 from being mistaken for a duplicate of the
    // placeholder.
    if (out.size() == 1 || v != out.back()) out.push_back(v);
  }
}

OrdBinaryRV::OrdBinaryRV() {
  Description = "OrdBinary";
  static constexpr ParmRow Rows[] = {LowerBounded<&OrdBinaryRV::I>(1), LowerBounded<&OrdBinaryRV::N1>(0),
                                     ComponentRowOf<&OrdBinaryRV::B1>(), LowerBounded<&OrdBinaryRV::N2>(0),
                                     ComponentRowOf<&OrdBinaryRV::B2>()};
  static constexpr ParmTable Table{
      "OrdBinary", "FF", Rows,
      [](GenericRV& rv, const Real* v) {
        auto& o = static_cast<OrdBinaryRV&>(rv);
        const int32_t n1 = RoundTo<int32_t>(v[1]);
        const int32_t n2 = RoundTo<int32_t>(v[2]);
        o.Init(static_cast<int32_t>(std::min<int64_t>(RoundTo<int32_t>(v[0]), static_cast<int64_t>(n1) + n2)), n1, n2);
      },
      "Tried to retrieve illegal parameter in OrdBinaryRV.", nullptr, BeyondRange::Warn, false, false};
  UseParmTable(Table);
  MarkClosedForm({Fn::PDF, Fn::CDF});
  NParms = 3;
  FitControl = "FFF";
  Parms.Init(FitControl, true);
}

void OrdBinaryRV::Init(int32_t i, int32_t n1, int32_t n2) {
  Initialized = false;
  if (!B1 || !B1->Initialized || !B2 || !B2->Initialized) {
    Refuse("Tried to initialize OrdBinary distrib. before its basis distribs.");
    EndRun(1);
  }
  ClearComponentCaches({B1.get(), B2.get()});
  Kind = B1->Kind == B2->Kind ? B1->Kind : RVKind::Mixed;
  TakeParmsFromTable();
  // The merged list is needed whenever at least one basis has separate values; a wholly continuous
  // pair keeps just the placeholder.
  if (Kind != RVKind::Continuous) {
    MergeComponentValues(*B1, *B2, Values);
    NValues = static_cast<int32_t>(Values.size()) - 1;
  } else {
    Values.assign(1, 0);
    NValues = 0;
  }
  // A sample of one kind only (n1 or n2 zero) is the plain order statistic
  // of the other.
  if (i < 1 || n1 < 0 || n2 < 0 || static_cast<int64_t>(i) > static_cast<int64_t>(n1) + n2) {
    Refuse("Illegal for OrdBinary statistic &/or sample size.");
    return;
  }
  if (n1 > 32767 || n2 > 32767) {
    Refuse("Illegal for OrdBinary statistic &/or sample size.");
    return;
  }
  I = i;
  N1 = n1;
  N2 = n2;
  // The side the order names: the upper sum when it has fewer terms.
  const int64_t pairs = (static_cast<int64_t>(N1) + 1) * (N2 + 1);
  int64_t upperTerms = 0;
  for (int32_t d = 0; d <= N1; ++d) upperTerms += std::max<int64_t>(0, static_cast<int64_t>(N2) + d - I + 1);
  UseUpper = pairs / 2 > upperTerms;
  LowFrom = std::max(0, I - N2);
  HighFrom = std::max(0, I - N1);
  // The tables cover every count, since the side summed at x is the one
  // that does not hold the bulk of the probability there.
  if (coefN1_ != N1) {
    FillLnBinomCoefs(N1, LnCoef1);
    FillLnBinomCoefs(N1 - 1, lnCoef1Less_);
    coefN1_ = N1;
  }
  if (coefN2_ != N2) {
    FillLnBinomCoefs(N2, LnCoef2);
    FillLnBinomCoefs(N2 - 1, lnCoef2Less_);
    coefN2_ = N2;
  }
  Size1 = N1 + 1;
  Size2 = N2 + 1;
  N1Real = N1;
  N2Real = N2;
  if (BuildDescriptions) {
    DescribeFamily(Description, "OrdBinary",
                   {IntToStr(I), IntToStr(N1), B1->Description, IntToStr(N2), B2->Description});
  }
  if (I <= N1 && I <= N2) {
    LowerBound = std::min(B1->LowerBound, B2->LowerBound);
    UpperBound = std::min(B1->UpperBound, B2->UpperBound);
  } else if (I <= N1) {
    LowerBound = B1->LowerBound;
    UpperBound = B1->UpperBound;
  } else if (I <= N2) {
    LowerBound = B2->LowerBound;
    UpperBound = B2->UpperBound;
  } else {
    LowerBound = std::max(B1->LowerBound, B2->LowerBound);
    UpperBound = std::max(B1->UpperBound, B2->UpperBound);
  }
  if (Kind != RVKind::Discrete) {
    // Both quantiles are found before either bound changes, because CDF returns fixed values
    // outside the current bounds.
    const Real lower = InverseCDFBySearch(1e-35L);
    const Real upper = InverseCDFBySearch(1 - 1e-35L);
    LowerBound = lower;
    UpperBound = upper;
  }
  Accept();
}

Real OrdBinaryRV::AtLeastI(Real p1, Real p2) const {
  p1 = std::clamp<Real>(p1, 0, 1);
  p2 = std::clamp<Real>(p2, 0, 1);
  const Real lnP1 = std::log(p1);
  // log1p keeps its precision when the probability is tiny, where 1 - p would round to 1.
  const Real lnQ1 = std::log1p(-p1);
  const Real lnP2 = std::log(p2);
  const Real lnQ2 = std::log1p(-p2);
  auto b1 = [&](int32_t d) {
    return std::exp(LnBinomTerm(LnCoef1[static_cast<std::size_t>(d)], d, N1, lnP1, lnQ1));
  };
  auto b2 = [&](int32_t g) {
    return std::exp(LnBinomTerm(LnCoef2[static_cast<std::size_t>(g)], g, N2, lnP2, lnQ2));
  };
  if (N1 * p1 + N2 * p2 >= I) {
    // Fewer than I at or below x: d descending, so that the bound I - 1 - d
    // on g rises and P(G <= I - 1 - d) grows by whole terms.
    Real lower = 0;
    Real cum = 0;
    int32_t g = 0;
    // With I = 3 and N1 = N2 = 2, d runs 2, 1, 0 while the limit on g rises 0, 1, 2, so each pass
    // adds one new term to cum.
    for (int32_t d = std::min(I - 1, N1); d >= 0; --d) {
      const int32_t top = std::min(I - 1 - d, N2);
      for (; g <= top; ++g) cum += b2(g);
      lower += b1(d) * cum;
    }
    return std::clamp<Real>(1 - lower, 0, 1);
  }
  // At least I: d ascending, so that the bound I - d on g falls and
  // P(G >= I - d) grows by whole terms.
  Real upper = 0;
  Real tail = 0;
  int32_t g = N2;
  for (int32_t d = std::max(0, I - N2); d <= N1; ++d) {
    const int32_t from = std::max(0, I - d);
    for (; g >= from; --g) tail += b2(g);
    upper += b1(d) * tail;
  }
  return std::clamp<Real>(upper, 0, 1);
}

Real OrdBinaryRV::CDF(Real x) {
  if (x < LowerBound) return 0;
  // A continuous distribution has no mass at its lower bound. Other kinds may have some, so they
  // go on to the sum.
  if (x == LowerBound && Kind == RVKind::Continuous) return 0;
  if (x >= UpperBound) return 1;
  return AtLeastI(B1->CDF(x), B2->CDF(x));
}

// Gives P(D + G = m), with D out of a and G out of b. The limits on d keep g between 0 and b; if m
// exceeds a + b the loop is empty and the result 0. Logarithms are added before exp so that large
// coefficients and tiny powers can offset each other.
Real OrdBinaryRV::ExactlyM(const std::vector<Real>& lnA, int32_t a, const std::vector<Real>& lnB, int32_t b,
                           int32_t m, Real p1, Real p2) const {
  const Real lnP1 = std::log(p1);
  const Real lnQ1 = std::log1p(-p1);
  const Real lnP2 = std::log(p2);
  const Real lnQ2 = std::log1p(-p2);
  Real s = 0;
  for (int32_t d = std::max(0, m - b); d <= std::min(a, m); ++d) {
    const int32_t g = m - d;
    s += std::exp(LnBinomTerm(lnA[static_cast<std::size_t>(d)], d, a, lnP1, lnQ1) +
                  LnBinomTerm(lnB[static_cast<std::size_t>(g)], g, b, lnP2, lnQ2));
  }
  return s;
}

Real OrdBinaryRV::PDF(Real x) {
  if (Kind != RVKind::Continuous) return GenericRV::PDF(x);
  const Real p1 = std::clamp<Real>(B1->CDF(x), 0, 1);
  const Real p2 = std::clamp<Real>(B2->CDF(x), 0, 1);
  Real d = 0;
  // One of the N1 values lies at x and exactly I - 1 of the remaining N1 - 1 + N2 lie below it.
  // For I = 2 and N1 = N2 = 1 this term is f1 times F2, and the second block adds f2 times F1.
  if (N1 > 0) {
    const Real f1 = B1->PDF(x);
    if (f1 > 0) d += N1Real * f1 * ExactlyM(lnCoef1Less_, N1 - 1, LnCoef2, N2, I - 1, p1, p2);
  }
  if (N2 > 0) {
    const Real f2 = B2->PDF(x);
    if (f2 > 0) d += N2Real * f2 * ExactlyM(LnCoef1, N1, lnCoef2Less_, N2 - 1, I - 1, p1, p2);
  }
  return d;
}

Real OrdBinaryRV::IthValue(int32_t i) {
  // Slot 0 is the placeholder, so an index below 1 or past the end returns 0.
  if (i < 1 || i >= static_cast<int32_t>(Values.size())) return 0;
  return Values[static_cast<std::size_t>(i)];
}

bool OrdBinaryRV::LegalValue(Real x) { return B1->LegalValue(x) || B2->LegalValue(x); }

Real OrdBinaryRV::NearestLegal(Real x) {
  const Real a = B1->NearestLegal(x);
  const Real b = B2->NearestLegal(x);
  // A tie goes to the value from B2.
  return std::fabs(a - x) < std::fabs(b - x) ? a : b;
}

}  // namespace kestrum
