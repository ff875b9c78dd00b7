/*
 * Builds the distribution of A' from two independent counts: each pair of a count from HitCounts
 * and one from FACounts adds the product of their probabilities at the value APrimeOf gives for
 * the two rates. InitValues does this for both families and leaves either a list of values or,
 * when the pairs are too many, a histogram over 0 to 1. ListBuilt and HistBuilt record which of
 * them exists, and the queries pick their source by these flags, returning 0 or false when neither
 * is set. Each Init then records its own parameters and extends the description.
 */
#include "distributions/families/APrime.hpp"

#include <algorithm>
#include <cmath>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "support/Dat2Str.hpp"

namespace kestrum {

namespace {
// Pair values closer than this are one value (the same A' reached by two
// pairs, up to rounding).
constexpr Real TieTolerance = 1e-12L;
}  // namespace

APrimeRV::APrimeRV() {
  static constexpr ParmRow Rows[] = {LowerBounded<&APrimeRV::NSigTrials>(1), Bounded<&APrimeRV::PrHit>(0, 1),
                                     LowerBounded<&APrimeRV::NNoiTrials>(1), Bounded<&APrimeRV::PrFA>(0, 1)};
  static constexpr ParmTable Table{"APrime", "IRIR", Rows, ReinitWith<&APrimeRV::Init>};
  SetUpFamily(Table, RVKind::Discrete, {Fn::PDF, Fn::CDF});
}

// Returns false when a count distribution refuses its parameters. The flags are cleared first, so
// a failed call after a successful one does not leave queries answering from the old values. On
// success exactly one of ListBuilt and HistBuilt is true.
bool APrimeRV::InitValues(int16_t nSigTrials, Real prHit, int16_t nNoiTrials, Real prFA) {
  Initialized = false;
  ListBuilt = false;
  HistBuilt = false;
  NValues = 0;
  ClearCaches();
  PrHit = prHit;
  PrFA = prFA;
  NSigTrials = nSigTrials;
  NNoiTrials = nNoiTrials;
  NSigReal = nSigTrials;
  NNoiReal = nNoiTrials;
  {
    DescriptionsSuppressed quiet;
    HitCounts.Init(nSigTrials, prHit);
    if (HitCounts.Initialized) FACounts.Init(nNoiTrials, prFA);
  }
  // A count distribution that refused its parameters (after its own
  // warning) leaves no distribution.
  if (!HitCounts.Initialized || !FACounts.Initialized) return false;
  HitLow = RoundToInt32(HitCounts.LowerBound);
  HitHigh = RoundToInt32(HitCounts.UpperBound);
  FALow = RoundToInt32(FACounts.LowerBound);
  FAHigh = RoundToInt32(FACounts.UpperBound);

  // Stored once per count, indexed from FALow, so the pair loops need no repeated PDF calls: two
  // ranges of 21 counts make 441 pairs from 42 evaluations.
  faProb_.resize(static_cast<std::size_t>(FAHigh - FALow + 1));
  for (int32_t k = FALow; k <= FAHigh; ++k) faProb_[static_cast<std::size_t>(k - FALow)] = FACounts.PDF(k);
  const auto pairs = static_cast<int64_t>(HitHigh - HitLow + 1) * (FAHigh - FALow + 1);
  if (pairs <= PairLimit) {
    ValueList.Init(static_cast<int32_t>(pairs));
    ValueList.Tolerance = TieTolerance;
    int32_t m = 0;
    for (int32_t i = HitLow; i <= HitHigh; ++i) {
      // Dividing by the Real copy of the trial count keeps the fraction: 3 of 4 gives 0.75, where
      // integer division would give 0.
      const Real h = i / NSigReal;
      const Real ph = HitCounts.PDF(i);
      for (int32_t k = FALow; k <= FAHigh; ++k)
        ValueList.SetEntry(++m, APrimeOf(h, k / NNoiReal), ph * faProb_[static_cast<std::size_t>(k - FALow)]);
    }
    ValueList.Finalize(m);
    // Read back from the list rather than taken from m, since pairs that tie within the tolerance
    // count as one value.
    NValues = ValueList.NValues;
    LowerBound = ValueList.LowerBound;
    UpperBound = ValueList.UpperBound;
    ListBuilt = true;
  } else {
    ValueHist.InitRange(0, 1, PairHistogramBins);
    // The loops below add into the bins, so these must start at zero.
    ValueHist.ClearBins();
    for (int32_t i = HitLow; i <= HitHigh; ++i) {
      const Real h = i / NSigReal;
      const Real ph = HitCounts.PDF(i);
      for (int32_t k = FALow; k <= FAHigh; ++k)
        ValueHist.PDFVal[ValueHist.BinOf(APrimeOf(h, k / NNoiReal))] += ph * faProb_[static_cast<std::size_t>(k - FALow)];
    }
    {
      DescriptionsSuppressed quiet;
      ValueHist.InitFromBinProbs();
    }
    // The bin centres stand for the values.
    NValues = static_cast<int32_t>(ValueHist.NBins);
    // These are the ends of the histogram's range, not the smallest and largest values reached.
    LowerBound = 0;
    UpperBound = 1;
    HistBuilt = true;
  }
  return true;
}

// Appends the A' of the underlying probabilities themselves, which is not the mean of the
// distribution. It adds to the existing text, so call it once, after the parameters are accepted.
void APrimeRV::DescribeWithAPrime() {
  if (!BuildDescriptions) return;
  Description += " -> ";
  Description += RealToStr(APrimeOf(PrHit, PrFA));
}

void APrimeRV::Init(int16_t nSigTrials, Real prHit, int16_t nNoiTrials, Real prFA) {
  if (!InitValues(nSigTrials, prHit, nNoiTrials, prFA)) return;
  AcceptParms({static_cast<Real>(nSigTrials), prHit, static_cast<Real>(nNoiTrials), prFA});
  DescribeWithAPrime();
}

bool APrimeRV::LegalValue(Real x) {
  if (ListBuilt) return ValueList.LegalValue(x);
  if (HistBuilt) {
    // With bins, x need not be a bin centre: it is legal anywhere in a bin that has probability.
    return BinProbability(ValueHist, x) > 0;
  }
  return false;
}

Real APrimeRV::NearestLegal(Real x) {
  if (ListBuilt) return ValueList.NearestLegal(x);
  // Clamping first means an x of 1.3 is treated as 1 and gets a bin inside the range.
  if (HistBuilt) return BinCentre(ValueHist, ValueHist.BinOf(std::clamp(x, Real{0}, Real{1})));
  return 0;
}

Real APrimeRV::IthValue(int32_t i) {
  if (ListBuilt) return ValueList.IthValue(i);
  if (HistBuilt) return BinCentre(ValueHist, std::clamp(i, int32_t{1}, static_cast<int32_t>(ValueHist.NBins)));
  return 0;
}

// The probability of a value: a listed A', or the probability of the bin
// that holds x.
Real APrimeRV::PDF(Real x) {
  if (ListBuilt) return ListedProbability(ValueList, x);
  if (HistBuilt) {
    return BinProbability(ValueHist, x);
  }
  return 0;
}

// P(A' <= x): the list's cumulated probabilities, or with bins those of the
// bins below x's and its own once x reaches its centre (the value that
// stands for it).
Real APrimeRV::CDF(Real x) {
  if (ListBuilt) return ValueList.CDF(x);
  if (!HistBuilt) return 0;
  const int16_t b = ValueHist.BinOf(x);
  // Bin 0 means x lies in no bin, so the answer depends on which side of the range it falls.
  if (b == 0) return x >= 1 ? 1 : 0;
  // If the cumulated values are 0.30 for bin 4 and 0.34 for bin 5, an x in bin 5 gives 0.30 below
  // the centre and 0.34 from the centre on.
  return x >= BinCentre(ValueHist, b) ? ValueHist.CDFVal[b] : ValueHist.CDFVal[b - 1];
}

APrimeSymRV::APrimeSymRV() {
  static constexpr ParmRow Rows[] = {LowerBounded<&APrimeSymRV::NSigTrials>(0), Plain<&APrimeSymRV::PC>()};
  static constexpr ParmTable Table{"APrimeSym", "IR", Rows, ReinitWith<&APrimeSymRV::Init>,
                                   nullptr, nullptr, BeyondRange::Warn, false};
  SetUpFamily(Table, RVKind::Discrete, {Fn::PDF, Fn::CDF});
}

void APrimeSymRV::Init(int16_t nTrials, Real pc) {
  PC = pc;
  if (!InitValues(nTrials, pc, nTrials, 1 - pc)) return;
  AcceptParms({static_cast<Real>(nTrials), pc});
  DescribeWithAPrime();
}

void APrimeUnitStart() {
  RegisterFamilyRow<APrimeRV>({.Name = "APrime",
                               .NParms = 4,
                               .ParmNames = "NSigTrials,PrHit,NNoiTrials,PrFA",
                               .TypeCodes = "IRIRU",
                               .RequiredArgs = NoCountCheck},
                              [](APrimeRV& rv, const ParsedCommand& p) {
                                rv.Init(ArgRounded(p, 1), ArgReal(p, 2), ArgRounded(p, 3), ArgReal(p, 4));
                              });
  RegisterFamilyRow<APrimeSymRV>({.Name = "APrimeSym",
                                  .NParms = 2,
                                  .ParmNames = "NTrials,PC",
                                  .TypeCodes = "IRUUU",
                                  .RequiredArgs = NoCountCheck},
                                 [](APrimeSymRV& rv, const ParsedCommand& p) {
                                   rv.Init(ArgRounded(p, 1), ArgReal(p, 2));
                                 });
}

}  // namespace kestrum
