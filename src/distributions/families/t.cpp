/*
 * Evaluates and samples Student's t by one of two routes that Init chooses from the degrees of
 * freedom: closed forms with an embedded F, or an embedded normal. UseNormal records the choice,
 * and PDF, CDF, Random and LnLikelihood consult it before touching state that only one route sets
 * up. The moments are computed from Df alone, so Init can use them to set up the normal.
 */
#include "distributions/families/t.hpp"

#include <cmath>
#include <numbers>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "numerics/SpecFun.hpp"
#include "random/RNG.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

namespace {
// Above this many degrees of freedom the normal approximation is used.
constexpr Real NormalFromDf = 50000;
}  // namespace

tRV::tRV() {
  static constexpr ParmRow Rows[] = {LowerBounded<&tRV::Df>(1)};
  static constexpr ParmTable Table{"t", "I", Rows, ReinitWith<&tRV::Init>};
  SetUpFamily(Table, RVKind::Continuous, {Fn::PDF, Fn::CDF, Fn::Mean, Fn::Variance, Fn::SkewCubeRoot,
                                          Fn::Kurtosis, Fn::Random, Fn::LnLikelihood});
  SetSearch(1, 1);
}

void tRV::Init(Real df) {
  BeginInit();
  if (df < 1) {
    Warning(4, "Tried to initialize t distribution with " + ShortRealToStr(df) + " degrees of freedom.");
    return;
  }
  // Df has to be stored before the normal is set up, since Variance reads it. At 60000 the
  // variance is 60000 / 59998; exactly 50000 still takes the other branch.
  Df = df;
  UseNormal = df > NormalFromDf;
  if (UseNormal) {
    if (!NormalBuilt) {
      NormalPart.emplace();
      NormalBuilt = true;
    }
    NormalPart->Init(Mean(), SD());
    LowerBound = NormalPart->LowerBound;
    UpperBound = NormalPart->UpperBound;
  } else {
    // Logarithms are kept because the gamma functions themselves would overflow at large df.
    LnGammaA = LnGamma((df + 1) / 2);
    LnGammaB = LnGamma(df / 2);
    SqrtPiDf = std::sqrt(std::numbers::pi_v<Real> * df);
    lnDensityConst_ = LnGammaA - LnGammaB;
    halfDfPlus1_ = (1 + df) / 2;
    lnDensityScale_ = lnDensityConst_ - std::log(SqrtPiDf);
    squares_.Set(-halfDfPlus1_, 1);
    FPart.Init(1, df);
    // A squared t value follows F(1, df), so the root of the F bound bounds t, mirrored below 0.
    UpperBound = std::sqrt(FPart.UpperBound);
    LowerBound = -UpperBound;
  }
  AcceptParms({df});
}

Real tRV::PDF(Real x) {
  if (UseNormal) return NormalPart->PDF(x);
  return FastExp(lnDensityConst_ - halfDfPlus1_ * FastLog(1 + x * x / Df)) / SqrtPiDf;
}

// The log-likelihood as n ln(Gamma((Df + 1)/2) / (Gamma(Df/2) sqrt(pi Df)))
// less (Df + 1)/2 ln of the product of the (1 + x^2 / Df): one logarithm for
// all the scores. With the normal standing in, its densities.
Real tRV::LnLikelihood(int32_t n, const Real x[]) {
  if (!Initialized) return MinLnArg;
  if (UseNormal || !LnPartInRange(lnDensityScale_)) return LnLikelihoodByPDF(*this, n, x);
  return ClosedLnLikelihood<1>(*this, n, x, lnDensityScale_, {-halfDfPlus1_},
                               [this](Real xi, Real& v, std::array<Real, 1>& g) {
                                 v = 0;
                                 g[0] = 1 + xi * xi / Df;
                                 return squares_.Covers(g[0]);
                               });
}

Real tRV::CDF(Real x) {
  if (UseNormal) return NormalPart->CDF(x);
  // Each tail is half of I_w(df/2, 1/2) with w = df / (df + x^2), formed
  // directly so that it keeps its relative accuracy and stays in [0, 1/2].
  const Real tail = BetaI(Df / 2, 0.5L, Df / (Df + x * x)) / 2;
  // For Df = 1 and x = 1, w is 0.5 and tail is 0.25, giving 0.75; x = -1 gives 0.25.
  return x < 0 ? tail : 1 - tail;
}

Real tRV::Random() {
  if (UseNormal) return NormalPart->Random();
  // The F draw supplies only the squared size, so a separate uniform draw picks the sign.
  const Real v = FPart.Random();
  return CurrentRNG->RealRNG() <= 0.5L ? -std::sqrt(v) : std::sqrt(v);
}

Real tRV::Mean() { return 0; }
Real tRV::SkewCubeRoot() { return 0; }

Real tRV::Variance() {
  if (Df > 2) return Df / (Df - 2);
  // Kurtosis shares this flag, so an object warns once, for whichever missing moment is asked for
  // first.
  if (!MomentWarned) {
    MomentWarned = true;
    Warning(7, "2nd & higher even moments do not exist for t distribution with 2 or fewer df.");
  }
  return tMissingMoment;
}

Real tRV::Kurtosis() {
  // The full kurtosis, not the excess: Df = 10 gives 6 / 6 + 3 = 4.
  if (Df > 4) return 6 / (Df - 4) + 3;
  if (!MomentWarned) {
    MomentWarned = true;
    Warning(7, "4th & higher even moments do not exist for t distribution with 4 or fewer df.");
  }
  return tMissingMoment;
}

void tRV::ResetParm(int16_t i, Real x) {
  if (i == 1) {
    Init(std::round(x));
  } else {
    Warning(11, "Tried to reset illegal parameter of t");
  }
}

void tUnitStart() {
  RegisterFamilyRow<tRV>({.Name = "t",
                          .NParms = 1,
                          .ParmNames = "df",
                          .TypeCodes = "IUUUU",
                          .CountMessage = "t distribution requires 1 parameter."},
                         [](tRV& rv, const ParsedCommand& p) { rv.Init(std::round(ArgReal(p, 1))); });
}

}  // namespace kestrum
