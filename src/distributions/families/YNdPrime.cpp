#include "distributions/families/YNdPrime.hpp"

#include <algorithm>
#include <cmath>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "distributions/families/Normal.hpp"
#include "numerics/SpecFun.hpp"

namespace kestrum {

namespace {
// Pair values closer than this are one value (the same d' reached by two
// pairs, up to rounding).
constexpr Real TieTolerance = 1e-12L;

constexpr Fn YNdPrimeClosedForms[] = {Fn::PDF,  Fn::CDF,  Fn::Random,       Fn::RawMoment,
                                      Fn::Mean, Fn::Variance, Fn::MGF, Fn::LnLikelihood};

// Sum over the values of a z score of z^k times its probability, for
// k = 0..n (power[k]).
void PowerSums(const ZfromPRV& z, int16_t n, Real sign, Real* power) {
  for (int16_t k = 0; k <= n; ++k) power[k] = 0;
  for (int32_t j = 0; j < z.NValues; ++j) {
    const Real v = sign * z.ValueAt(j);
    Real t = z.ProbAt(j);
    for (int16_t k = 0; k <= n; ++k) {
      power[k] += t;
      t *= v;
    }
  }
}
}  // namespace

YNdPrimeRV::YNdPrimeRV() {
  static constexpr ParmRow Rows[] = {LowerBounded<&YNdPrimeRV::NSigTrials>(1), Bounded<&YNdPrimeRV::PrHit>(0, 1),
                                     LowerBounded<&YNdPrimeRV::NNoiTrials>(1), Bounded<&YNdPrimeRV::PrFA>(0, 1),
                                     Bounded<&YNdPrimeRV::Adjust>(0, 1)};
  static constexpr ParmTable Table{"YNdPrime", "IRIRR", Rows, ReinitWith<&YNdPrimeRV::Init>};
  SetUpFamily(Table, RVKind::Discrete, {});
  for (Fn f : YNdPrimeClosedForms) ClosedForm[static_cast<std::size_t>(f)] = true;
}

void YNdPrimeRV::InitValues(int16_t nSigTrials, Real prHit, int16_t nNoiTrials, Real prFA, Real adjust) {
  Initialized = false;
  ListBuilt = false;
  HistBuilt = false;
  NeedsBuild = true;
  NValues = 0;
  ClearCaches();
  NSigTrials = nSigTrials;
  PrHit = prHit;
  NNoiTrials = nNoiTrials;
  PrFA = prFA;
  Adjust = adjust;
  AdjustIsZero = adjust == 0;
  {
    DescriptionsSuppressed quiet;
    HitZ.Init(nSigTrials, prHit, adjust);
    if (HitZ.Initialized) FAZ.Init(nNoiTrials, prFA, adjust);
  }
  // A component that refused its parameters (after its own warning) leaves
  // no distribution.
  if (!HitZ.Initialized || !FAZ.Initialized) return;
  HitLow = HitZ.FirstCount();
  HitHigh = HitLow + HitZ.NValues - 1;
  FALow = FAZ.FirstCount();
  FAHigh = FALow + FAZ.NValues - 1;
  HitNorm = 1;
  FANorm = 1;
  if (!AdjustIsZero) {
    PLowHit = adjust / nSigTrials;
    PHighHit = (nSigTrials - adjust) / nSigTrials;
    PLowFA = adjust / nNoiTrials;
    PHighFA = (nNoiTrials - adjust) / nNoiTrials;
  } else {
    PLowHit = 1.0L / nSigTrials;
    PHighHit = (nSigTrials - 1.0L) / nSigTrials;
    PLowFA = 1.0L / nNoiTrials;
    PHighFA = (nNoiTrials - 1.0L) / nNoiTrials;
  }
  LowerBound = HitZ.LowerBound - FAZ.UpperBound;
  UpperBound = HitZ.UpperBound - FAZ.LowerBound;
}

void YNdPrimeRV::Init(int16_t nSigTrials, Real prHit, int16_t nNoiTrials, Real prFA, Real adjust) {
  InitValues(nSigTrials, prHit, nNoiTrials, prFA, adjust);
  if (!HitZ.Initialized || !FAZ.Initialized) return;
  AcceptParms({static_cast<Real>(nSigTrials), prHit, static_cast<Real>(nNoiTrials), prFA, adjust});
}

void YNdPrimeRV::BuildValues() {
  if (!NeedsBuild || !Initialized) return;
  NeedsBuild = false;
  const int32_t nh = HitZ.NValues;
  const int32_t nf = FAZ.NValues;
  const auto pairs = static_cast<int64_t>(nh) * nf;
  if (pairs <= PairLimit) {
    ValueList.Init(static_cast<int32_t>(pairs));
    ValueList.Tolerance = TieTolerance;
    int32_t m = 0;
    for (int32_t i = 0; i < nh; ++i) {
      const Real zh = HitZ.ValueAt(i);
      const Real ph = HitZ.ProbAt(i) * HitNorm;
      for (int32_t k = 0; k < nf; ++k) ValueList.SetEntry(++m, zh - FAZ.ValueAt(k), ph * FAZ.ProbAt(k) * FANorm);
    }
    ValueList.Finalize(m);
    NValues = ValueList.NValues;
    ListBuilt = true;
    return;
  }
  // Too many pairs to list: their probabilities in bins, whose centres then
  // stand for the values (so the enumeration and the quantile have values
  // to walk through).
  ValueHist.InitRange(LowerBound, UpperBound, PairHistogramBins);
  ValueHist.ClearBins();
  for (int32_t i = 0; i < nh; ++i) {
    const Real zh = HitZ.ValueAt(i);
    const Real ph = HitZ.ProbAt(i) * HitNorm;
    for (int32_t k = 0; k < nf; ++k) {
      const Real d = zh - FAZ.ValueAt(k);
      ValueHist.PDFVal[ValueHist.BinOf(d)] += ph * FAZ.ProbAt(k) * FANorm;
    }
  }
  {
    DescriptionsSuppressed quiet;
    ValueHist.InitFromBinProbs();
  }
  NValues = static_cast<int32_t>(ValueHist.NBins);
  HistBuilt = true;
}

bool YNdPrimeRV::LegalValue(Real x) {
  BuildValues();
  if (ListBuilt) return ValueList.LegalValue(x);
  if (HistBuilt) {
    return BinProbability(ValueHist, x) > 0;
  }
  return false;
}

Real YNdPrimeRV::NearestLegal(Real x) {
  BuildValues();
  if (ListBuilt) return ValueList.NearestLegal(x);
  if (HistBuilt) return BinCentre(ValueHist, ValueHist.BinOf(std::clamp(x, LowerBound, UpperBound)));
  return 0;
}

Real YNdPrimeRV::IthValue(int32_t i) {
  BuildValues();
  if (ListBuilt) return ValueList.IthValue(i);
  if (HistBuilt) return BinCentre(ValueHist, std::clamp(i, int32_t{1}, static_cast<int32_t>(ValueHist.NBins)));
  return 0;
}

Real YNdPrimeRV::Random() { return HitZ.Random() - FAZ.Random(); }

// The probability of a value: a listed d', or the probability of the bin
// that holds x.
Real YNdPrimeRV::PDF(Real x) {
  BuildValues();
  if (ListBuilt) return ListedProbability(ValueList, x);
  if (HistBuilt) {
    return BinProbability(ValueHist, x);
  }
  return 0;
}

Real YNdPrimeRV::CDF(Real x) {
  if (ListBuilt) return ValueList.CDF(x);
  if (!Initialized) return 0;
  return ExactCDFAt(x);
}

// Walks the hit values upwards; for each, the false-alarm values that keep
// d' at or below x are those from index j up, and j only moves up with the
// hit value. A pair within the tie tolerance above x is the same d' as x
// (the list merges it into x's value too).
Real YNdPrimeRV::ExactCDFAt(Real x) const {
  const int32_t nh = HitZ.NValues;
  const int32_t nf = FAZ.NValues;
  Real s = 0;
  int32_t j = 0;
  for (int32_t i = 0; i < nh; ++i) {
    const Real zh = HitZ.ValueAt(i);
    while (j < nf && zh - FAZ.ValueAt(j) > x + TieTolerance) ++j;
    if (j >= nf) break;
    s += HitZ.ProbAt(i) * HitNorm * FAZ.TailFrom(j) * FANorm;
  }
  return s;
}

// The two z scores are independent: the generating function of their
// difference is the product of theirs.
Real YNdPrimeRV::MGF(Real t) {
  Real h = 0;
  for (int32_t i = 0; i < HitZ.NValues; ++i) h += std::exp(t * HitZ.ValueAt(i)) * HitZ.ProbAt(i);
  Real f = 0;
  for (int32_t k = 0; k < FAZ.NValues; ++k) f += std::exp(-t * FAZ.ValueAt(k)) * FAZ.ProbAt(k);
  return h * HitNorm * f * FANorm;
}

Real YNdPrimeRV::IntegralXToNxPDF(Real from, Real to, int16_t n) {
  BuildValues();
  return GenericRV::IntegralXToNxPDF(from, to, n);
}

Real YNdPrimeRV::IntegralX_muToNxPDF(Real from, Real to, Real mu, int16_t n) {
  BuildValues();
  return GenericRV::IntegralX_muToNxPDF(from, to, mu, n);
}

// E[(zH - zF)^n] over every pair, by the binomial expansion of the power of
// a difference of independent scores: sum over k of C(n, k) E[zH^k] E[(-zF)^(n-k)].
Real YNdPrimeRV::RawMoment(int16_t n) {
  if (n < 0) return GenericRV::RawMoment(n);
  std::vector<Real> h(static_cast<std::size_t>(n) + 1);
  std::vector<Real> f(static_cast<std::size_t>(n) + 1);
  PowerSums(HitZ, n, 1, h.data());
  PowerSums(FAZ, n, -1, f.data());
  Real s = 0;
  for (int16_t k = 0; k <= n; ++k) s += BinomCoef(n, k) * h[k] * f[n - k];
  return s * HitNorm * FANorm;
}

Real YNdPrimeRV::Mean() {
  LastWarningCode = 0;
  return RawMoment(1);
}

Real YNdPrimeRV::Variance() {
  LastWarningCode = 0;
  Real h[3];
  Real f[3];
  PowerSums(HitZ, 2, 1, h);
  PowerSums(FAZ, 2, 1, f);
  return (h[2] - h[1] * h[1]) + (f[2] - f[1] * f[1]);
}

// The values are built before the densities are summed.
Real YNdPrimeRV::LnLikelihood(int32_t n, const Real x[]) {
  BuildValues();
  return GenericRV::LnLikelihood(n, x);
}

YNdPrimeSymRV::YNdPrimeSymRV() {
  static constexpr ParmRow Rows[] = {LowerBounded<&YNdPrimeSymRV::SampleSize>(0), Plain<&YNdPrimeSymRV::TrueDP>(),
                                     Plain<&YNdPrimeSymRV::Adjust>()};
  static constexpr ParmTable Table{"YNdPrimeSym", "IRR", Rows, ReinitWith<&YNdPrimeSymRV::Init>,
                                   nullptr, nullptr, BeyondRange::Warn, false};
  SetUpFamily(Table, RVKind::Discrete, {});
  for (Fn f : YNdPrimeClosedForms) ClosedForm[static_cast<std::size_t>(f)] = true;
}

void YNdPrimeSymRV::Init(int16_t sampleSize, Real trueDP, Real adjust) {
  SampleSize = sampleSize;
  TrueDP = trueDP;
  const Real prHit = StandardNormal->CDF(trueDP / 2);
  InitValues(sampleSize, prHit, sampleSize, 1 - prHit, adjust);
  if (!HitZ.Initialized || !FAZ.Initialized) return;
  AcceptParms({static_cast<Real>(sampleSize), trueDP, adjust});
}

void YNdPrimeUnitStart() {
  RegisterFamilyRow<YNdPrimeRV>({.Name = "YNdPrime",
                                 .NParms = 5,
                                 .ParmNames = "NSigTrials,PrHit,NNoiTrials,PrFA,Adjust",
                                 .TypeCodes = "IRIRR",
                                 .RequiredArgs = NoCountCheck},
                                [](YNdPrimeRV& rv, const ParsedCommand& p) {
                                  rv.Init(ArgRounded(p, 1), ArgReal(p, 2), ArgRounded(p, 3), ArgReal(p, 4),
                                          ArgReal(p, 5));
                                });
  RegisterFamilyRow<YNdPrimeSymRV>({.Name = "YNdPrimeSym",
                                    .NParms = 3,
                                    .ParmNames = "SampleSize,TrueDP,Adjust",
                                    .TypeCodes = "IRRUU",
                                    .RequiredArgs = NoCountCheck},
                                   [](YNdPrimeSymRV& rv, const ParsedCommand& p) {
                                     rv.Init(ArgRounded(p, 1), ArgReal(p, 2), ArgReal(p, 3));
                                   });
}

}  // namespace kestrum
