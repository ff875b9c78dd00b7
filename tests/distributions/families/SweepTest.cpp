// One sweep over every registered family, with one example specification
// per family: its ClosedForm entries agree with the operations it replaces,
// CDF and InverseCDF undo each other, the density agrees with a numerical
// derivative of the distribution function, the closed-form moments agree
// with the generic integrals, and a fixed-seed sample has the family's mean
// and variance. The examples and tolerances come from the shared
// specification list; a family registered without an entry there fails the
// sweep, so that every new family is swept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FamilyTestSupport.hpp"
#include "NearReal.hpp"
#include "SpecificationList.hpp"
#include "TestSupport.hpp"
#include "distributions/core/Registry.hpp"
#include "random/RNG.hpp"

using namespace kestrum;
using kestrum::test::CapturedConsole;
using kestrum::test::Make;

namespace {

// The example and the tolerances of each family come from the shared
// specification list.
using kestrum::test::FindSpecification;
using Example = kestrum::test::Sweep;

// ---------------------------------------------------------------------------
// Which slots a family replaces: the address its table holds for an
// operation, against the base object's (a GNU extension that binds a member
// pointer to an object).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
#pragma GCC diagnostic ignored "-Wpedantic"
template <class Member>
const void* SlotAddress(GenericRV& rv, Member member) {
  return (const void*)(rv.*member);
}
#pragma GCC diagnostic pop

using SlotOf = std::function<const void*(GenericRV&)>;
const std::vector<std::pair<Fn, SlotOf>>& Slots() {
  static const std::vector<std::pair<Fn, SlotOf>> slots = {
      {Fn::PDF, [](GenericRV& r) { return SlotAddress(r, &GenericRV::PDF); }},
      {Fn::CDF, [](GenericRV& r) { return SlotAddress(r, &GenericRV::CDF); }},
      {Fn::InverseCDF, [](GenericRV& r) { return SlotAddress(r, &GenericRV::InverseCDF); }},
      {Fn::Mean, [](GenericRV& r) { return SlotAddress(r, &GenericRV::Mean); }},
      {Fn::Variance, [](GenericRV& r) { return SlotAddress(r, &GenericRV::Variance); }},
      {Fn::SD, [](GenericRV& r) { return SlotAddress(r, &GenericRV::SD); }},
      {Fn::CV, [](GenericRV& r) { return SlotAddress(r, &GenericRV::CV); }},
      {Fn::RawMoment, [](GenericRV& r) { return SlotAddress(r, &GenericRV::RawMoment); }},
      {Fn::CenMoment, [](GenericRV& r) { return SlotAddress(r, &GenericRV::CenMoment); }},
      {Fn::SkewCubeRoot, [](GenericRV& r) { return SlotAddress(r, &GenericRV::SkewCubeRoot); }},
      {Fn::Skewness, [](GenericRV& r) { return SlotAddress(r, &GenericRV::Skewness); }},
      {Fn::Kurtosis, [](GenericRV& r) { return SlotAddress(r, &GenericRV::Kurtosis); }},
      {Fn::Random, [](GenericRV& r) { return SlotAddress(r, &GenericRV::Random); }},
      {Fn::Hazard, [](GenericRV& r) { return SlotAddress(r, &GenericRV::Hazard); }},
      {Fn::MGF, [](GenericRV& r) { return SlotAddress(r, &GenericRV::MGF); }},
      {Fn::Median, [](GenericRV& r) { return SlotAddress(r, &GenericRV::Median); }},
      {Fn::CDFIntegral, [](GenericRV& r) { return SlotAddress(r, &GenericRV::CDFIntegral); }},
      {Fn::ConditionalRawMoment, [](GenericRV& r) { return SlotAddress(r, &GenericRV::ConditionalRawMoment); }},
      {Fn::LnLikelihood, [](GenericRV& r) { return SlotAddress(r, &GenericRV::LnLikelihood); }},
      {Fn::BinsChiSquare, [](GenericRV& r) { return SlotAddress(r, &GenericRV::BinsChiSquare); }},
      {Fn::LowerBound, [](GenericRV& r) { return SlotAddress(r, &GenericRV::GetLowerBound); }},
      {Fn::UpperBound, [](GenericRV& r) { return SlotAddress(r, &GenericRV::GetUpperBound); }},
      {Fn::SemiIQR, [](GenericRV& r) { return SlotAddress(r, &GenericRV::SemiIQR); }},
      {Fn::MeanMedianSkew, [](GenericRV& r) { return SlotAddress(r, &GenericRV::MeanMedianSkew); }},
      {Fn::PctileSkew, [](GenericRV& r) { return SlotAddress(r, &GenericRV::PctileSkew); }},
      {Fn::ProbInterval, [](GenericRV& r) { return SlotAddress(r, &GenericRV::ProbInterval); }},
      {Fn::YNLnLikelihood, [](GenericRV& r) { return SlotAddress(r, &GenericRV::YNLnLikelihood); }},
  };
  return slots;
}

// Replacements that deliberately differ from the entries: the family
// computes the function itself but lets the generic routes choose theirs
// without it.
bool DeliberateMismatch(const std::string& family, Fn f) {
  // The ex-Wald families draw their own values but leave Random out of
  // their table.
  const bool exWald = family == "ExWald" || family == "ExWaldMn" || family == "ExWaldMSM";
  // So do the bin families (an approximation draws from its basis).
  const bool bins = family.find("Histogram") != std::string::npos || family.find("Polygon") != std::string::npos ||
                    family.find("BinCen") != std::string::npos;
  return (family == "LogNormal" && f == Fn::Kurtosis) || (family == "ChiSquare" && f == Fn::MGF) ||
         (family == "Cauchy" && f == Fn::MGF) || (family == "ExtremeVal" && f == Fn::Mean) ||
         (family == "GenErr" && (f == Fn::Variance || f == Fn::Kurtosis)) ||
         (family == "List" && f == Fn::RawMoment) || (exWald && f == Fn::Random) || (bins && f == Fn::Random) ||
         // A continuous mixture's quantile is the generic search; only the
         // others bisect on the mixture's own distribution function.
         (family == "Mixture" && f == Fn::InverseCDF);
}

// Console text without its expected lines: the family's note from the list
// (NoncentralF's on its upper bound), and for rough integrals their
// non-convergence warnings.
std::string Unexpected(std::string text, const std::string& note, bool roughIntegrals) {
  if (!note.empty())
    for (std::size_t at; (at = text.find(note)) != std::string::npos;) text.erase(at, note.size());
  if (!roughIntegrals) return text;
  std::string kept;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    const std::string line = text.substr(start, end - start);
    const bool integral = line.rfind("   Warning:  CIntegral", 0) == 0 && line.find(") did not converge.") != std::string::npos;
    if (!integral) kept += line;
    start = end;
  }
  return kept;
}

// The warning code after a check: none, or the integrals' code 8 when they
// are rough.
bool QuietEnough(const Example& e) { return LastWarningCode == 0 || (e.roughIntegrals && LastWarningCode == 8); }

double D(Real x) { return static_cast<double>(x); }

// A point below x and above any smaller value of a discrete distribution
// (their values lie at least 0.01 apart).
Real JustBelow(Real x) { return x - 1e-6L * std::max<Real>(1, std::fabs(x)); }

class Sweep : public testing::Test {
 protected:
  // Every registered family with its example, made through the registry.
  template <class Check>
  void ForEachFamily(Check check) {
    for (int i = 1; i <= FamilyRegistry.Count(); ++i) {
      const std::string name = FamilyRegistry.Entry(i).Name;
      const kestrum::test::Specification* found = FindSpecification(name);
      if (found == nullptr || found->examples.empty()) {
        ADD_FAILURE() << "no sweep example for the registered family " << name;
        continue;
      }
      const std::string& spec = found->examples.front().text;
      CapturedConsole console;
      std::unique_ptr<GenericRV> rv = Make(spec);
      if (!rv) continue;
      SCOPED_TRACE(spec);
      LastWarningCode = 0;
      check(name, found->sweep, *rv);
      EXPECT_EQ(Unexpected(console.Output(), found->note, found->sweep.roughIntegrals), "");
    }
  }
};

TEST_F(Sweep, ClosedFormEntriesAgreeWithTheReplacedOperations) {
  GenericRV base;
  ForEachFamily([&](const std::string& name, const Example&, GenericRV& rv) {
    for (const auto& [f, slot] : Slots()) {
      const bool replaced = slot(rv) != slot(base);
      const bool entry = rv.HasClosedForm(f);
      if (DeliberateMismatch(name, f)) {
        EXPECT_NE(replaced, entry) << name << " function " << static_cast<int>(f) << " is no longer a deliberate mismatch";
      } else {
        EXPECT_EQ(replaced, entry) << name << " function " << static_cast<int>(f) << ": replaced " << replaced
                                   << ", ClosedForm " << entry;
      }
    }
    // The base's own entries for the power integrals stay set.
    EXPECT_TRUE(rv.HasClosedForm(Fn::IntegralXToNxPDF));
    EXPECT_TRUE(rv.HasClosedForm(Fn::IntegralX_muToNxPDF));
  });
}

TEST_F(Sweep, DistributionFunctionAndQuantileUndoEachOther) {
  ForEachFamily([](const std::string&, const Example& e, GenericRV& rv) {
    for (Real p : {0.05L, 0.25L, 0.5L, 0.75L, 0.95L}) {
      const Real x = rv.InverseCDF(p);
      EXPECT_GE(x, rv.LowerBound) << "p " << D(p);
      EXPECT_LE(x, rv.UpperBound) << "p " << D(p);
      if (rv.Kind == RVKind::Discrete) {
        // A step function: x is the first value at which it reaches p.
        EXPECT_TRUE(rv.LegalValue(x)) << "p " << D(p);
        EXPECT_GE(rv.CDF(x), p - e.roundTrip) << "p " << D(p);
        EXPECT_LT(rv.CDF(JustBelow(x)), p + e.roundTrip) << "p " << D(p);
        continue;
      }
      EXPECT_NEAR_REAL(rv.CDF(x), p, e.roundTrip) << "p " << D(p);
    }
    EXPECT_EQ(LastWarningCode, 0);
  });
}

TEST_F(Sweep, DensityIsTheDerivativeOfTheDistributionFunction) {
  ForEachFamily([](const std::string&, const Example& e, GenericRV& rv) {
    const Real q25 = rv.InverseCDF(0.25L);
    const Real q75 = rv.InverseCDF(0.75L);
    const Real h = 1e-3L * (q75 - q25);
    for (Real p : {0.1L, 0.3L, 0.5L, 0.7L, 0.9L}) {
      const Real x = rv.InverseCDF(p);
      if (rv.Kind == RVKind::Discrete) {
        // The probability of a value is the jump of the distribution function there.
        const Real jump = rv.CDF(x) - rv.CDF(JustBelow(x));
        EXPECT_NEAR_REAL(rv.PDF(x), jump, e.density * jump) << "at x " << D(x);
        continue;
      }
      const Real slope = (rv.CDF(x + h) - rv.CDF(x - h)) / (2 * h);
      const Real f = rv.PDF(x);
      EXPECT_NEAR_REAL(f, slope, e.density * slope) << "at x " << D(x);
    }
    EXPECT_EQ(LastWarningCode, 0);
  });
}

TEST_F(Sweep, ClosedFormMomentsAgreeWithTheGenericIntegrals) {
  ForEachFamily([](const std::string&, const Example& e, GenericRV& rv) {
    if (e.noMoments) return;
    const Real lo = rv.LowerBound;
    const Real hi = rv.UpperBound;
    auto near = [&](Real closed, Real generic, const char* what) {
      EXPECT_NEAR_REAL(closed, generic, (e.moments * std::fabs(generic)) + 1e-12) << what;
    };
    const bool anyClosed = rv.HasClosedForm(Fn::Mean) || rv.HasClosedForm(Fn::Variance) ||
                           rv.HasClosedForm(Fn::RawMoment) || rv.HasClosedForm(Fn::CenMoment) ||
                           rv.HasClosedForm(Fn::SkewCubeRoot) || rv.HasClosedForm(Fn::Skewness) ||
                           rv.HasClosedForm(Fn::Kurtosis);
    if (!anyClosed) return;
    // The generic integrals of the density (its own or the generic one).
    const Real mean = rv.IntegralXToNxPDF(lo, hi, 1) / rv.IntegralXToNxPDF(lo, hi, 0);
    const Real variance = rv.IntegralX_muToNxPDF(lo, hi, mean, 2);
    if (rv.HasClosedForm(Fn::Mean)) near(rv.Mean(), mean, "Mean");
    if (rv.HasClosedForm(Fn::Variance)) near(rv.Variance(), variance, "Variance");
    if (rv.HasClosedForm(Fn::RawMoment))
      for (int16_t k = 2; k <= 3; ++k) near(rv.RawMoment(k), rv.IntegralXToNxPDF(lo, hi, k), "RawMoment");
    if (rv.HasClosedForm(Fn::CenMoment)) near(rv.CenMoment(4), rv.IntegralX_muToNxPDF(lo, hi, mean, 4), "CenMoment");
    const bool shape = rv.HasClosedForm(Fn::SkewCubeRoot) || rv.HasClosedForm(Fn::Skewness);
    const Real m3 = shape ? rv.IntegralX_muToNxPDF(lo, hi, mean, 3) : 0;
    if (rv.HasClosedForm(Fn::SkewCubeRoot)) {
      const Real cube = rv.SkewCubeRoot();
      EXPECT_NEAR_REAL(cube * cube * cube, m3, (e.moments * std::sqrt(variance) * variance) + 1e-12)
          << "SkewCubeRoot";
    }
    if (rv.HasClosedForm(Fn::Skewness)) {
      EXPECT_NEAR_REAL(rv.Skewness(), m3 / (variance * std::sqrt(variance)), e.moments + 1e-12) << "Skewness";
    }
    if (rv.HasClosedForm(Fn::Kurtosis))
      near(rv.Kurtosis(), rv.IntegralX_muToNxPDF(lo, hi, mean, 4) / (variance * variance), "Kurtosis");
    EXPECT_TRUE(QuietEnough(e)) << "warning code " << LastWarningCode;
  });
}

TEST_F(Sweep, FixedSeedSampleHasTheFamilysMeanAndVariance) {
  ForEachFamily([](const std::string&, const Example& e, GenericRV& rv) {
    if (e.noMoments) return;
    const Real mean = rv.Mean();
    const Real variance = rv.Variance();
    ASSERT_TRUE(QuietEnough(e)) << "warning code " << LastWarningCode;
    LastWarningCode = 0;
    TheMersenne().SeedMT(20240611);
    std::vector<Real> x(static_cast<std::size_t>(e.draws));
    Real sum = 0;
    for (Real& v : x) {
      v = rv.Random();
      sum += v;
    }
    const int n = e.draws;
    const Real sampleMean = sum / n;
    Real m2 = 0;
    Real m4 = 0;
    for (Real v : x) {
      const Real d2 = (v - sampleMean) * (v - sampleMean);
      m2 += d2;
      m4 += d2 * d2;
    }
    const Real sampleVariance = m2 / (n - 1);
    m2 /= n;
    m4 /= n;
    // Within five standard errors of each; the error of the variance is
    // estimated from the sample's own fourth moment.
    EXPECT_NEAR_REAL(sampleMean, mean, 5 * std::sqrt(variance / n)) << "mean";
    EXPECT_NEAR_REAL(sampleVariance, variance, 5 * std::sqrt((m4 - m2 * m2) / n)) << "variance";
    EXPECT_EQ(LastWarningCode, 0);
  });
}

}  // namespace
