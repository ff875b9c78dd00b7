#include "distributions/derived/OrderIID.hpp"

#include <algorithm>
#include <cmath>
#include <new>

#include "distributions/derived/BinomialSums.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

OrderIIDRV::OrderIIDRV() {
  Description = "OrderIID";
  static constexpr ParmRow Rows[] = {LowerBounded<&OrderIIDRV::K>(1), AboveParm<&OrderIIDRV::N>(1),
                                     ComponentRowOf<&OrderIIDRV::Basis>()};
  // Indexes beyond the basis's go to the basis, whose own check applies.
  static constexpr ParmTable Table{"OrderIID", "FF", Rows, ReinitWith<&OrderIIDRV::Init>,
                                   nullptr, nullptr, BeyondRange::PassToLast, false, false};
  UseParmTable(Table);
  MarkClosedForm({Fn::PDF, Fn::CDF, Fn::Random});
  NParms = 2;
  FitControl = "FF";
  Parms.Init(FitControl, true);
}

bool OrderIIDRV::InitOrder(int16_t k, int16_t n) {
  Initialized = false;
  if (!Basis || !Basis->Initialized) {
    Refuse("Tried to initialize OrderIID distrib. before its basis distribs.");
    EndRun(1);
  }
  ClearComponentCaches({Basis.get()});
  TakeKindFrom(*Basis);
  TakeParmsFromTable();
  if (k < 1 || n < 1 || n < k) {
    Refuse("Illegal order statistic &/or sample size.");
    return false;
  }
  K = k;
  N = n;
  UseUpper = K >= (N + 1) / 2;
  SumFrom = UseUpper ? K : 0;
  SumTo = UseUpper ? N : static_cast<int16_t>(K - 1);
  // The coefficients depend on N alone, which a fit keeps.
  if (lnCoefN_ != N) {
    FillLnBinomCoefs(N, lnCoef_);
    lnCoefN_ = N;
  }
  // N C(N-1, K-1) = K C(N, K).
  lnDensityCoef_ = std::log(static_cast<Real>(K)) + lnCoef_[static_cast<std::size_t>(K)];
  FindBounds();
  Accept();
  return true;
}

void OrderIIDRV::Init(int16_t k, int16_t n) {
  if (!InitOrder(k, n)) return;
  Describe("OrderIID", {IntToStr(K), IntToStr(N), Basis->Description});
}

// The basis's bounds, narrowed (or widened) to the points where this order
// statistic has 1e-6 of its probability in each tail. The generic quantile
// search settles each end; when it cannot, its tolerances are doubled and the
// target moved inwards, a bounded number of times.
void OrderIIDRV::FindBounds() {
  LowerBound = Basis->LowerBound;
  UpperBound = Basis->UpperBound;
  if (Kind == RVKind::Discrete) return;
  constexpr Real kTail = 1e-6L;
  constexpr int kMaxSteps = 1000;
  const Real step = Basis->SD() / 2;
  if (std::isfinite(step) && step > 0) {
    for (int i = 0; i < kMaxSteps && CDF(LowerBound) > kTail; ++i) LowerBound -= step;
    for (int i = 0; i < kMaxSteps && CDF(UpperBound) < 1 - kTail; ++i) UpperBound += step;
  }
  const int32_t savedCode = LastWarningCode;
  const Real savedP = InversePrecisionP;
  const Real savedX = InversePrecisionX;
  const bool savedQuiet = NoWarnings;
  NoWarnings = true;
  bool lowFails = true;
  for (int i = 0; i < kMaxSteps && lowFails; ++i) {
    LastWarningCode = 0;
    const Real lower = InverseCDFBySearch(kTail);
    lowFails = LastWarningCode != 0;
    if (lowFails) {
      InversePrecisionP *= 2;
      InversePrecisionX *= 2;
    } else {
      LowerBound = lower;
    }
  }
  InversePrecisionP = savedP;
  InversePrecisionX = savedX;
  bool highFails = true;
  Real a = 1;
  Real b = 1;
  for (int i = 0; i < kMaxSteps && (lowFails || highFails); ++i) {
    bool warned = false;
    if (lowFails) {
      LastWarningCode = 0;
      const Real lower = InverseCDFBySearch(kTail * a);
      lowFails = LastWarningCode != 0;
      if (lowFails) a *= 1.1L;
      else LowerBound = lower;
      warned = warned || lowFails;
    }
    if (highFails) {
      LastWarningCode = 0;
      const Real upper = InverseCDFBySearch(1 - kTail * b);
      highFails = LastWarningCode != 0;
      if (highFails) b *= 1.1L;
      else UpperBound = upper;
      warned = warned || highFails;
    }
    if (warned) {
      InversePrecisionP *= 2;
      InversePrecisionX *= 2;
    }
  }
  NoWarnings = savedQuiet;
  if (lowFails) Warning(8, "OrderIID could not find lower bound.");
  if (highFails) Warning(8, "OrderIID could not find upper bound.");
  InversePrecisionP = savedP;
  InversePrecisionX = savedX;
  LastWarningCode = savedCode;
}

bool OrderIIDRV::LegalValue(Real x) { return Basis->LegalValue(x); }
Real OrderIIDRV::NearestLegal(Real x) { return Basis->NearestLegal(x); }
Real OrderIIDRV::IthValue(int32_t i) { return Basis->IthValue(i); }

Real OrderIIDRV::Random() {
  const std::size_t n = static_cast<std::size_t>(N);
  if (draws_.size() < n) {
    try {
      draws_.resize(n);
    } catch (const std::bad_alloc&) {
      RunAbort("Unable to allocate RAM: Structure too large or insufficient RAM.");
    }
  }
  for (std::size_t i = 0; i < n; ++i) draws_[i] = Basis->Random();
  const auto kth = draws_.begin() + (K - 1);
  std::nth_element(draws_.begin(), kth, draws_.begin() + N);
  return *kth;
}

// The beta form for a continuous basis; the generic routes otherwise.
Real OrderIIDRV::PDF(Real x) {
  if (Kind != RVKind::Continuous) return GenericRV::PDF(x);
  const Real f = Basis->PDF(x);
  if (!(f > 0)) return 0;
  const Real F = Basis->CDF(x);
  Real lnPart = lnDensityCoef_;
  if (K > 1) {
    if (!(F > 0)) return 0;
    lnPart += (K - 1) * std::log(F);
  }
  if (N > K) {
    if (!(F < 1)) return 0;
    lnPart += (N - K) * std::log1p(-F);
  }
  return f * std::exp(lnPart);
}

// At least K of the N draws at or below x.
Real OrderIIDRV::CDF(Real x) {
  const Real F = Basis->CDF(x);
  if (F <= 0) return 0;
  if (F >= 1) return 1;
  return BinomialTailsAt(lnCoef_, N, K, F).Upper;
}

void OrderIIDRV::ResetParm(int16_t i, Real x) {
  if (i < 1 || i > NParms) {
    Warning(11, "Tried to reset illegal parameter of OrderIID");
    return;
  }
  GenericRV::ResetParm(i, x);
}

// ---------------------------------------------------------------------------

OrdExpRV::OrdExpRV() {
  Description = "OrdExp";
  static constexpr ParmRow Rows[] = {LowerBounded<&OrderIIDRV::K>(1), AboveParm<&OrderIIDRV::N>(1),
                                     ComponentRowOf<&OrderIIDRV::Basis>()};
  // The rate is the embedded basis's own parameter; Init takes it from there
  // so that Rate always follows the basis.
  static constexpr ParmTable Table{
      "OrdExp", "FFR", Rows,
      [](GenericRV& rv, const Real* v) {
        auto& o = static_cast<OrdExpRV&>(rv);
        o.Init(RoundTo<int16_t>(v[0]), RoundTo<int16_t>(v[1]), o.Exp.Rate);
      },
      nullptr, "Tried to reset illegal parameter of OrderIID", BeyondRange::PassToLast, false, false};
  UseParmTable(Table);
  MarkClosedForm({Fn::Mean, Fn::Variance});
  Exp.Init(1);
  Basis.Borrow(&Exp);
  NParms = 3;
  FitControl = "FFR";
  Parms.Init(FitControl, true);
}

void OrdExpRV::Init(int16_t k, int16_t n, Real rate) {
  Rate = rate;
  // A rate the exponential refuses leaves the basis uninitialised, which
  // stops the run; the factory checks the rate before it gets here.
  Exp.Init(rate);
  if (!InitOrder(k, n)) return;
  Describe("OrdExp", {IntToStr(K), IntToStr(N), RealToStr(Exp.Rate)});
}

Real OrdExpRV::Mean() {
  Real s = 0;
  for (int i = 1; i <= K; ++i) s += 1 / static_cast<Real>(N - i + 1);
  return s / Exp.Rate;
}

Real OrdExpRV::Variance() {
  Real s = 0;
  for (int i = 1; i <= K; ++i) {
    const Real d = N - i + 1;
    s += 1 / (d * d);
  }
  return s / (Exp.Rate * Exp.Rate);
}

}  // namespace kestrum
