// The family pattern of the response-time families: registration, the
// constructors' settings, the checks of Init with their messages, the
// parameters and the parameter vector, the descriptions of the
// re-parameterised families and their Init slots, the branches that the
// closed forms take, and a fixed-seed sample of every family.
// (Registration rows, examples with their parameters and descriptions,
// illegal indexes, refusals and count messages of every family are checked
// by ConformanceTest.cpp from the shared specification list.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "FamilyTestSupport.hpp"
#include "ResponseTimeOracles.hpp"
#include "NearReal.hpp"
#include "TestSupport.hpp"
#include "distributions/core/Parser.hpp"
#include "distributions/families/ExGaussMn.hpp"
#include "distributions/families/ExGaussRat.hpp"
#include "distributions/families/ExGaussian.hpp"
#include "distributions/families/ExWald.hpp"
#include "distributions/families/ExWaldMSM.hpp"
#include "distributions/families/ExWaldMn.hpp"
#include "distributions/families/ExpSum.hpp"
#include "distributions/families/ExpSumT.hpp"
#include "distributions/families/Wald3.hpp"
#include "random/RNG.hpp"
#include "support/Dat2Str.hpp"

using namespace kestrum;
using namespace kestrum::test::oracle;
using kestrum::test::CapturedConsole;
using kestrum::test::Make;
using kestrum::test::MakeAs;

namespace {

const std::string Improper = "   Warning:  Unrecognized or improperly specified distribution family: ";

std::unique_ptr<GenericRV> MakeDefault(const std::string& name) {
  const int i = FindFamily(FamilyRegistry, name);
  EXPECT_GT(i, 0) << name << " is not registered";
  std::unique_ptr<GenericRV> rv;
  if (i > 0) FamilyRegistry.Entry(i).CreateDefault(rv);
  return rv;
}

// ---------------------------------------------------------------------------
// Registration and construction, from the registration, data-model and
// settings tables of the families.

struct Construction {
  std::string name;
  int16_t nParms;
  std::string parmNames;
  std::string typeCodes;  // as registered, before padding
  std::string fitControl;
  std::vector<Fn> closedForm;
  Real inverseP, inverseX, integral;  // 0: the base's (global) value
  Real simplexTol1, simplexTol2;      // 0: the search settings
  int32_t simplexMaxIter;             // 0: the search setting
  int16_t integralLevel;
  Real tailLow;
};

std::vector<Construction> Constructions() {
  const std::vector<Fn> exGauss{Fn::PDF, Fn::CDF, Fn::Mean, Fn::Variance, Fn::Random};
  const std::vector<Fn> exGaussMoments{Fn::PDF, Fn::CDF, Fn::Mean, Fn::Variance, Fn::CenMoment, Fn::Random,
                                       Fn::LnLikelihood};
  const std::vector<Fn> wald3{Fn::PDF, Fn::CDF, Fn::Mean, Fn::Variance, Fn::Random, Fn::LnLikelihood};
  const std::vector<Fn> exWald{Fn::PDF, Fn::CDF, Fn::Mean, Fn::Variance};
  return {
      {"ExGaussian", 3, "Mu,Sigma,Rate", "RRUUU", "RRR", exGaussMoments, 1e-8L, 1e-8L, 1e-8L, 0.1L, 1e-10L, 10000, 3, 0},
      {"ExGaussMn", 3, "Mu,Sigma,OneOverRate", "RRUUU", "RRR", exGaussMoments, 1e-8L, 1e-8L, 1e-8L, 0.1L, 1e-10L, 10000, 3, 0},
      {"ExGaussRat", 3, "Mu,Sigma,Ratio", "RRRUU", "RRR", exGaussMoments, 1e-8L, 1e-8L, 1e-8L, 0.1L, 1e-10L, 10000, 3, 0},
      {"ExpoNo", 2, "Mu,Sigma", "RRUUU", "RR", {Fn::CDF, Fn::Random}, 1e-8L, 1e-8L, 1e-8L, 0.1L, 1e-7L, 10000, 3, 0},
      {"Wald3", 3, "Mu,Sigma,A", "RRRUU", "RFR", wald3, 0, 0, 0, 0, 0, 0, 3, 0},
      {"ExWald", 4, "Mu,Sigma,A,Lambda", "RRRRU", "RFRR", exWald, 1e-8L, 1e-8L, 2e-7L, 0.1L, 1e-7L, 10000, 4, 0},
      {"ExWaldMn", 4, "Mu,Sigma,A,OneOverRate", "RRRRU", "RFRR", exWald, 1e-8L, 1e-8L, 2e-7L, 0.1L, 1e-7L, 10000, 4, 0},
      {"ExWaldMSM", 3, "WaldMean,WaldSD,ExpMean", "RRRUU", "RRR", exWald, 1e-8L, 1e-8L, 2e-7L, 0.1L, 1e-7L, 10000, 4,
       0},
      {"ExpSum", 2, "Rate1,Rate2", "RRUUU", "RR", exGauss, 1e-8L, 1e-8L, 1e-10L, 0, 0, 0, 3, 0},
      {"ExpSumT", 3, "Rate1,Rate2,Cutoff", "RRRUU", "RRR", {Fn::CDF}, 1e-8L, 1e-8L, 1e-8L, 0.0001L, 1e-8L, 0, 3, 1e-5L},
  };
}

TEST(ResponseTimePattern, RegistrationAndConstructorSettings) {
  DistributionsStart();
  for (const Construction& c : Constructions()) {
    SCOPED_TRACE(c.name);
    const int i = FindFamily(FamilyRegistry, c.name);
    ASSERT_GT(i, 0);
    const FamilyEntry& entry = FamilyRegistry.Entry(i);
    EXPECT_EQ(entry.Name, c.name);
    EXPECT_EQ(entry.NParms, c.nParms);
    EXPECT_EQ(entry.ParmNames, c.parmNames);
    EXPECT_EQ(entry.TypeCodes, c.typeCodes + std::string(10 - c.typeCodes.size(), 'U'));

    std::unique_ptr<GenericRV> rv = MakeDefault(c.name);
    ASSERT_NE(rv, nullptr);
    EXPECT_EQ(rv->Description, c.name);
    EXPECT_FALSE(rv->Initialized);
    EXPECT_EQ(rv->Kind, RVKind::Continuous);
    EXPECT_EQ(rv->NParms, c.nParms);
    EXPECT_EQ(rv->FitControl, c.fitControl);
    EXPECT_EQ(rv->Parms.Codes, c.fitControl);
    for (int ft = 1; ft < 32; ++ft) {
      const bool listed =
          std::find(c.closedForm.begin(), c.closedForm.end(), static_cast<Fn>(ft)) != c.closedForm.end() ||
          ft == static_cast<int>(Fn::IntegralXToNxPDF) || ft == static_cast<int>(Fn::IntegralX_muToNxPDF);
      EXPECT_EQ(rv->ClosedForm[static_cast<std::size_t>(ft)], listed) << "ClosedForm[" << ft << "]";
    }
    EXPECT_EQ(rv->InversePrecisionP, c.inverseP != 0 ? c.inverseP : InversePrecisionP);
    EXPECT_EQ(rv->InversePrecisionX, c.inverseX != 0 ? c.inverseX : InversePrecisionX);
    if (c.integral != 0) {
      EXPECT_EQ(rv->IntegralPrecision1, c.integral);
      EXPECT_EQ(rv->IntegralPrecision2, c.integral);
    }
    EXPECT_EQ(rv->SimplexTol1, c.simplexTol1 != 0 ? c.simplexTol1 : SimplexStartingStep);
    EXPECT_EQ(rv->SimplexTol2, c.simplexTol2 != 0 ? c.simplexTol2 : SimplexMinStepSize);
    EXPECT_EQ(rv->SimplexMaxIter, c.simplexMaxIter != 0 ? c.simplexMaxIter : SimplexMaxIterDefault);
    EXPECT_EQ(rv->IntegralLevel, c.integralLevel);
    EXPECT_EQ(rv->TailLow, c.tailLow);
  }
}

// A refused Init leaves the earlier parameters in place.
TEST(ResponseTimePattern, RefusedInitKeepsTheEarlierParameters) {
  CapturedConsole console;
  auto mn = MakeAs<ExGaussMnRV>("ExGaussMn(0,1,2)");
  ASSERT_NE(mn, nullptr);
  mn->Init(5, 1, -1);
  EXPECT_FALSE(mn->Initialized);
  EXPECT_EQ(mn->ithParm(1), 0);
  EXPECT_EQ(mn->ithParm(3), 2);
  mn->Init(5, 0, 3);  // refused by the ex-Gaussian's check
  EXPECT_EQ(mn->ithParm(3), 2);
  EXPECT_EQ(mn->Rate, 0.5L);

  auto msm = MakeAs<ExWaldMSMRV>("ExWaldMSM(400,50,100)");
  ASSERT_NE(msm, nullptr);
  msm->Init(400, 50, 0.0005L);
  EXPECT_FALSE(msm->Initialized);
  EXPECT_EQ(msm->ithParm(3), 100);
  EXPECT_EQ(LastWarningCode, 4);
}

// ---------------------------------------------------------------------------
// The parameter vector: the free parameters packed in order, bounded ones
// transformed (a lower bound b stores sqrt(x - b)), F-coded ones skipped.

struct VectorRow {
  std::string spec;
  std::vector<int> free;        // indexes of the parameters in the vector, in order
  std::vector<Real> bounds;     // their lower bounds; NaN for a plain entry
  std::vector<Real> newValues;  // values to read back, one per free parameter
};

std::vector<VectorRow> VectorRows() {
  const Real plain = std::nan("");
  return {
      {"ExGaussian(400,40,0.01)", {1, 2, 3}, {plain, 0, 0}, {380, 35, 0.02L}},
      {"ExGaussMn(400,40,100)", {1, 2, 3}, {plain, 0, 0}, {380, 35, 50}},
      {"ExGaussRat(400,40,2.5)", {1, 2, 3}, {plain, 0, 0}, {380, 35, 2}},
      {"ExpoNo(0.5,2)", {1, 2}, {plain, 0}, {-0.25L, 1.5L}},
      {"Wald3(2,0.5,3)", {1, 3}, {0, 0}, {1.5L, 2.5L}},
      {"ExWald(1,1,1,0.25)", {1, 3, 4}, {0, 0, 0}, {1.5L, 2, 0.5L}},
      {"ExWaldMn(1,1,1,4)", {1, 3, 4}, {0, 0, 0}, {1.5L, 2, 2}},
      {"ExWaldMSM(400,50,100)", {1, 2, 3}, {0.001L, 0.001L, 0.001L}, {350, 45, 90}},
      {"ExpSum(1,2)", {1, 2}, {0, 0}, {0.5L, 3}},
      {"ExpSumT(1,2,1)", {1, 2, 3}, {0, 0, 0}, {0.5L, 3, 1.5L}},
  };
}

TEST(ResponseTimePattern, ParameterVector) {
  for (const VectorRow& r : VectorRows()) {
    SCOPED_TRACE(r.spec);
    CapturedConsole console;
    std::unique_ptr<GenericRV> rv = Make(r.spec);
    ASSERT_NE(rv, nullptr);
    const int n = rv->NParms;
    std::vector<Real> before;
    for (int i = 1; i <= n; ++i) before.push_back(rv->ithParm(static_cast<int16_t>(i)));

    ParmVector& v = rv->Parms;
    ASSERT_EQ(v.CountFree(), static_cast<int16_t>(r.free.size()));
    v.Rewind();
    rv->ParmsToVector(v);
    const auto stored = [&](std::size_t k, Real x) { return std::isnan(r.bounds[k]) ? x : std::sqrt(x - r.bounds[k]); };
    for (std::size_t k = 0; k < r.free.size(); ++k)
      EXPECT_NEAR_REAL(v.ParmValues[k + 1], stored(k, before[r.free[k] - 1]),
                  1e-15)
          << "entry " << k + 1;

    for (std::size_t k = 0; k < r.free.size(); ++k) v.ParmValues[k + 1] = stored(k, r.newValues[k]);
    v.Rewind();
    rv->ParmsFromVector(v);
    EXPECT_EQ(LastWarningCode, 0);
    EXPECT_TRUE(rv->Initialized);
    std::vector<Real> expected = before;
    for (std::size_t k = 0; k < r.free.size(); ++k) expected[r.free[k] - 1] = r.newValues[k];
    for (int i = 1; i <= n; ++i)
      EXPECT_NEAR_REAL(rv->ithParm(static_cast<int16_t>(i)), expected[i - 1],
                  1e-12 * std::fabs(expected[i - 1]))
          << "parameter " << i;
  }
}

// Sigma is skipped by its letter, not by the family: with the letters RRR
// the vector of a Wald3 holds all three parameters.
TEST(ResponseTimePattern, FixedSigmaIsSkippedByItsLetter) {
  auto wald = MakeAs<Wald3RV>("Wald3(2,0.5,3)");
  ASSERT_NE(wald, nullptr);
  EXPECT_EQ(wald->Parms.CountFree(), 2);
  ParmVector v;
  v.Init("RRR", true);
  wald->ParmsToVector(v);
  EXPECT_EQ(v.ParmValues[1], std::sqrt(2.0L));
  EXPECT_EQ(v.ParmValues[2], std::sqrt(0.5L));
  EXPECT_EQ(v.ParmValues[3], std::sqrt(3.0L));
}

// ---------------------------------------------------------------------------
// The re-parameterised families: their descriptions, their Init slots.

TEST(ResponseTimePattern, ReparameterisedFamiliesDescribeThemselves) {
  CapturedConsole console;
  const std::vector<std::pair<std::string, std::string>> cases{
      {"ExGaussian(400,40,0.01)", "ExGaussian(400,40,0.01)"},
      {"ExGaussMn(0,1,2)", "ExGaussMn(0,1,2)"},
      {"ExGaussRat(0,2,0.5)", "ExGaussRat(0,2,0.5)"},
      {"ExpoNo(0,1)", "ExpoNo(0,1)"},
      {"Wald3(1,1,1)", "Wald3(1,1,1)"},
      {"ExWald(1,1,1,0.25)", "ExWald(1,1,1,0.25)"},
      {"ExWaldMn(1,1,1,4)", "ExWaldMn(1,1,1,4)"},
      {"ExWaldMSM(400,50,100)", "ExWaldMSM(400,50,100)"},
      // Equal rates: the description shows the moved rates.
      {"ExpSum(0.00005,0.00005)", "ExpSum(0.000051,0.00005)"},
      {"ExpSumT(0.00005,0.00005,1)", "ExpSumT(0.0000495,0.0000505,1)"},
  };
  for (const auto& [spec, description] : cases) {
    std::unique_ptr<GenericRV> rv = Make(spec);
    ASSERT_NE(rv, nullptr) << spec;
    EXPECT_EQ(rv->Description, description);
    EXPECT_TRUE(BuildDescriptions) << spec;
  }
  // A parent's refusal inside the family's Init also restores the switch.
  std::unique_ptr<GenericRV> rv;
  MakeDistribution(rv, "ExWaldMn(1,1,1,2)");
  EXPECT_TRUE(BuildDescriptions);
  // With descriptions switched off nothing is written, and the switch stays off.
  BuildDescriptions = false;
  auto msm = std::make_unique<ExWaldMSMRV>();
  msm->Init(400, 50, 100);
  EXPECT_TRUE(msm->Initialized);
  EXPECT_EQ(msm->Description, "ExWaldMSM");
  EXPECT_FALSE(BuildDescriptions);
  BuildDescriptions = true;
}

TEST(ResponseTimePattern, InitSlotsOfTheReparameterisedFamilies) {
  CapturedConsole console;
  ExGaussMnRV mn;
  ExGaussianRV& mnSlot = mn;
  mnSlot.Init(0, 1, 2);  // the third parameter is the exponential mean
  EXPECT_TRUE(mn.Initialized);
  EXPECT_EQ(mn.Rate, 0.5L);
  EXPECT_EQ(mn.Description, "ExGaussMn(0,1,2)");
  mn.ResetParm(3, 4);
  EXPECT_EQ(mn.Rate, 0.25L);
  EXPECT_EQ(mn.ithParm(3), 4);

  ExGaussRatRV rat;
  ExGaussianRV& ratSlot = rat;
  ratSlot.Init(0, 2, 0.5L);  // the third parameter is the ratio
  EXPECT_EQ(rat.Rate, 1);
  EXPECT_EQ(rat.Ratio, 0.5L);
  EXPECT_EQ(rat.Description, "ExGaussRat(0,2,0.5)");

  ExWaldMnRV wmn;
  ExWaldRV& wmnSlot = wmn;
  wmnSlot.Init(1, 1, 1, 4);
  EXPECT_TRUE(wmn.Initialized);
  EXPECT_EQ(wmn.Lambda, 0.25L);
  EXPECT_EQ(wmn.Description, "ExWaldMn(1,1,1,4)");
  wmn.ResetParm(4, 2);  // Disc = 1 - 2 * 0.5 * 1 = 0 is refused ...
  EXPECT_FALSE(wmn.Initialized);
  wmn.ResetParm(4, 1);  // ... Disc = -1 is not
  EXPECT_TRUE(wmn.Initialized);
  EXPECT_EQ(wmn.Lambda, 1);

  ExWaldMSMRV msm;
  msm.Init(400, 50, 100);
  EXPECT_EQ(msm.A, 160);
  EXPECT_EQ(msm.Mu, 0.4L);
  EXPECT_EQ(msm.Sigma, 1);
  EXPECT_EQ(msm.Lambda, 0.01L);
  EXPECT_NEAR_REAL(msm.WaldPart.Mean(), 400, 1e-13);
  EXPECT_NEAR_REAL(std::sqrt(msm.WaldPart.Variance()), 50, 1e-13);
}

// ---------------------------------------------------------------------------
// Branches of the closed forms.

TEST(ResponseTimePattern, ExWaldTakesItsBranchByDisc) {
  auto positive = MakeAs<ExWaldRV>("ExWald(1,1,1,0.25)");
  ASSERT_NE(positive, nullptr);
  EXPECT_EQ(positive->Disc, 0.5L);
  EXPECT_EQ(positive->KDrift, std::sqrt(0.5L));
  EXPECT_EQ(positive->WaldK.Mu, std::sqrt(0.5L));
  EXPECT_TRUE(positive->WaldK.Initialized);
  EXPECT_EQ(positive->WaldPart.Mu, 1);
  auto negative = MakeAs<ExWaldRV>("ExWald(1,1,1,1)");
  ASSERT_NE(negative, nullptr);
  EXPECT_EQ(negative->Disc, -1);
  EXPECT_EQ(negative->KDrift, 1);

  // Re-initialising across Disc = 0 reuses the embedded stages.
  const Wald3RV* part = &positive->WaldPart;
  positive->Init(1, 1, 1, 1);
  EXPECT_EQ(&positive->WaldPart, part);
  EXPECT_EQ(positive->Disc, -1);
  const Real args[] = {1.5L};
  EXPECT_EQ(positive->ResultFromFuncType(static_cast<FuncType>(Fn::PDF), args), negative->PDF(1.5L));
}

// The asymptotic second term of Wald3 serves exactly where
// (A + x Mu)/(Sigma sqrt x) > 5.5. For Wald3(1,1,1) that quantity is 5.5 at
// x = 0.035457...; on each side the result is compared with both forms,
// written here from their definitions: the asymptotic one (s/((A + m)
// sqrt(2 pi))) exp(-(m - A)^2/(2 Sigma^2 x) - 0.94 Sigma^2 x/(A + m)^2), and
// Boost's exact inverse Gaussian. They differ by 5e-11 there.
TEST(ResponseTimePattern, Wald3AsymptoticTermExactlyBeyondFivePointFive) {
  auto wald = MakeAs<Wald3RV>("Wald3(1,1,1)");
  ASSERT_NE(wald, nullptr);
  const auto asymptotic = [](L x) {
    const L m = x, s = std::sqrt(x);
    return Phi((m - 1) / s) + (s / ((1 + m) * std::sqrt(2 * Pi))) *
                                  std::exp(-(m - 1) * (m - 1) / (2 * x) - 0.94L * x / ((1 + m) * (1 + m)));
  };
  const L beyond = 0.0354L;  // t = 5.5030
  const L within = 0.0356L;  // t = 5.4887
  EXPECT_NEAR_REAL(wald->CDF(beyond), asymptotic(beyond), 1e-16);
  EXPECT_GT(std::fabs(wald->CDF(beyond) - WaldCdf(1, 1, 1, beyond)), 2e-11L);
  EXPECT_NEAR_REAL(wald->CDF(within), WaldCdf(1, 1, 1, within), 1e-16);
  EXPECT_GT(std::fabs(wald->CDF(within) - asymptotic(within)), 2e-11L);

  // With 2 A Mu/Sigma^2 = 20 > 15.125 every x takes the asymptotic term.
  auto steep = MakeAs<Wald3RV>("Wald3(5,1,2)");
  ASSERT_NE(steep, nullptr);
  for (L x = 0.15L; x < 0.8L; x += 0.05L) {
    const L m = 5 * x, s = std::sqrt(x);
    const L expected = Phi((m - 2) / s) + (s / ((2 + m) * std::sqrt(2 * Pi))) *
                                              std::exp(-(m - 2) * (m - 2) / (2 * x) - 0.94L * x / ((2 + m) * (2 + m)));
    EXPECT_NEAR_REAL(steep->CDF(x), expected, 1e-10) << static_cast<double>(x);
  }
}

// The bounds: closed where the families give them, the generic search's
// 1e-35 and 1 - 1e-6 points for Wald3 (to its value tolerance 0.001).
TEST(ResponseTimePattern, Supports) {
  CapturedConsole console;
  auto exg = Make("ExGaussian(400,40,0.01)");
  ASSERT_NE(exg, nullptr);
  EXPECT_EQ(exg->LowerBound, 400 - 800);
  EXPECT_NEAR_REAL(exg->UpperBound, 400 + 800 + 1400, 1e-12);
  // The distribution function rises from 0 at the lower bound to 1 at the
  // upper one.
  auto unit = Make("ExGaussian(0,1,1)");
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->CDF(-20.5L), 0);
  EXPECT_LT(unit->CDF(-20), 1e-80L);
  EXPECT_GT(unit->CDF(-20), 0);
  EXPECT_EQ(unit->CDF(34.5L), 1);
  EXPECT_GT(unit->CDF(34), 1 - 1e-6L);
  auto rat = Make("ExGaussRat(0,2,0.5)");
  ASSERT_NE(rat, nullptr);
  EXPECT_EQ(rat->LowerBound, -40);
  EXPECT_EQ(rat->UpperBound, 40 + 14);
  auto logit = Make("ExpoNo(0,1)");
  ASSERT_NE(logit, nullptr);
  EXPECT_NEAR_REAL(logit->LowerBound, 1 / (1 + std::exp(20.0L)), 1e-25);
  EXPECT_NEAR_REAL(logit->UpperBound, 1 / (1 + std::exp(-20.0L)), 1e-18);
  auto wald = Make("Wald3(1,1,1)");
  ASSERT_NE(wald, nullptr);
  EXPECT_NEAR_REAL(wald->LowerBound, bm::quantile(Wald(1, 1, 1), 1e-35L), 1e-3);
  EXPECT_NEAR_REAL(wald->UpperBound, bm::quantile(Wald(1, 1, 1), 1 - 1e-6L), 1e-3);
  // The distribution function reaches 1 only at the provisional bound
  // 14 (1/Rate1 + 1/Rate2), where the search settles.
  auto sum = Make("ExpSum(1,2)");
  ASSERT_NE(sum, nullptr);
  EXPECT_EQ(sum->LowerBound, 1e-6L);
  EXPECT_NEAR_REAL(sum->UpperBound, 21, 1e-7);
  auto sumT = MakeAs<ExpSumTRV>("ExpSumT(1,2,1)");
  ASSERT_NE(sumT, nullptr);
  EXPECT_NEAR_REAL(sumT->DerivStep, (7 + 1 - 1e-6L) * 1e-8L, 1e-22);
  EXPECT_EQ(console.Output(), "");
}

TEST(ResponseTimePattern, EqualRatesAreMovedApart) {
  auto sum = Make("ExpSum(1,1)");
  ASSERT_NE(sum, nullptr);
  EXPECT_EQ(sum->ithParm(1), 1 + 1e-6L);
  EXPECT_EQ(sum->ithParm(2), 1);
  EXPECT_NEAR_REAL(sum->Mean(), 2, 1e-6);
  auto sumT = Make("ExpSumT(1,1,0.5)");
  ASSERT_NE(sumT, nullptr);
  EXPECT_EQ(sumT->ithParm(1), 1 - 0.5e-6L);
  EXPECT_EQ(sumT->ithParm(2), 1 + 0.5e-6L);
  EXPECT_EQ(sumT->ithParm(3), 0.5L);
}

// Over the whole support of each family: densities finite and not negative,
// distribution functions in [0, 1] and not decreasing, and the density equal
// to the derivative of the distribution function (central differences), to
// 1e-5 of the peak density; where Wald3's asymptotic second term enters the
// two differently, also to 2e-4 of the density.
TEST(ResponseTimePattern, DensityAndDistributionFunctionAgreeOverTheSupport) {
  struct Case {
    const char* spec;
    L asymptotic;
  };
  const Case cases[] = {
      {"ExGaussian(0,1,1)", 0},
      {"ExGaussian(0,1,10)", 0},
      {"ExGaussian(400,40,0.01)", 0},
      {"ExGaussMn(0,1,2)", 0},
      {"ExGaussRat(0,2,0.5)", 0},
      {"ExpoNo(0.5,2)", 0},
      {"Wald3(1,1,1)", 2e-4L},
      {"Wald3(5,1,2)", 2e-4L},
      {"ExWald(1,1,1,0.25)", 2e-4L},
      {"ExWald(1,1,1,1)", 2e-4L},
      {"ExWald(1,1,1,0.45)", 2e-4L},
      {"ExWald(1,1,1,0.55)", 2e-4L},
      {"ExWaldMn(1,1,1,4)", 2e-4L},
      {"ExWaldMSM(400,50,100)", 2e-4L},
      {"ExWaldMSM(400,30,5)", 2e-4L},
      {"ExpSum(1,2)", 0},
      {"ExpSum(1,1)", 0},
      {"ExpSumT(1,2,1)", 0},
      {"ExpSumT(3,0.5,0.4)", 0},
  };
  CapturedConsole console;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    std::unique_ptr<GenericRV> rv = Make(c.spec);
    ASSERT_NE(rv, nullptr);
    const Real lo = rv->LowerBound;
    const Real hi = rv->UpperBound;
    Real previous = 0;
    Real peak = 0;
    for (int k = 0; k <= 400; ++k) peak = std::max(peak, rv->PDF(lo + (hi - lo) * k / 400));
    for (int k = 0; k <= 400; ++k) {
      const Real x = lo + (hi - lo) * k / 400;
      const Real f = rv->PDF(x);
      const Real cdf = rv->CDF(x);
      ASSERT_TRUE(std::isfinite(f) && f >= 0) << "PDF(" << static_cast<double>(x) << ") = " << static_cast<double>(f);
      ASSERT_TRUE(cdf >= 0 && cdf <= 1) << "CDF(" << static_cast<double>(x) << ") = " << static_cast<double>(cdf);
      EXPECT_GE(cdf, previous - 1e-15L) << static_cast<double>(x);
      previous = cdf;
      if (k > 0 && k < 400) {
        const Real h = (hi - lo) * 1e-7L;
        const Real slope = (rv->CDF(x + h) - rv->CDF(x - h)) / (2 * h);
        EXPECT_NEAR_REAL(f, slope,
                    1e-5L * peak + c.asymptotic * f)
            << static_cast<double>(x);
      }
    }
  }
  EXPECT_EQ(console.Output(), "");
}

// ---------------------------------------------------------------------------
// A fixed-seed sample of every family: its mean and variance, and the
// proportion at or below one point, against independent values.

struct Sampling {
  std::string spec;
  L mean, variance;
  L kurtosis;  // an upper bound, for the standard error of the variance
  L point, below;
};

std::vector<Sampling> Samplings() {
  // ExpoNo(0,1): by symmetry the mean is 1/2; E[T(Z)^2] by integration.
  const L expoNoSecond = Integrate(
      [](L z) { return std::exp(-z * z / 2) / std::sqrt(2 * Pi) / ((1 + std::exp(-z)) * (1 + std::exp(-z))); }, -20, 20,
      {-5, 0, 5});
  const L truncMean = 1 - std::exp(-1.0L) / (1 - std::exp(-1.0L));
  const L truncVar = 1 - std::exp(-1.0L) / ((1 - std::exp(-1.0L)) * (1 - std::exp(-1.0L)));
  return {
      {"ExGaussian(400,40,0.01)", 500, 11600, 9, 450, ExGaussianCdf(400, 40, 0.01L, 450)},
      {"ExGaussMn(400,40,100)", 500, 11600, 9, 450, ExGaussianCdf(400, 40, 0.01L, 450)},
      {"ExGaussRat(400,40,2.5)", 500, 11600, 9, 450, ExGaussianCdf(400, 40, 0.01L, 450)},
      {"ExpoNo(0,1)", 0.5L, expoNoSecond - 0.25L, 4, 0.5L, 0.5L},
      {"Wald3(1,1,1)", 1, 1, 18, 1, WaldCdf(1, 1, 1, 1)},
      {"ExWald(1,1,1,0.25)", 5, 17, 12, 4, ExWaldCdf(1, 1, 1, 0.25L, 4)},
      {"ExWaldMn(1,1,1,4)", 5, 17, 12, 4, ExWaldCdf(1, 1, 1, 0.25L, 4)},
      {"ExWaldMSM(400,50,100)", 500, 12500, 9, 450, ExWaldCdf(0.4L, 1, 160, 0.01L, 450)},
      {"ExpSum(1,2)", 1.5L, 1.25L, 9, 1, 1 - 2 * std::exp(-1.0L) + std::exp(-2.0L)},
      {"ExpSumT(1,2,1)", truncMean + 0.5L, truncVar + 0.25L, 9, 0.8L, ExpSumTCdf(1, 2, 1, 0.8L)},
  };
}

TEST(ResponseTimePattern, FixedSeedSamples) {
  constexpr int N = 20000;
  CapturedConsole console;
  for (const Sampling& s : Samplings()) {
    SCOPED_TRACE(s.spec);
    std::unique_ptr<GenericRV> rv = Make(s.spec);
    ASSERT_NE(rv, nullptr);
    TheMersenne().SeedMT(4357);
    L sum = 0, sumSq = 0;
    int below = 0;
    for (int i = 0; i < N; ++i) {
      const L x = rv->Random();
      sum += x;
      sumSq += x * x;
      if (x <= s.point) ++below;
    }
    const L mean = sum / N;
    const L variance = (sumSq - N * mean * mean) / (N - 1);
    // Five standard errors of each statistic.
    EXPECT_NEAR_REAL(mean, s.mean,
                5 * std::sqrt(s.variance / N));
    EXPECT_NEAR_REAL(variance, s.variance,
                5 * s.variance * std::sqrt((s.kurtosis - 1) / N));
    EXPECT_NEAR_REAL(static_cast<Real>(below) / N, s.below,
                5 * std::sqrt(s.below * (1 - s.below) / N));
  }
  EXPECT_EQ(console.Output(), "");
}

}  // namespace
