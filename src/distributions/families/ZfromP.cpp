#include "distributions/families/ZfromP.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "distributions/families/Normal.hpp"
#include "numerics/SpecFun.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

namespace {
// Without an adjustment the counts 0 and SampleSize are cut off by limits
// this far inside them.
constexpr Real TruncationMargin = 0.999L;
// A value given for a z score may be off by this fraction of the spacing of
// the neighbouring z scores (rounding in a data file) and still count as it.
constexpr Real ValueTolerance = 0.4L;
}  // namespace

ZfromPRV::ZfromPRV() {
  static constexpr ParmRow Rows[] = {LowerBounded<&ZfromPRV::SampleSize>(1), Bounded<&ZfromPRV::TrueP>(0, 1),
                                     Bounded<&ZfromPRV::Adjust>(0, 1)};
  static constexpr ParmTable Table{"ZfromP", "IRR", Rows, ReinitWith<&ZfromPRV::Init>};
  SetUpFamily(Table, RVKind::Discrete, {Fn::PDF, Fn::CDF, Fn::Random});
  TruncCounts.Basis.Borrow(&Counts);
}

void ZfromPRV::Init(int16_t sampleSize, Real trueP, Real adjust) {
  BeginInit();
  if (!(sampleSize >= 1 && trueP >= 0 && trueP <= 1 && adjust >= 0 && adjust < 1))
    return RefuseParms("Tried to initialize ZfromP with illegal parms.");
  // Without an adjustment only the counts 1..SampleSize - 1 have a finite
  // z; when there are none, or they carry no probability, there is no
  // distribution.
  if (adjust == 0 && (sampleSize < 2 || trueP == 0 || trueP == 1))
    return RefuseParms("Tried to initialize ZfromP with illegal parms.");
  SampleSize = sampleSize;
  TrueP = trueP;
  Adjust = adjust;
  SampleMinusAdjust = sampleSize - adjust;
  SampleMinusOne = sampleSize - 1;
  AdjustIsZero = adjust == 0;
  {
    DescriptionsSuppressed quiet;
    Counts.Init(sampleSize, trueP);
    if (!Counts.Initialized) return;
    TruncInUse = AdjustIsZero;
    if (TruncInUse) {
      TruncCounts.Init(TruncationMargin, sampleSize - TruncationMargin);
      if (!TruncCounts.Initialized) return;
      Active = &TruncCounts;
    } else {
      Active = &Counts;
    }
  }

  // The tables of the values, one per count of the active distribution.
  NValues = Active->NValues;
  const auto size = static_cast<std::size_t>(NValues);
  z_.resize(size);
  prob_.resize(size);
  cum_.resize(size);
  tail_.resize(size + 1);
  firstCount_ = RoundToInt32(Active->IthValue(1));
  if (sampleSize != zSampleSize_ || adjust != zAdjust_) {
    zByCount_.assign(static_cast<std::size_t>(sampleSize) + 1, std::numeric_limits<Real>::quiet_NaN());
    zSampleSize_ = sampleSize;
    zAdjust_ = adjust;
  }
  // The exact binomial's probabilities follow from the first by the ratio
  // of neighbouring probabilities, (n - k) P / ((k + 1) Q), which the
  // truncation's rescaling leaves unchanged; an approximated binomial is
  // asked for each.
  const bool recur = Counts.Approximation == BinomialRV::Exact && trueP > 0 && trueP < 1;
  const Real odds = recur ? trueP / (1 - trueP) : 0;
  for (int32_t j = 0; j < NValues; ++j) {
    const int32_t k = firstCount_ + j;
    Real& z = zByCount_[static_cast<std::size_t>(k)];
    if (z != z) z = ZOfCount(k);
    z_[static_cast<std::size_t>(j)] = z;
    prob_[static_cast<std::size_t>(j)] =
        j > 0 && recur ? prob_[static_cast<std::size_t>(j - 1)] * (sampleSize - k + 1) * odds / k : Active->PDF(k);
  }
  below_ = Active->CDF(firstCount_) - prob_[0];
  if (below_ < 0) below_ = 0;
  Real s = below_;
  for (std::size_t j = 0; j < size; ++j) {
    s += prob_[j];
    cum_[j] = s;
  }
  tail_[size] = 0;
  for (std::size_t j = size; j-- > 0;) tail_[j] = tail_[j + 1] + prob_[j];

  // The bounds: the z of the active distribution's bounds as proportions,
  // with the adjusted ends.
  Real pLow = Active->LowerBound / sampleSize;
  Real pHigh = Active->UpperBound / sampleSize;
  if (!AdjustIsZero) {
    if (pLow == 0) pLow = adjust / sampleSize;
    if (pHigh == 1) pHigh = 1 - adjust / sampleSize;
  }
  LowerBound = StandardNormal->InverseCDF(pLow);
  UpperBound = StandardNormal->InverseCDF(pHigh);
  AcceptParms({static_cast<Real>(sampleSize), trueP, adjust});
}

Real ZfromPRV::ZOfCount(int32_t k) const {
  Real c = k;
  if (Adjust > 0) {
    if (k == 0) c = Adjust;
    else if (k == SampleSize) c = SampleMinusAdjust;
  }
  return StandardNormal->InverseCDF(c / SampleSize);
}

int32_t ZfromPRV::IndexAtOrBelow(Real x) const {
  // The z values increase with the count.
  const auto it = std::upper_bound(z_.begin(), z_.end(), x);
  return static_cast<int32_t>(it - z_.begin()) - 1;
}

int32_t ZfromPRV::NearestIndex(Real x) const {
  const int32_t j = IndexAtOrBelow(x);
  if (j < 0) return 0;
  if (j + 1 >= NValues) return NValues - 1;
  return ValueAt(j + 1) - x < x - ValueAt(j) ? j + 1 : j;
}

bool ZfromPRV::IsValue(int32_t j, Real x) const {
  const Real d = x - ValueAt(j);
  if (d == 0) return true;
  if (NValues < 2) return false;
  // The spacing on the side of x (at an end, the one inside).
  Real gap;
  if (d > 0) gap = j + 1 < NValues ? ValueAt(j + 1) - ValueAt(j) : ValueAt(j) - ValueAt(j - 1);
  else gap = j > 0 ? ValueAt(j) - ValueAt(j - 1) : ValueAt(j + 1) - ValueAt(j);
  return std::fabs(d) <= ValueTolerance * gap;
}

bool ZfromPRV::LegalValue(Real x) {
  if (NValues < 1 || !(x == x)) return false;
  return IsValue(NearestIndex(x), x);
}

Real ZfromPRV::NearestLegal(Real x) {
  if (NValues < 1) return 0;
  return ValueAt(NearestIndex(x));
}

Real ZfromPRV::IthValue(int32_t i) {
  if (NValues < 1) return 0;
  return ValueAt(std::clamp(i, int32_t{1}, NValues) - 1);
}

Real ZfromPRV::Random() {
  const int32_t j = RoundToInt32(Active->Random()) - firstCount_;
  return ValueAt(std::clamp(j, int32_t{0}, NValues - 1));
}

// A z score that is none of the values has probability 0 (the likelihood
// then charges it as impossible). The tolerance holds at the ends too: a
// score read back from a file a little below the lowest value is that value.
Real ZfromPRV::PDF(Real x) {
  if (NValues < 1 || !(x == x)) return 0;
  const int32_t j = NearestIndex(x);
  return IsValue(j, x) ? ProbAt(j) : 0;
}

Real ZfromPRV::CDF(Real x) {
  if (NValues < 1) return 0;
  if (x > UpperBound) return 1;
  const int32_t j = IndexAtOrBelow(x);
  return j < 0 ? below_ : cum_[static_cast<std::size_t>(j)];
}

Real ZfromPRV::IntegralXToNxPDF(Real from, Real to, int16_t n) {
  if (to <= from) return 0;
  if (const int16_t hit = CacheFind(XToNCache, from, to, n)) return XToNCache.Entry(hit).Value;
  Real s = 0;
  for (int32_t j = 0; j < NValues; ++j) {
    const Real z = ValueAt(j);
    if (z >= from && z <= to) s += PowerOf(z, n) * ProbAt(j);
  }
  CacheAdd(XToNCache, from, to, n, s);
  return s;
}

void ZfromPUnitStart() {
  RegisterFamilyRow<ZfromPRV>({.Name = "ZfromP",
                               .NParms = 3,
                               .ParmNames = "SampleSize,TrueP,Adjust",
                               .TypeCodes = "IRRUU",
                               .RequiredArgs = NoCountCheck},
                              [](ZfromPRV& rv, const ParsedCommand& p) {
                                rv.Init(ArgRounded(p, 1), ArgReal(p, 2), ArgReal(p, 3));
                              });
}

}  // namespace kestrum
