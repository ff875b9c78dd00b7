// One sweep over every registered family, with one example specification
// per family: its ClosedForm entries agree with the operations it replaces,
// CDF and InverseCDF undo each other, the density agrees with a numerical
// derivative of the distribution function, the closed-form moments agree
// with the generic integrals, and a fixed-seed sample has the family's mean
// and variance. A family registered without an example here fails the sweep,
// so that every new family is swept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FamilyTestSupport.hpp"
#include "TestSupport.hpp"
#include "distributions/core/Registry.hpp"
#include "random/RNG.hpp"

#include <unistd.h>

using namespace kestrum;
using kestrum::test::CapturedConsole;
using kestrum::test::Make;

namespace {

struct Example {
  std::string spec;
  Real roundTrip;  // |CDF(InverseCDF(p)) - p|, from the accuracy of the quantile used
  Real density;    // relative, density against the central difference of CDF
  Real moments;    // relative, closed-form moments against the generic integrals
  int draws;       // size of the fixed-seed sample
  // The generic integrals of the density do not reach the integration
  // precision (a density with a jump, or a generic density differenced from a
  // distribution function whose series stops on a relative test): they warn
  // with code 8, and their values are still compared.
  bool roughIntegrals = false;
  // The family has no moments (it refuses them with code 7): the moment and
  // sample checks do not apply.
  bool noMoments = false;
};

// List reads its values from a probability file: one written for the sweep
// and removed when the test program ends.
std::string SweepListSpec() {
  static const std::string path = [] {
    std::string name = "/tmp/kestrum-sweep-list-" + std::to_string(getpid()) + ".txt";
    std::ofstream(name) << "4\n-1 0.1\n0.5 0.2\n2 0.3\n3.25 0.4\n";
    return name;
  }();
  static const bool removedAtExit = std::atexit([] { std::remove(path.c_str()); }) == 0;
  (void)removedAtExit;
  return "List(" + path + ")";
}

// Tolerances follow the algorithms: the normal quantile's 4.5e-4 in z; the
// generic quantile's value tolerance (1e-8 for most families, 0.001 for those
// keeping the default); the incomplete beta's 1e-6 and the incomplete
// gamma's 1e-7, which a difference quotient with step h magnifies by 1/h;
// AS 190's 2e-4; and for the moments the mass beyond each family's bounds.
const std::map<std::string, Example>& Examples() {
  static const std::map<std::string, Example> examples = {
      {"Normal", {"Normal(10,2)", 2e-4L, 1e-5L, 1e-8L, 4000}},
      // Cut at 14/Rate, which the closed-form shape moments ignore.
      {"Exponential", {"Exponential(2)", 1e-12L, 1e-5L, 5e-3L, 4000}},
      {"Uniform", {"Uniform(2,5)", 1e-15L, 1e-5L, 1e-8L, 4000}},
      {"Gamma", {"Gamma(3,0.5)", 1e-7L, 1e-5L, 1e-6L, 4000}},
      {"Beta", {"Beta(2,3)", 3e-6L, 5e-3L, 1e-6L, 4000}},
      {"LogNormal", {"LogNormal(1,0.25)", 2e-4L, 1e-5L, 1e-3L, 4000}},
      {"Weibull", {"Weibull(2,1.5,1)", 1e-12L, 1e-5L, 1e-3L, 4000}},
      // The response-time families: their supports end 14 exponential means
      // beyond the other stage, Wald3's at its 1 - 1e-6 point; Wald3's
      // asymptotic second term enters the ex-Wald's density and distribution
      // function differently (up to 4e-4 of that term).
      // The exact higher central moments include the tail beyond 14
      // exponential means that the generic integrals cut (171 against
      // 170.99977 for the fourth).
      {"ExGaussian", {"ExGaussian(0,1,0.5)", 1e-8L, 1e-5L, 3e-6L, 4000}},
      {"ExGaussMn", {"ExGaussMn(0,1,2)", 1e-8L, 1e-5L, 3e-6L, 4000}},
      {"ExGaussRat", {"ExGaussRat(0,2,0.5)", 1e-8L, 1e-5L, 3e-6L, 4000}},
      {"ExpoNo", {"ExpoNo(0,1)", 1e-8L, 1e-5L, 1e-6L, 4000}},
      {"Wald3", {"Wald3(1,1,1)", 1e-3L, 1e-5L, 1e-3L, 4000}},
      {"ExWald", {"ExWald(1,1,1,0.25)", 1e-8L, 1e-5L, 1e-5L, 4000}},
      {"ExWaldMn", {"ExWaldMn(1,1,1,1)", 1e-8L, 1e-5L, 1e-5L, 4000}},
      {"ExWaldMSM", {"ExWaldMSM(400,50,100)", 1e-8L, 2e-4L, 1e-5L, 4000}},
      {"ExpSum", {"ExpSum(1,2)", 1e-8L, 1e-5L, 1e-5L, 4000}},
      {"ExpSumT", {"ExpSumT(1,2,1)", 1e-8L, 1e-5L, 1e-5L, 4000}},
      {"t", {"t(10)", 5e-4L, 5e-3L, 5e-2L, 4000}},
      {"F", {"F(5,20)", 3e-6L, 5e-3L, 1e-2L, 4000}},
      // Above 10 df the support is not cut at the tail quantiles.
      {"ChiSquare", {"ChiSquare(12)", 1e-6L, 5e-3L, 1e-6L, 4000}},
      {"Chi", {"Chi(3)", 1e-3L, 5e-3L, 1e-4L, 4000}},
      {"NoncentralF", {"NoncentralF(5,20,3)", 1e-3L, 2e-2L, 1e-2L, 400, true}},
      {"StudRng", {"StudRng(10,3)", 1e-3L, 2e-2L, 1e-2L, 400}},
      {"rPearson", {"rPearson(10)", 1e-3L, 5e-3L, 1e-4L, 4000}},
      // The approximation's density jumps where the distribution function
      // leaves 0.
      {"Lilliefors", {"Lilliefors(20)", 1e-6L, 1e-3L, 1e-3L, 2000, true}},
      {"Geary", {"Geary(25)", 2e-4L, 1e-3L, 1e-3L, 4000}},
      {"Cauchy", {"Cauchy(1,2)", 1e-15L, 1e-5L, 0, 0, false, true}},
      // Cut at the 1e-6 quantiles, which the closed-form kurtosis ignores.
      {"Logistic", {"Logistic(1,2)", 1e-15L, 1e-5L, 5e-3L, 4000}},
      // The density has a cusp at Location.
      {"LaPlace", {"LaPlace(-1,0.5)", 1e-15L, 1e-3L, 1e-3L, 4000}},
      {"ExtremeVal", {"ExtremeVal(3,2)", 1e-15L, 1e-5L, 5e-3L, 4000}},
      // Its generic integrals stop at the practical bound, which leaves 2.3% of
      // the fourth central moment (a tail of power -9) out; the closed forms
      // include it.
      {"Pareto1", {"Pareto1(2,12)", 1e-7L, 1e-5L, 3e-2L, 4000}},
      // Skewness and kurtosis are given to six places.
      {"Rayleigh", {"Rayleigh(2)", 1e-15L, 1e-5L, 1e-3L, 4000}},
      // The density has a kink at the peak.
      {"Triangular", {"Triangular(1,5)", 1e-15L, 1e-3L, 1e-6L, 4000}},
      {"TriangularG", {"TriangularG(0,0.3,1)", 2e-3L, 1e-3L, 1e-6L, 4000}},
      {"HyperTan", {"HyperTan(2)", 1e-15L, 1e-5L, 5e-4L, 4000}},
      // The mean pi / (2 Scale) is that of the uncut distribution; the cut at
      // the 1 - 1e-6 quantile takes about 2 / UpperBound from it. Over the
      // thousand scale units of its support the trapezoid rule falls short of
      // the integration precision.
      {"NakaRushton", {"NakaRushton(1)", 1e-15L, 1e-5L, 2e-3L, 4000, true, true}},
      {"GenErr", {"GenErr(1,2,1.5)", 1e-6L, 5e-3L, 1e-6L, 4000}},
      {"Cosine", {"Cosine", 1e-3L, 1e-5L, 1e-6L, 4000}},
      {"Quick", {"Quick(2,3)", 1e-15L, 1e-5L, 1e-6L, 4000}},
      // The density jumps at the ends of the two pieces.
      {"UniGap", {"UniGap(2)", 1e-15L, 1e-5L, 1e-4L, 4000, true}},
      {"RNGamma", {"RNGamma(2.5,2)", 1e-7L, 5e-3L, 1e-6L, 4000}},
      // Discrete: the quantile is the first value whose cumulated probability
      // reaches p and the density the jump of the distribution function, both
      // exact; Poisson's enumeration stops at its 0.999 bound, whose tail the
      // generic moments miss; Binomial's support holds all but 1e-6, whose
      // fourth powers still count 1e-4 in the kurtosis.
      {"UniformInt", {"UniformInt(1,6)", 1e-18L, 1e-15L, 1e-15L, 4000}},
      {"List", {SweepListSpec(), 1e-18L, 1e-15L, 1e-15L, 4000}},
      {"Geometric", {"Geometric(0.3)", 1e-18L, 1e-15L, 1e-15L, 4000}},
      {"Constant", {"Constant(2.5)", 0, 0, 0, 4000}},
      {"Poisson", {"Poisson(5)", 1e-18L, 1e-15L, 1e-2L, 4000}},
      {"Binomial", {"Binomial(20,0.3)", 1e-18L, 1e-14L, 1e-3L, 4000}},
      {"Quantal", {"Quantal(3)", 1e-8L, 1e-5L, 0, 2000}},
  };
  return examples;
}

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
  return (family == "LogNormal" && f == Fn::Kurtosis) || (family == "ChiSquare" && f == Fn::MGF) ||
         (family == "Cauchy" && f == Fn::MGF) || (family == "ExtremeVal" && f == Fn::Mean) ||
         (family == "GenErr" && (f == Fn::Variance || f == Fn::Kurtosis)) ||
         (family == "List" && f == Fn::RawMoment) || (exWald && f == Fn::Random);
}

// Console text without its expected lines: NoncentralF's note on its upper
// bound, and for rough integrals their non-convergence warnings.
std::string Unexpected(std::string text, bool roughIntegrals) {
  const std::string note = "   Warning:  CDF of NoncentralF asymptoted below NearlyOne.\n";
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
      auto found = Examples().find(name);
      if (found == Examples().end()) {
        ADD_FAILURE() << "no sweep example for the registered family " << name;
        continue;
      }
      CapturedConsole console;
      std::unique_ptr<GenericRV> rv = Make(found->second.spec);
      if (!rv) continue;
      SCOPED_TRACE(found->second.spec);
      LastWarningCode = 0;
      check(name, found->second, *rv);
      EXPECT_EQ(Unexpected(console.Output(), found->second.roughIntegrals), "");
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
      EXPECT_NEAR(D(rv.CDF(x)), D(p), D(e.roundTrip)) << "p " << D(p);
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
        EXPECT_NEAR(D(rv.PDF(x)), D(jump), D(e.density * jump)) << "at x " << D(x);
        continue;
      }
      const Real slope = (rv.CDF(x + h) - rv.CDF(x - h)) / (2 * h);
      const Real f = rv.PDF(x);
      EXPECT_NEAR(D(f), D(slope), D(e.density * slope)) << "at x " << D(x);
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
      EXPECT_NEAR(D(closed), D(generic), D(e.moments * std::fabs(generic)) + 1e-12) << what;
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
      EXPECT_NEAR(D(cube * cube * cube), D(m3), D(e.moments * std::sqrt(variance) * variance) + 1e-12)
          << "SkewCubeRoot";
    }
    if (rv.HasClosedForm(Fn::Skewness)) {
      EXPECT_NEAR(D(rv.Skewness()), D(m3 / (variance * std::sqrt(variance))), D(e.moments) + 1e-12) << "Skewness";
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
    EXPECT_NEAR(D(sampleMean), D(mean), 5 * std::sqrt(D(variance) / n)) << "mean";
    EXPECT_NEAR(D(sampleVariance), D(variance), 5 * std::sqrt(D(m4 - m2 * m2) / n)) << "variance";
    EXPECT_EQ(LastWarningCode, 0);
  });
}

}  // namespace
