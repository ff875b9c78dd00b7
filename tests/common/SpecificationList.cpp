// The entries of the shared specification list, in registration order. The
// format is described in SpecificationList.hpp. Expected texts are the
// system's fixed messages; parameter values and descriptions are written out
// by hand from the texts; the tolerances follow the algorithms each family
// uses: the normal quantile's 4.5e-4 in z; the generic quantile's value
// tolerance (1e-8 for most families, 0.001 for those keeping the default);
// the incomplete beta's 1e-6 and the incomplete gamma's 1e-7, which a
// difference quotient with step h magnifies by 1/h; AS 190's 2e-4; and for
// the moments the mass beyond each family's bounds.
#include "SpecificationList.hpp"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace kestrum::test {

void PrintTo(const Specification& s, std::ostream* os) {
  *os << (s.examples.empty() ? s.family : s.examples.front().text);
}

void PrintTo(const Fit& f, std::ostream* os) { *os << f.truth; }

std::string WarningText(const std::string& text) { return "   Warning:  " + text + "\n"; }

std::string RefusedText(const std::string& family) {
  return WarningText("Unrecognized or improperly specified distribution family: " + family);
}

std::string IdentifierOf(const std::string& text) {
  std::string id;
  bool gap = false;
  for (const char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      if (gap && !id.empty()) id += '_';
      id += c;
      gap = false;
    } else {
      gap = true;
    }
  }
  return id.empty() ? "empty" : id;
}

std::string ListSpecification() {
  static const std::string path = [] {
    std::string name = "/tmp/kestrum-speclist-" + std::to_string(getpid()) + ".txt";
    std::ofstream(name) << "4\n-1 0.1\n0.5 0.2\n2 0.3\n3.25 0.4\n";
    return name;
  }();
  static const bool removedAtExit = std::atexit([] { std::remove(path.c_str()); }) == 0;
  (void)removedAtExit;
  return "List(" + path + ")";
}

std::string TestFile(const std::string& contents) {
  static std::vector<std::pair<std::string, std::string>> files;
  static const bool removedAtExit = std::atexit([] {
    for (const auto& f : files) std::remove(f.second.c_str());
  }) == 0;
  (void)removedAtExit;
  for (const auto& f : files)
    if (f.first == contents) return f.second;
  const std::string name =
      "/tmp/kestrum-speclist-" + std::to_string(getpid()) + "-" + std::to_string(files.size() + 1) + ".bins";
  std::ofstream(name) << contents;
  files.emplace_back(contents, name);
  return name;
}

namespace {

std::string W(const std::string& text) { return WarningText(text); }

// A factory's refusals: a wrong count, and an argument it checks itself.
FactoryRefusal Count(const std::string& text, const std::string& message) { return {text, W(message)}; }
FactoryRefusal ValueRefused(const std::string& text, const std::string& family, const std::string& message) {
  return {text, W(message) + RefusedText(family)};
}

std::vector<Specification> Build() {
  const std::string binsFile = TestFile("1 3 4\n0.2\n1.5\n3\n3.5\n2\n");
  const std::string basisFile = TestFile("Uniform(0,2)\n0 2 4\n0.5\n1\n1\n1\n1\n");
  const std::string oneBin = TestFile("0 4 1\n0\n1\n");
  const std::string oneBinRefusal =
      W("Bins file " + oneBin + " line 1 needs a lower bound below a finite upper bound and 2 to 2020 bins; it has 0 4 1.");
  const std::string wald3 = W("Trying to initialize Wald3 distrib. with negative/zero parameter.");
  return {
      // ---- the core families
      {.family = "Normal", .count = 2, .parmNames = "Mu,Sigma", .codes = "RR", .letters = "RR",
       .examples = {{"Normal(10,2)", {10, 2}, "Normal(10,2)", {}},
                    {"Normal(100,15)", {100, 15}, "Normal(100,15)", {}},
                    {"Normal(-0.5,0.00012)", {-0.5L, 0.00012L}, "Normal(-0.5,0.00012)", {}}},
       .refusals = {{"Normal(0,-1)", W("Trying to initialize Normal distrib. with negative/zero standard deviation.")},
                    {"Normal(0,0)", W("Trying to initialize Normal distrib. with negative/zero standard deviation.")}},
       .factoryRefusals = {Count("Normal(1)", "Normal distribution requires 2 parameters.")},
       .sweep = {2e-4L, 1e-5L, 1e-8L, 4000},
       .fit = {"Normal(10,2)", "Normal(9,3)", "RR", 2000, 2, 3000, "LMPC", 0.1L}},
      // Cut at 14/Rate, which the closed-form shape moments ignore.
      {.family = "Exponential", .count = 1, .parmNames = "Rate", .codes = "R", .letters = "R",
       .examples = {{"Exponential(2)", {2}, "Exponential(2)", {}},
                    {"Exponential(2.5)", {2.5L}, "Exponential(2.5)", {}}},
       .refusals = {{"Exponential(0)", W("Trying to initialize Exponential distrib. with negative rate.")}},
       .factoryRefusals = {Count("Exponential(1,2)", "Exponential distribution requires 1 parameter.")},
       .sweep = {1e-12L, 1e-5L, 5e-3L, 4000},
       .fit = {"Exponential(0.5)", "Exponential(1)", "R", 2000, 2, 3000, "LMPC", 0.1L}},
      {.family = "Uniform", .count = 2, .parmNames = "Min,Max", .codes = "RR", .letters = "RR",
       .examples = {{"Uniform(2,5)", {2, 5}, "Uniform(2,5)", {}},
                    {"Uniform(0,4)", {0, 4}, "Uniform(0,4)", {}},
                    {"Uniform(1,4)", {1, 4}, "Uniform(1,4)", {}}},
       .refusals = {{"Uniform(2,1)", W("Trying to initialize Uniform distrib. with Min(2) >= Max(1)")},
                    {"Uniform(0.5,0.5)", W("Trying to initialize Uniform distrib. with Min(0.5) >= Max(0.5)")}},
       .factoryRefusals = {Count("Uniform(1,2,3)", "Uniform distribution requires 2 parameters.")},
       .sweep = {1e-15L, 1e-5L, 1e-8L, 4000},
       .fit = {"Uniform(2,5)", "Uniform(1,6)", "RR", 2000, 2, 3000, "LMPC", 0.1L}},
      // The stage count is rounded by the factory. The fit starts it at the
      // truth (from a typical start the search's steps are undone by the
      // rounding) and checks the rate.
      {.family = "Gamma", .count = 2, .parmNames = "NExponentials,Rate", .codes = "IR", .letters = "IR",
       .examples = {{"Gamma(3,0.5)", {3, 0.5L}, "Gamma(3,0.5)", {}},
                    {"Gamma(2.6,1)", {3, 1}, "Gamma(3,1)", {}},
                    {"Gamma(2.6,0.5)", {3, 0.5L}, "Gamma(3,0.5)", {}}},
       .refusals = {{"Gamma(0,1)", W("Tried to initialize Gamma distrib. with N < 1")},
                    {"Gamma(0.4,1)", W("Tried to initialize Gamma distrib. with N < 1")},
                    {"Gamma(2,0)", W("Tried to initialize Gamma distrib. with Rate <= 0")}},
       .factoryRefusals = {Count("Gamma(2)", "Gamma distribution requires 2 parameters.")},
       .sweep = {1e-7L, 1e-5L, 1e-6L, 4000},
       .fit = {"Gamma(3,0.5)", "Gamma(3,1)", "IR", 2000, 2, 3000, "LMPC", 0.15L}},
      // Beta's refusal adds a console line with the values.
      {.family = "Beta", .count = 2, .parmNames = "A,B", .codes = "RR", .letters = "RR",
       .examples = {{"Beta(2,3)", {2, 3}, "Beta(2,3)", {}}},
       .refusals = {{"Beta(0,1)", W("Tried to initialize Beta distrib. with A or B <= 0") + "Requested values were 0 and 1\n"},
                    {"Beta(2,-0.25)",
                     W("Tried to initialize Beta distrib. with A or B <= 0") + "Requested values were 2 and -0.25\n"}},
       .factoryRefusals = {Count("Beta(2)", "Beta distribution requires 2 parameters.")},
       .sweep = {3e-6L, 5e-3L, 1e-6L, 4000},
       .fit = {"Beta(2,5)", "Beta(1,1)", "RR", 2000, 2, 3000, "LMPC", 0.15L}},
      {.family = "LogNormal", .count = 2, .parmNames = "Mu,Sigma", .codes = "RR", .letters = "RR",
       .examples = {{"LogNormal(1,0.25)", {1, 0.25L}, "LogNormal(1,0.25)", {}},
                    {"LogNormal(0,1)", {0, 1}, "LogNormal(0,1)", {}},
                    {"LogNormal(1,0.5)", {1, 0.5L}, "LogNormal(1,0.5)", {}}},
       .refusals = {{"LogNormal(0,0)", W("Tried to initialize LogNormal distrib. with Sigma <= 0")}},
       .factoryRefusals = {Count("LogNormal(1)", "LogNormal distribution requires 2 parameters.")},
       .sweep = {2e-4L, 1e-5L, 1e-3L, 4000},
       .fit = {"LogNormal(1,0.5)", "LogNormal(0,1)", "RR", 2000, 2, 3000, "LMPC", 0.15L}},
      // The power is held in [0.002, 500]; the description writes four digits.
      {.family = "Weibull", .count = 3, .parmNames = "Scale,Power,Origin", .codes = "RRR", .letters = "RRR",
       .examples = {{"Weibull(2,1.5,1)", {2, 1.5L, 1}, "Weibull(2,1.5,1)", {}},
                    {"Weibull(1,1000,0)", {1, 500, 0}, "Weibull(1,500,0)", {}},
                    {"Weibull(1,0.0001,0)", {1, 0.002L, 0}, "Weibull(1,0.002,0)", {}},
                    {"Weibull(12.3456,2,-1)", {12.3456L, 2, -1}, "Weibull(12.35,2,-1)", {}},
                    {"Weibull(2,1000,-1)", {2, 500, -1}, "Weibull(2,500,-1)", {}}},
       .refusals = {{"Weibull(0,1,0)", W("Tried to initialize Weibull with Scale &/or Power <= 0.")},
                    {"Weibull(1,-2,0)", W("Tried to initialize Weibull with Scale &/or Power <= 0.")}},
       .factoryRefusals = {Count("Weibull(1,2)", "Weibull distribution requires 3 parameters.")},
       .sweep = {1e-12L, 1e-5L, 1e-3L, 4000},
       .fit = {"Weibull(2,2.5,1)", "Weibull(1,1.5,0.5)", "RRR", 2000, 3, 3000, "LMPC", 0.3L}},

      // ---- the response-time families. Their supports end 14 exponential
      // means beyond the other stage, Wald3's at its 1 - 1e-6 point; Wald3's
      // asymptotic second term enters the ex-Wald's density and distribution
      // function differently (up to 4e-4 of that term). The exact higher
      // central moments of the ex-Gaussians include the tail beyond 14
      // exponential means that the generic integrals cut (171 against
      // 170.99977 for the fourth). In the fits the third
      // moment has a large sampling error: the moment estimates wander
      // furthest.
      {.family = "ExGaussian", .count = 3, .parmNames = "Mu,Sigma,Rate", .codes = "RR", .letters = "RRR",
       .examples = {{"ExGaussian(0,1,0.5)", {0, 1, 0.5L}, "ExGaussian(0,1,0.5)", {}},
                    {"ExGaussian(400,40,0.01)", {400, 40, 0.01L}, "ExGaussian(400,40,0.01)", {350, 30, 0.02L}}},
       .refusals = {{"ExGaussian(0,0,1)", W("Trying to initialize ExGaussian distrib. with too-small standard deviation.")},
                    {"ExGaussian(0,-1,-1)", W("Trying to initialize ExGaussian distrib. with too-small standard deviation.")},
                    {"ExGaussian(0,1,0)", W("Trying to initialize ExGaussian distrib. with too-small rate.")}},
       .factoryRefusals = {Count("ExGaussian(1,2)", "ExGaussian distribution requires 3 parameters.")},
       .sweep = {1e-8L, 1e-5L, 3e-6L, 4000},
       .fit = {"ExGaussian(400,40,0.01)", "ExGaussian(350,60,0.02)", "RRR", 2000, 3, 3000, "LMPC", 0.3L}},
      // Sigma = 0 passes the family's own check and meets the ex-Gaussian's.
      {.family = "ExGaussMn", .count = 3, .parmNames = "Mu,Sigma,OneOverRate", .codes = "RR", .letters = "RRR",
       .examples = {{"ExGaussMn(0,1,2)", {0, 1, 2}, "ExGaussMn(0,1,2)", {}},
                    {"ExGaussMn(400,40,100)", {400, 40, 100}, "ExGaussMn(400,40,100)", {350, 30, 50}}},
       .refusals = {{"ExGaussMn(0,-1,0)", W("Trying to initialize ExGaussMn distrib. with negative standard deviation.")},
                    {"ExGaussMn(0,1,0)", W("Trying to initialize ExGaussMn distrib. with zero or negative ExpMean.")},
                    {"ExGaussMn(0,0,2)", W("Trying to initialize ExGaussian distrib. with too-small standard deviation.")}},
       .factoryRefusals = {Count("ExGaussMn(1,2,3,4)", "ExGaussMn distribution requires 3 parameters.")},
       .sweep = {1e-8L, 1e-5L, 3e-6L, 4000},
       .fit = {"ExGaussMn(400,40,100)", "ExGaussMn(350,60,150)", "RRR", 2000, 3, 3000, "LMPC", 0.3L}},
      // Rate = 1/(Sigma Ratio) does not exist for a zero Sigma.
      {.family = "ExGaussRat", .count = 3, .parmNames = "Mu,Sigma,Ratio", .codes = "RRR", .letters = "RRR",
       .examples = {{"ExGaussRat(0,2,0.5)", {0, 2, 0.5L}, "ExGaussRat(0,2,0.5)", {}},
                    {"ExGaussRat(400,40,2.5)", {400, 40, 2.5L}, "ExGaussRat(400,40,2.5)", {350, 30, 1.5L}}},
       .refusals = {{"ExGaussRat(0,-1,-1)", W("Trying to initialize ExGaussRat distrib. with negative standard deviation.")},
                    {"ExGaussRat(0,1,-1)", W("Trying to initialize ExGaussRat distrib. with negative ratio.")},
                    {"ExGaussRat(0,0,1)", W("Trying to initialize ExGaussRat distrib. with zero standard deviation.")},
                    {"ExGaussRat(0,0,0)", W("Trying to initialize ExGaussRat distrib. with zero standard deviation.")},
                    {"ExGaussRat(0,1,0)", W("Trying to initialize ExGaussRat distrib. with zero ratio.")}},
       .factoryRefusals = {Count("ExGaussRat(1)", "ExGaussRat distribution requires 3 parameters.")},
       .sweep = {1e-8L, 1e-5L, 3e-6L, 4000},
       .fit = {"ExGaussRat(400,40,2.5)", "ExGaussRat(350,60,1.5)", "RRR", 2000, 3, 3000, "LMPC", 0.3L}},
      {.family = "ExpoNo", .count = 2, .parmNames = "Mu,Sigma", .codes = "RR", .letters = "RR",
       .examples = {{"ExpoNo(0,1)", {0, 1}, "ExpoNo(0,1)", {}},
                    {"ExpoNo(0.5,2)", {0.5L, 2}, "ExpoNo(0.5,2)", {-1, 0.5L}}},
       .refusals = {{"ExpoNo(0,0)", W("Trying to initialize ExpoNo distrib. with negative standard deviation.")}},
       .factoryRefusals = {Count("ExpoNo(1,2,3)", "ExpoNo distribution requires 2 parameters.")},
       .sweep = {1e-8L, 1e-5L, 1e-6L, 4000},
       .fit = {"ExpoNo(0.5,1)", "ExpoNo(0,1.5)", "RR", 2000, 2, 3000, "LMPC", 0.15L}},
      {.family = "Wald3", .count = 3, .parmNames = "Mu,Sigma,A", .codes = "RRR", .letters = "RFR",
       .examples = {{"Wald3(1,1,1)", {1, 1, 1}, "Wald3(1,1,1)", {}},
                    {"Wald3(2,0.5,3)", {2, 0.5L, 3}, "Wald3(2,0.5,3)", {1, 1, 2}}},
       .refusals = {{"Wald3(0,1,1)", wald3}, {"Wald3(1,-1,1)", wald3}, {"Wald3(1,1,0)", wald3}},
       .factoryRefusals = {Count("Wald3(1,1)", "Wald3 distribution requires 3 parameters.")},
       .sweep = {1e-3L, 1e-5L, 1e-3L, 4000},
       .fit = {"Wald3(2,1,3)", "Wald3(1,1,2)", "RFR", 2000, 2, 3000, "LMPC", 0.15L}},
      // Disc = 1 - 2 * 0.5 = 0: the Wald stage with drift 0 refuses. In the
      // fit, at this sample size the Wald stage's drift and boundary trade off
      // against the exponential stage: the likelihood of the sample is higher
      // at ExWald(0.86,1,2.94,6.7) than at the truth.
      {.family = "ExWald", .count = 4, .parmNames = "Mu,Sigma,A,Lambda", .codes = "RRRR", .letters = "RFRR",
       .examples = {{"ExWald(1,1,1,0.25)", {1, 1, 1, 0.25L}, "ExWald(1,1,1,0.25)", {2, 0.5L, 3, 1}}},
       .refusals = {{"ExWald(1,1,1,0)", W("Trying to initialize ExWald distrib. with parameter <= 0.")},
                    {"ExWald(1,0,1,1)", W("Trying to initialize ExWald distrib. with parameter <= 0.")},
                    {"ExWald(1,1,1,0.5)", wald3}},
       .factoryRefusals = {Count("ExWald(1,1,1)", "ExWald distribution requires 4 parameters.")},
       .sweep = {1e-8L, 1e-5L, 1e-5L, 4000},
       .fit = {"ExWald(2,1,3,0.5)", "ExWald(1.5,1,2,1)", "RFRR", 2000, 3, 3000, "", 0}},
      {.family = "ExWaldMn", .count = 4, .parmNames = "Mu,Sigma,A,OneOverRate", .codes = "RRRR", .letters = "RFRR",
       .examples = {{"ExWaldMn(1,1,1,1)", {1, 1, 1, 1}, "ExWaldMn(1,1,1,1)", {}},
                    {"ExWaldMn(1,1,1,4)", {1, 1, 1, 4}, "ExWaldMn(1,1,1,4)", {2, 0.5L, 3, 1}}},
       .refusals = {{"ExWaldMn(0,0,0,0)", W("Trying to initialize ExWaldMn distrib. with negative Mu.")},
                    {"ExWaldMn(1,0,0,0)", W("Trying to initialize ExWaldMn distrib. with negative Sigma.")},
                    {"ExWaldMn(1,1,0,0)", W("Trying to initialize ExWaldMn distrib. with negative A.")},
                    {"ExWaldMn(1,1,1,0)", W("Trying to initialize ExWaldMn distrib. with negative ExpMean.")},
                    {"ExWaldMn(1,1,1,2)", wald3}},
       .factoryRefusals = {Count("ExWaldMn(1,1,1,1,1)", "ExWaldMn distribution requires 4 parameters.")},
       .sweep = {1e-8L, 1e-5L, 1e-5L, 4000},
       .fit = {"ExWaldMn(2,1,3,2)", "ExWaldMn(1.5,1,2,1)", "RFRR", 2000, 3, 3000, "", 0}},
      {.family = "ExWaldMSM", .count = 3, .parmNames = "WaldMean,WaldSD,ExpMean", .codes = "RRR", .letters = "RRR",
       .examples = {{"ExWaldMSM(400,50,100)", {400, 50, 100}, "ExWaldMSM(400,50,100)", {300, 40, 80}}},
       .refusals = {{"ExWaldMSM(0.0009,0,0)", W("Trying to initialize ExWaldMSM distrib. with too small Mean.")},
                    {"ExWaldMSM(400,0.0009,0)", W("Trying to initialize ExWaldMSM distrib. with too small SD.")},
                    {"ExWaldMSM(400,50,0.001)", W("Trying to initialize ExWaldMSM distrib. with too small ExpMean.")}},
       .factoryRefusals = {Count("ExWaldMSM(400,50)", "ExWaldMSM distribution requires 3 parameters.")},
       .sweep = {1e-8L, 2e-4L, 1e-5L, 4000},
       .fit = {"ExWaldMSM(400,50,100)", "ExWaldMSM(350,70,150)", "RRR", 2000, 3, 3000, "LMPC", 0.3L}},
      // Equal rates are moved apart before the check (-1 + 1e-6 is still
      // negative), and the description shows the moved rates.
      {.family = "ExpSum", .count = 2, .parmNames = "Rate1,Rate2", .codes = "RR", .letters = "RR",
       .examples = {{"ExpSum(1,2)", {1, 2}, "ExpSum(1,2)", {3, 0.5L}},
                    {"ExpSum(0.00005,0.00005)", {}, "ExpSum(0.000051,0.00005)", {}}},
       .refusals = {{"ExpSum(0,1)", W("Trying to initialize ExpSum distrib. with negative rate.")},
                    {"ExpSum(1,-1)", W("Trying to initialize ExpSum distrib. with negative rate.")},
                    {"ExpSum(-1,-1)", W("Trying to initialize ExpSum distrib. with negative rate.")}},
       .factoryRefusals = {Count("ExpSum(1)", "ExpSum distribution requires 2 parameters.")},
       .sweep = {1e-8L, 1e-5L, 1e-5L, 4000},
       .fit = {"ExpSum(1,2)", "ExpSum(0.5,3)", "RR", 2000, 2, 3000, "LMPC", 0.3L}},
      // -(Rate1 - Rate2) Cutoff = 19999.98 > MaxLnArg. In the fit three
      // moments leave the truncation poorly determined.
      {.family = "ExpSumT", .count = 3, .parmNames = "Rate1,Rate2,Cutoff", .codes = "RRR", .letters = "RRR",
       .examples = {{"ExpSumT(1,2,1)", {1, 2, 1}, "ExpSumT(1,2,1)", {3, 0.5L, 2}},
                    {"ExpSumT(0.00005,0.00005,1)", {}, "ExpSumT(0.0000495,0.0000505,1)", {}}},
       .refusals = {{"ExpSumT(1,2,1e-6)", W("Trying to initialize ExpSumT distrib. with negative rate or cutoff or overflows.")},
                    {"ExpSumT(0.000005,2,1)",
                     W("Trying to initialize ExpSumT distrib. with negative rate or cutoff or overflows.")},
                    {"ExpSumT(0.0001,100,200)",
                     W("Trying to initialize ExpSumT distrib. with negative rate or cutoff or overflows.")}},
       .factoryRefusals = {Count("ExpSumT(1,2)", "ExpSumT distribution requires 3 parameters.")},
       .sweep = {1e-8L, 1e-5L, 1e-5L, 4000},
       .fit = {"ExpSumT(1,2,1)", "ExpSumT(0.5,3,1.5)", "RRR", 2000, 3, 3000, "LPC", 0.3L}},

      // ---- the sampling distributions
      {.family = "t", .count = 1, .parmNames = "df", .codes = "I", .letters = "I",
       .examples = {{"t(10)", {10}, "t(10)", {}}, {"t(9.6)", {10}, "t(10)", {}}},
       .refusals = {{"t(0)", W("Tried to initialize t distribution with 0 degrees of freedom.")},
                    {"t(0.4)", W("Tried to initialize t distribution with 0 degrees of freedom.")}},
       .factoryRefusals = {Count("t(1,2)", "t distribution requires 1 parameter.")},
       .sweep = {5e-4L, 5e-3L, 5e-2L, 4000},
       .fit = {"t(10)", "t(5)", "I", 2000, 2, 3000, "LMPC", 0.3L}},
      // F's degrees of freedom are not rounded.
      {.family = "F", .count = 2, .parmNames = "dfNumer,dfDenom", .codes = "II", .letters = "II",
       .examples = {{"F(5,20)", {5, 20}, "F(5,20)", {}},
                    {"F(5,10)", {5, 10}, "F(5,10)", {}},
                    {"F(2.5,10)", {2.5L, 10}, "F(2.5,10)", {}}},
       .refusals = {{"F(0,5)", W("Non-positive degrees of freedom in F distribution:       0.00       5.00")},
                    {"F(3,-1.5)", W("Non-positive degrees of freedom in F distribution:       3.00      -1.50")}},
       .factoryRefusals = {Count("F(3)", "F distribution requires 2 parameters.")},
       .sweep = {3e-6L, 5e-3L, 1e-2L, 4000},
       .fit = {"F(5,20)", "F(3,10)", "II", 2000, 2, 3000, "LMPC", 0.3L}},
      // Above 10 df the support is not cut at the tail quantiles.
      {.family = "ChiSquare", .count = 1, .parmNames = "df", .codes = "R", .letters = "R",
       .examples = {{"ChiSquare(12)", {12}, "ChiSquare(12)", {}},
                    {"ChiSquare(2.5)", {2.5L}, "ChiSquare(2.5)", {}},
                    {"ChiSquare(4)", {4}, "ChiSquare(4)", {}}},
       .refusals = {{"ChiSquare(0)", W("Tried to initialize ChiSquare distribution with df <= 0.")}},
       .factoryRefusals = {Count("ChiSquare", "ChiSquare distribution requires 1 parameter.")},
       .sweep = {1e-6L, 5e-3L, 1e-6L, 4000},
       .fit = {"ChiSquare(12)", "ChiSquare(8)", "R", 2000, 2, 3000, "LMPC", 0.15L}},
      {.family = "Chi", .count = 1, .parmNames = "df", .codes = "R", .letters = "R",
       .examples = {{"Chi(3)", {3}, "Chi(3)", {}}},
       .refusals = {{"Chi(-1)", W("Tried to initialize Chi distribution with df <= 0.")}},
       .factoryRefusals = {Count("Chi(1,2)", "Chi distribution requires 1 parameter.")},
       .sweep = {1e-3L, 5e-3L, 1e-4L, 4000},
       .fit = {"Chi(3)", "Chi(2)", "R", 2000, 2, 3000, "LMPC", 0.15L}},
      // Its upper bound is the point where the distribution function stops
      // rising, which it notes on the console. In the fit, generic densities
      // and moments make every evaluation costly: a small
      // sample, two moments (which cannot determine three parameters), and
      // percentiles that say little about the denominator's df.
      {.family = "NoncentralF", .count = 3, .parmNames = "dfnum,dfdenom,noncen", .codes = "RRR", .letters = "RRR",
       .examples = {{"NoncentralF(5,20,3)", {5, 20, 3}, "NoncentralF(5,20,3)", {}},
                    {"NoncentralF(5,10,3)", {5, 10, 3}, "NoncentralF(5,10,3)", {}}},
       .refusals = {{"NoncentralF(1,10,2)", W("Trying to initialize NonCentralF distribution with dfnum=1")},
                    {"NoncentralF(5,1,2)", W("Trying to initialize NonCentralF distribution with dfdenom=1")},
                    {"NoncentralF(5,10,-0.5)",
                     W("Trying to initialize NonCentralF distribution with noncentrality parameter=-0.5")}},
       .factoryRefusals = {Count("NoncentralF(5,10)", "NoncentralF distribution requires 3 parameters.")},
       .sweep = {1e-3L, 2e-2L, 1e-2L, 400, true},
       .fit = {"NoncentralF(5,20,3)", "NoncentralF(4,15,2)", "RRR", 300, 2, 3000, "L", 0.3L}},
      // Test statistics with integer sample sizes: the search moves the square
      // root of an integer parameter's distance from its lower bound in steps
      // that the family's rounding undoes, so their fits check nothing.
      {.family = "StudRng", .count = 2, .parmNames = "df,NSamples", .codes = "II", .letters = "II",
       .examples = {{"StudRng(10,3)", {10, 3}, "StudRng(10,3)", {}},
                    {"StudRng(20,3)", {20, 3}, "StudRng(20,3)", {}},
                    {"StudRng(19.6,3.4)", {20, 3}, "StudRng(20,3)", {}}},
       .refusals = {{"StudRng(0,3)", W("Cannot initialize studentized range with df, nsamples = 0, 3")},
                    {"StudRng(10,1)", W("Cannot initialize studentized range with df, nsamples = 10, 1")}},
       .factoryRefusals = {Count("StudRng(10)", "StudRng distribution requires 2 parameters.")},
       .sweep = {1e-12L, 1e-6L, 1e-6L, 4000},
       .fit = {"StudRng(10,3)", "StudRng(8,4)", "II", 300, 2, 3000, "", 0}},
      {.family = "rPearson", .count = 1, .parmNames = "SampleSize", .codes = "I", .letters = "I",
       .examples = {{"rPearson(10)", {10}, "rPearson(10)", {}}},
       .refusals = {{"rPearson(2)", W("Tried to initialize r distrib. with sample size < 3.")}},
       .factoryRefusals = {Count("rPearson(10,2)", "rPearson distribution requires 1 parameter.")},
       .sweep = {1e-3L, 5e-3L, 1e-4L, 4000},
       .fit = {"rPearson(10)", "rPearson(15)", "I", 2000, 2, 3000, "", 0}},
      // The approximation's density jumps where the distribution function
      // leaves 0.
      {.family = "Lilliefors", .count = 1, .parmNames = "SampleSize", .codes = "I", .letters = "I",
       .examples = {{"Lilliefors(20)", {20}, "Lilliefors(20)", {}}},
       .refusals = {{"Lilliefors(4)", W("Tried to initialize Lilliefors distribution with SampleSize < 5.")}},
       .factoryRefusals = {Count("Lilliefors(20,1)", "Lilliefors distribution requires 1 parameters.")},
       .sweep = {1e-6L, 1e-3L, 1e-3L, 2000, true},
       .fit = {"Lilliefors(20)", "Lilliefors(30)", "I", 2000, 2, 3000, "", 0}},
      {.family = "Geary", .count = 1, .parmNames = "SampleSize", .codes = "I", .letters = "I",
       .examples = {{"Geary(25)", {25}, "Geary(25)", {}}},
       .refusals = {{"Geary(0)", W("Tried to initialize Geary distribution with sample size < 1.")}},
       .factoryRefusals = {Count("Geary(25,2)", "Geary distribution requires 1 parameter.")},
       .sweep = {2e-4L, 1e-3L, 1e-3L, 4000},
       .fit = {"Geary(25)", "Geary(15)", "I", 2000, 2, 3000, "", 0}},

      // ---- the further continuous families
      // No moments: the moment checks do not apply and the moment fit refuses
      // with its warning.
      {.family = "Cauchy", .count = 2, .parmNames = "Location,Scale", .codes = "RR", .letters = "RR",
       .examples = {{"Cauchy(1,2)", {1, 2}, "Cauchy(1,2)", {}}, {"Cauchy(2,9)", {2, 9}, "Cauchy(2,9)", {-1, 4}}},
       .refusals = {{"Cauchy(0,0)", W("Trying to initialize Cauchy distrib. with negative/zero scale.")}},
       .factoryRefusals = {Count("Cauchy(1)", "Cauchy distribution requires 2 parameters.")},
       .sweep = {1e-15L, 1e-5L, 0, 0, false, true},
       .fit = {"Cauchy(1,2)", "Cauchy(0,1)", "RR", 2000, 2, 3000, "LPC", 0.15L}},
      // Cut at the 1e-6 quantiles, which the closed-form kurtosis ignores.
      {.family = "Logistic", .count = 2, .parmNames = "Mu,Beta", .codes = "RR", .letters = "RR",
       .examples = {{"Logistic(1,2)", {1, 2}, "Logistic(1,2)", {}},
                    {"Logistic(-1,4)", {-1, 4}, "Logistic(-1,4)", {3, 1}}},
       .refusals = {{"Logistic(0,-1)", W("Trying to initialize Logistic distrib. with negative/zero beta.")}},
       .factoryRefusals = {Count("Logistic(1,2,3)", "Logistic distribution requires 2 parameters.")},
       .sweep = {1e-15L, 1e-5L, 5e-3L, 4000},
       .fit = {"Logistic(1,2)", "Logistic(0,1)", "RR", 2000, 2, 3000, "LMPC", 0.15L}},
      // The density has a cusp at Location.
      {.family = "LaPlace", .count = 2, .parmNames = "Location,Scale", .codes = "RR", .letters = "RR",
       .examples = {{"LaPlace(-1,0.5)", {-1, 0.5L}, "LaPlace(-1,0.5)", {}},
                    {"LaPlace(3,0.25)", {3, 0.25L}, "LaPlace(3,0.25)", {0, 2}}},
       .refusals = {{"LaPlace(0,0)", W("Trying to initialize Laplace distrib. with negative/zero scale.")}},
       .factoryRefusals = {Count("LaPlace", "LaPlace distribution requires 2 parameters.")},
       .sweep = {1e-15L, 1e-3L, 1e-3L, 4000},
       .fit = {"LaPlace(-1,0.5)", "LaPlace(0,1)", "RR", 2000, 2, 3000, "LMPC", 0.15L}},
      {.family = "ExtremeVal", .count = 2, .parmNames = "Alpha,Beta", .codes = "RR", .letters = "RR",
       .examples = {{"ExtremeVal(3,2)", {3, 2}, "ExtremeVal(3,2)", {}},
                    {"ExtremeVal(0.5,2)", {0.5L, 2}, "ExtremeVal(0.5,2)", {-3, 1}}},
       .refusals = {{"ExtremeVal(0,0)", W("Trying to initialize ExtremeVal distrib. with negative/zero beta.")},
                    {"ExtremeVal(1,-2)", W("Trying to initialize ExtremeVal distrib. with negative/zero beta.")}},
       .factoryRefusals = {Count("ExtremeVal(1)", "ExtremeVal distribution requires 2 parameters.")},
       .sweep = {1e-15L, 1e-5L, 5e-3L, 4000},
       .fit = {"ExtremeVal(3,2)", "ExtremeVal(2,1)", "RR", 2000, 2, 3000, "LMPC", 0.15L}},
      // Its generic integrals stop at the practical bound, which leaves 2.3% of
      // the fourth central moment (a tail of power -9) out; the closed forms
      // include it.
      {.family = "Pareto1", .count = 2, .parmNames = "K,A", .codes = "RR", .letters = "RR",
       .examples = {{"Pareto1(2,12)", {2, 12}, "Pareto1(2,12)", {}},
                    {"Pareto1(2,5)", {2, 5}, "Pareto1(2,5)", {}},
                    {"Pareto1(4,9)", {4, 9}, "Pareto1(4,9)", {1, 3}}},
       .refusals = {{"Pareto1(0,1)", W("Tried to initialize Pareto1 distrib. with K <= 0")},
                    {"Pareto1(1,0)", W("Tried to initialize Pareto1 distrib. with A <= 0")},
                    {"Pareto1(-1,-1)", W("Tried to initialize Pareto1 distrib. with K <= 0")}},
       .factoryRefusals = {Count("Pareto1(1)", "Pareto1 distribution requires 2 parameters.")},
       .sweep = {1e-7L, 1e-5L, 3e-2L, 4000},
       .fit = {"Pareto1(2,5)", "Pareto1(1,3)", "RR", 2000, 2, 3000, "LMPC", 0.15L}},
      // Skewness and kurtosis are given to six places.
      {.family = "Rayleigh", .count = 1, .parmNames = "Sigma", .codes = "R", .letters = "R",
       .examples = {{"Rayleigh(2)", {2}, "Rayleigh(2)", {}}, {"Rayleigh(16)", {16}, "Rayleigh(16)", {2}}},
       .refusals = {{"Rayleigh(0)", W("Trying to initialize Rayleigh distrib. with negative Sigma.")}},
       .factoryRefusals = {Count("Rayleigh(1,2)", "Rayleigh distribution requires 1 parameter.")},
       .sweep = {1e-15L, 1e-5L, 1e-3L, 4000},
       .fit = {"Rayleigh(2)", "Rayleigh(1)", "R", 2000, 2, 3000, "LMPC", 0.15L}},
      // The density has a kink at the peak.
      {.family = "Triangular", .count = 2, .parmNames = "Min,Max", .codes = "RR", .letters = "RR",
       .examples = {{"Triangular(1,5)", {1, 5}, "Triangular(1,5)", {0, 7}}},
       .refusals = {{"Triangular(2,2)", W("Trying to initialize Triangular distrib. with Min >= Max.")},
                    {"Triangular(3,1)", W("Trying to initialize Triangular distrib. with Min >= Max.")}},
       .factoryRefusals = {Count("Triangular(1)", "Triangular distribution requires 2 parameters.")},
       .sweep = {1e-15L, 1e-3L, 1e-6L, 4000},
       .fit = {"Triangular(1,5)", "Triangular(0,6)", "RR", 2000, 2, 3000, "LMPC", 0.15L}},
      {.family = "TriangularG", .count = 3, .parmNames = "Min,Peak,Max", .codes = "RRR", .letters = "RRR",
       .examples = {{"TriangularG(0,0.3,1)", {0, 0.3L, 1}, "TriangularG(0,0.3,1)", {}},
                    {"TriangularG(1,2,6)", {1, 2, 6}, "TriangularG(1,2,6)", {0, 3, 8}}},
       .refusals = {{"TriangularG(1,1,1)", W("Trying to initialize TriangularG distrib. without Min <= Peak <= Max.")},
                    {"TriangularG(0,-1,1)", W("Trying to initialize TriangularG distrib. without Min <= Peak <= Max.")},
                    {"TriangularG(0,2,1)", W("Trying to initialize TriangularG distrib. without Min <= Peak <= Max.")}},
       .factoryRefusals = {Count("TriangularG(0,1)", "TriangularG distribution requires 3 parameters.")},
       .sweep = {2e-3L, 1e-3L, 1e-6L, 4000},
       .fit = {"TriangularG(0,0.3,1)", "TriangularG(-0.5,0.5,1.5)", "RRR", 2000, 3, 3000, "LMPC", 0.15L}},
      {.family = "HyperTan", .count = 1, .parmNames = "Scale", .codes = "R", .letters = "R",
       .examples = {{"HyperTan(2)", {2}, "HyperTan(2)", {}}, {"HyperTan(9)", {9}, "HyperTan(9)", {1}}},
       .refusals = {{"HyperTan(0)", W("Trying to initialize HyperTan distrib. with nonpositive scale")}},
       .factoryRefusals = {Count("HyperTan(1,1)", "HyperTan distribution requires 1 parameter.")},
       .sweep = {1e-15L, 1e-5L, 5e-4L, 4000},
       .fit = {"HyperTan(2)", "HyperTan(1)", "R", 2000, 2, 3000, "LMPC", 0.15L}},
      // The mean pi / (2 Scale) is that of the uncut distribution; the cut at
      // the 1 - 1e-6 quantile takes about 2 / UpperBound from it. Over the
      // thousand scale units of its support the trapezoid rule falls short of
      // the integration precision. The variance of the distribution cut at its
      // upper bound is all the moment fit sees of the heavy tail.
      {.family = "NakaRushton", .count = 1, .parmNames = "Scale", .codes = "R", .letters = "R",
       .examples = {{"NakaRushton(1)", {1}, "NakaRushton(1)", {}},
                    {"NakaRushton(0.25)", {0.25L}, "NakaRushton(0.25)", {2}}},
       .refusals = {{"NakaRushton(-1)", W("Trying to initialize Naka-Rushton distrib. with Scale <= 0.")}},
       .factoryRefusals = {Count("NakaRushton", "NakaRushton distribution requires 1 parameter.")},
       .sweep = {1e-15L, 1e-5L, 2e-3L, 4000, true, true},
       .fit = {"NakaRushton(1)", "NakaRushton(2)", "R", 2000, 2, 3000, "LPC", 0.15L}},
      // Nine percentiles or ten bins hardly separate scale from shape.
      {.family = "GenErr", .count = 3, .parmNames = "Mu,Scale,Shape", .codes = "RRR", .letters = "RRR",
       .examples = {{"GenErr(1,2,1.5)", {1, 2, 1.5L}, "GenErr(1,2,1.5)", {}},
                    {"GenErr(-2,4,9)", {-2, 4, 9}, "GenErr(-2,4,9)", {1, 2, 3}}},
       .refusals = {{"GenErr(0,0,2)", W("Tried to initialize GenErr distrib. with Scale <= 0")},
                    {"GenErr(0,1,0)", W("Tried to initialize GenErr distrib. with Shape <= 0")},
                    {"GenErr(0,-1,-1)", W("Tried to initialize GenErr distrib. with Scale <= 0")}},
       .factoryRefusals = {Count("GenErr(0,1)", "GenErr distribution requires 3 parameters.")},
       .sweep = {1e-6L, 5e-3L, 1e-6L, 4000},
       .fit = {"GenErr(1,2,1.5)", "GenErr(0,1,2)", "RRR", 2000, 4, 3000, "LM", 0.3L}},
      // No parameters: every fit only evaluates its criterion.
      {.family = "Cosine", .count = 0, .parmNames = "", .codes = "", .letters = "",
       .examples = {{"Cosine", {}, "Cosine", {}}},
       .refusals = {},
       .factoryRefusals = {Count("Cosine(1)", "Cosine distribution requires 0 parameters.")},
       .sweep = {1e-3L, 1e-5L, 1e-6L, 4000},
       .fit = {"Cosine", "Cosine", "", 2000, 2, 3000, "", 0},
       .access = Access::None},
      {.family = "Quick", .count = 2, .parmNames = "Scale,Shape", .codes = "RR", .letters = "RR",
       .examples = {{"Quick(2,3)", {2, 3}, "Quick(2,3)", {}}, {"Quick(4,0.25)", {4, 0.25L}, "Quick(4,0.25)", {1, 2}}},
       .refusals = {{"Quick(0,1)", W("Trying to initialize Quick distrib. with nonpositive scale")},
                    {"Quick(1,-1)", W("Trying to initialize Quick distrib. with nonpositive Shape")},
                    {"Quick(0,0)", W("Trying to initialize Quick distrib. with nonpositive scale")}},
       .factoryRefusals = {Count("Quick(1)", "Quick distribution requires 2 parameters.")},
       .sweep = {1e-15L, 1e-5L, 1e-6L, 4000},
       .fit = {"Quick(2,3)", "Quick(1,2)", "RR", 2000, 2, 3000, "LMPC", 0.15L}},
      // The density jumps at the ends of the two pieces. The factory wants a
      // positive argument before Init sees it.
      {.family = "UniGap", .count = 1, .parmNames = "T", .codes = "R", .letters = "R",
       .examples = {{"UniGap(2)", {2}, "UniGap(2)", {}}, {"UniGap(4)", {4}, "UniGap(4)", {1.5L}}},
       .refusals = {},
       .factoryRefusals = {Count("UniGap(1,2)", "UniGap distribution requires 1 parameters."),
                           ValueRefused("UniGap(0)", "UniGap", "UniGap distribution requires a positive parameter."),
                           ValueRefused("UniGap(-2)", "UniGap", "UniGap distribution requires a positive parameter.")},
       .sweep = {1e-15L, 1e-5L, 1e-4L, 4000, true},
       .fit = {"UniGap(2)", "UniGap(1)", "R", 2000, 2, 3000, "LMPC", 0.15L}},
      {.family = "RNGamma", .count = 2, .parmNames = "RealNExponentials,Rate", .codes = "RR", .letters = "RR",
       .examples = {{"RNGamma(2.5,2)", {2.5L, 2}, "RNGamma(2.5,2)", {}},
                    {"RNGamma(2.25,4)", {2.25L, 4}, "RNGamma(2.25,4)", {0.5L, 1}}},
       .refusals = {{"RNGamma(-1,1)", W("Tried to initialize RNGamma distrib. with N < 0")},
                    {"RNGamma(0,1)", W("Tried to initialize RNGamma distrib. with N = 0")},
                    {"RNGamma(1,0)", W("Tried to initialize RNGamma distrib. with Rate <= 0")},
                    {"RNGamma(-1,-1)", W("Tried to initialize RNGamma distrib. with N < 0")}},
       .factoryRefusals = {Count("RNGamma(2)", "RNGamma distribution requires 2 parameters.")},
       .sweep = {1e-7L, 5e-3L, 1e-6L, 4000},
       .fit = {"RNGamma(2.5,2)", "RNGamma(1.5,1)", "RR", 2000, 2, 3000, "LMPC", 0.15L}},

      // ---- the discrete families. The quantile is the first value whose
      // cumulated probability reaches p and the density the jump of the
      // distribution function, both exact; Poisson's enumeration stops at its
      // 0.999 bound, whose tail the generic moments miss; Binomial's support
      // holds all but 1e-6, whose fourth powers still count 1e-4 in the
      // kurtosis. Integer parameters: Binomial's fit starts its N at the truth
      // and checks P; the families with integer parameters only check nothing.
      // An empty UniformInt range, a Geometric without successes and a Poisson
      // with a negative mean or a mean above 1e9 (whose counts would overflow
      // the 32-bit number of values) have no distribution.
      {.family = "UniformInt", .count = 2, .parmNames = "Low,High", .codes = "II", .letters = "II",
       .examples = {{"UniformInt(1,6)", {1, 6}, "UniformInt(1,6)", {}},
                    {"UniformInt(-3,3)", {-3, 3}, "UniformInt(-3,3)", {}},
                    {"UniformInt(1.4,2.6)", {1, 3}, "UniformInt(1,3)", {}},
                    {"UniformInt(-2,7)", {-2, 7}, "UniformInt(-2,7)", {}}},
       .refusals = {{"UniformInt(5,3)", W("Tried to initialize UniformInt with High<Low.")}},
       .factoryRefusals = {Count("UniformInt(1)", "UniformInt distribution requires 2 parameters.")},
       .sweep = {1e-18L, 1e-15L, 1e-15L, 4000},
       .fit = {"UniformInt(1,6)", "UniformInt(0,8)", "II", 2000, 2, 3000, "", 0}},
      // List reads its values from a probability file and has no parameter
      // access.
      {.family = "List", .count = 1, .parmNames = "FileName", .codes = "", .letters = "",
       .examples = {{ListSpecification(), {}, "List", {}}},
       .refusals = {},
       .factoryRefusals = {},
       .sweep = {1e-18L, 1e-15L, 1e-15L, 4000},
       .fit = {ListSpecification(), ListSpecification(), "", 2000, 2, 3000, "", 0},
       .access = Access::None},
      {.family = "Geometric", .count = 1, .parmNames = "P", .codes = "R", .letters = "R",
       .examples = {{"Geometric(0.3)", {0.3L}, "Geometric(0.3)", {}},
                    {"Geometric(0.25)", {0.25L}, "Geometric(0.25)", {}}},
       .refusals = {{"Geometric(-0.1)", W("Tried to initialize Geometric with P<0 or P>1.")},
                    {"Geometric(1.5)", W("Tried to initialize Geometric with P<0 or P>1.")},
                    {"Geometric(0)", W("Tried to initialize Geometric with P=0.")}},
       .factoryRefusals = {Count("Geometric(0.5,2)", "Geometric distribution requires 1 parameter.")},
       .sweep = {1e-18L, 1e-15L, 1e-15L, 4000},
       .fit = {"Geometric(0.3)", "Geometric(0.5)", "R", 2000, 2, 3000, "LMPC", 0.15L}},
      // A point mass: no search can move it onto the sample.
      {.family = "Constant", .count = 1, .parmNames = "Value", .codes = "R", .letters = "R",
       .examples = {{"Constant(2.5)", {2.5L}, "Constant(2.5)", {}},
                    {"Constant(-2.5)", {-2.5L}, "Constant(-2.5)", {}},
                    {"Constant(1234.4)", {}, "Constant(1234)", {}},
                    {"Constant(4.5)", {4.5L}, "Constant(4.5)", {}}},
       .refusals = {},
       .factoryRefusals = {Count("Constant", "Constant distribution requires 1 parameter.")},
       .sweep = {0, 0, 0, 4000},
       .fit = {"Constant(2.5)", "Constant(2)", "R", 2000, 2, 3000, "", 0}},
      {.family = "Poisson", .count = 1, .parmNames = "Mu", .codes = "R", .letters = "R",
       .examples = {{"Poisson(5)", {5}, "Poisson(5)", {}},
                    {"Poisson(3.75)", {3.75L}, "Poisson(3.75)", {}},
                    {"Poisson(3.5)", {3.5L}, "Poisson(3.5)", {}}},
       .refusals = {{"Poisson(-1)", W("Tried to initialize Poisson with Mu<0 or Mu>1e9.")},
                    {"Poisson(1.5e9)", W("Tried to initialize Poisson with Mu<0 or Mu>1e9.")}},
       .factoryRefusals = {Count("Poisson(1,2)", "Poisson distribution requires 1 parameter.")},
       .sweep = {1e-18L, 1e-15L, 1e-2L, 4000},
       .fit = {"Poisson(5)", "Poisson(3)", "R", 2000, 2, 3000, "LMPC", 0.15L}},
      // N is a 32-bit count, rounded by the factory.
      {.family = "Binomial", .count = 2, .parmNames = "N,P", .codes = "IR", .letters = "IR",
       .examples = {{"Binomial(20,0.3)", {20, 0.3L}, "Binomial(20,0.3)", {}},
                    {"Binomial(12,0.125)", {12, 0.125L}, "Binomial(12,0.125)", {}},
                    {"Binomial(12.6,0.5)", {13, 0.5L}, "Binomial(13,0.5)", {}},
                    {"Binomial(100000,0.5)", {100000, 0.5L}, "Binomial(100000,0.5)", {}},
                    {"Binomial(40,0.3)", {40, 0.3L}, "Binomial(40,0.3)", {}}},
       .refusals = {{"Binomial(0,0.5)", W("Tried to initialize Binomial with N<1.")},
                    {"Binomial(0.4,0.5)", W("Tried to initialize Binomial with N<1.")},
                    {"Binomial(10,-0.01)", W("Tried to initialize Binomial with P<0 or P>1.")},
                    {"Binomial(10,1.01)", W("Tried to initialize Binomial with P<0 or P>1.")}},
       .factoryRefusals = {Count("Binomial(10)", "Binomial distribution requires 2 parameters.")},
       .sweep = {1e-18L, 1e-14L, 1e-3L, 4000},
       .fit = {"Binomial(20,0.3)", "Binomial(20,0.5)", "IR", 2000, 2, 3000, "LMPC", 0.15L}},
      // The factory demands a positive threshold; 1.4 passes it and is
      // rounded to 1.
      {.family = "Quantal", .count = 1, .parmNames = "Threshold", .codes = "I", .letters = "I",
       .examples = {{"Quantal(3)", {3}, "Quantal(3)", {}},
                    {"Quantal(4)", {4}, "Quantal(4)", {}},
                    {"Quantal(6)", {6}, "Quantal(6)", {}},
                    {"Quantal(1.4)", {1}, "Quantal(1)", {}}},
       .refusals = {},
       .factoryRefusals = {Count("Quantal(1,2)", "Quantal distribution requires 1 parameter."),
                           ValueRefused("Quantal(0)", "Quantal", "Quantal distribution requires a positive integer parameter."),
                           ValueRefused("Quantal(0.9)", "Quantal", "Quantal distribution requires a positive integer parameter."),
                           ValueRefused("Quantal(-3)", "Quantal", "Quantal distribution requires a positive integer parameter.")},
       .sweep = {1e-8L, 1e-5L, 0, 2000},
       .fit = {"Quantal(3)", "Quantal(5)", "I", 2000, 2, 3000, "", 0}},
      // The signal-detection families: discrete distributions of z, d' and A'
      // computed from binomial counts. Their values and probabilities are
      // exact sums over the counts, so only rounding separates the routes;
      // the counts are binomial supports holding all but 1e-6. The trial
      // counts are fixed in the fits (their values change with them).
      {.family = "ZfromP", .count = 3, .parmNames = "SampleSize,TrueP,Adjust", .codes = "IRR", .letters = "IRR",
       .examples = {{"ZfromP(10,0.5,0.5)", {10, 0.5L, 0.5L}, "ZfromP(10,0.5,0.5)", {12, 0.4L, 0.25L}},
                    {"ZfromP(10,0.3,0)", {10, 0.3L, 0}, "ZfromP(10,0.3,0)", {}},
                    {"ZfromP(40.4,0.25,0.5)", {40, 0.25L, 0.5L}, "ZfromP(40,0.25,0.5)", {}}},
       .refusals = {{"ZfromP(0,0.5,0.5)", W("Tried to initialize ZfromP with illegal parms.")},
                    {"ZfromP(10,1.5,0.5)", W("Tried to initialize ZfromP with illegal parms.")},
                    {"ZfromP(10,0.5,1)", W("Tried to initialize ZfromP with illegal parms.")},
                    {"ZfromP(10,0.5,-0.1)", W("Tried to initialize ZfromP with illegal parms.")},
                    {"ZfromP(10,1,0)", W("Tried to initialize ZfromP with illegal parms.")},
                    {"ZfromP(1,0.5,0)", W("Tried to initialize ZfromP with illegal parms.")}},
       .factoryRefusals = {},
       .sweep = {1e-15L, 1e-12L, 1e-9L, 4000},
       .fit = {"ZfromP(20,0.3,0.5)", "ZfromP(20,0.5,0.5)", "FRF", 2000, 2, 3000, "LMPC", 0.15L}},
      {.family = "YNdPrime", .count = 5, .parmNames = "NSigTrials,PrHit,NNoiTrials,PrFA,Adjust", .codes = "IRIRR",
       .letters = "IRIRR",
       .examples = {{"YNdPrime(10,0.8,10,0.2,0.5)", {10, 0.8L, 10, 0.2L, 0.5L}, "YNdPrime(10,0.8,10,0.2,0.5)",
                     {12, 0.7L, 8, 0.3L, 0.25L}},
                    {"YNdPrime(20,0.6,30,0.4,0)", {20, 0.6L, 30, 0.4L, 0}, "YNdPrime(20,0.6,30,0.4,0)", {}}},
       .refusals = {{"YNdPrime(0,0.8,10,0.2,0.5)", W("Tried to initialize ZfromP with illegal parms.")},
                    {"YNdPrime(10,0.8,10,1.2,0.5)", W("Tried to initialize ZfromP with illegal parms.")}},
       .factoryRefusals = {},
       .sweep = {1e-15L, 1e-12L, 1e-5L, 4000},
       .fit = {"YNdPrime(20,0.7,20,0.3,0.5)", "YNdPrime(20,0.6,20,0.4,0.5)", "FRFRF", 2000, 2, 3000, "LMC", 0.15L}},
      {.family = "YNdPrimeSym", .count = 3, .parmNames = "SampleSize,TrueDP,Adjust", .codes = "IRR", .letters = "IRR",
       .examples = {{"YNdPrimeSym(20,1,0.5)", {20, 1, 0.5L}, "YNdPrimeSym(20,1,0.5)", {16, 1.5L, 0.25L}},
                    {"YNdPrimeSym(15,-0.5,0)", {15, -0.5L, 0}, "YNdPrimeSym(15,-0.5,0)", {}}},
       .refusals = {{"YNdPrimeSym(0,1,0.5)", W("Tried to initialize ZfromP with illegal parms.")},
                    {"YNdPrimeSym(20,1,1)", W("Tried to initialize ZfromP with illegal parms.")}},
       .factoryRefusals = {},
       .sweep = {1e-15L, 1e-12L, 1e-5L, 4000},
       .fit = {"YNdPrimeSym(20,1,0.5)", "YNdPrimeSym(20,0.5,0.5)", "FRF", 2000, 2, 3000, "LMPC", 0.15L}},
      {.family = "APrime", .count = 4, .parmNames = "NSigTrials,PrHit,NNoiTrials,PrFA", .codes = "IRIR", .letters = "IRIR",
       .examples = {{"APrime(10,0.8,10,0.2)", {10, 0.8L, 10, 0.2L}, "APrime(10,0.8,10,0.2) -> 0.875", {12, 0.7L, 8, 0.3L}},
                    {"APrime(20,0.3,15,0.6)", {20, 0.3L, 15, 0.6L}, "APrime(20,0.3,15,0.6) -> 0.2679", {}}},
       .refusals = {{"APrime(0,0.8,10,0.2)", W("Tried to initialize Binomial with N<1.")},
                    {"APrime(10,0.8,10,-0.2)", W("Tried to initialize Binomial with P<0 or P>1.")}},
       .factoryRefusals = {},
       .sweep = {1e-15L, 1e-12L, 1e-9L, 4000},
       .fit = {"APrime(20,0.8,20,0.3)", "APrime(20,0.7,20,0.4)", "FRFR", 2000, 2, 3000, "", 0}},
      {.family = "APrimeSym", .count = 2, .parmNames = "NTrials,PC", .codes = "IR", .letters = "IR",
       .examples = {{"APrimeSym(10,0.8)", {10, 0.8L}, "APrimeSym(10,0.8) -> 0.875", {14, 0.7L}}},
       .refusals = {{"APrimeSym(10,1.2)", W("Tried to initialize Binomial with P<0 or P>1.")},
                    {"APrimeSym(0,0.8)", W("Tried to initialize Binomial with N<1.")}},
       .factoryRefusals = {},
       .sweep = {1e-15L, 1e-12L, 1e-9L, 4000},
       .fit = {"APrimeSym(20,0.8)", "APrimeSym(20,0.7)", "FR", 2000, 2, 3000, "LMPC", 0.15L}},
      // Derived families: the basis's parameters first, then the family's own,
      // fixed by default. Their illegal-index and refusal messages are their
      // own (tested with the families), so the indexed checks do not apply.
      // Tolerances follow the bases: the normal quantile's 2e-4 in
      // probability (divided by the probability a truncation keeps), the
      // gamma's 1e-7; InverseTrans's quantile is the generic search, good to
      // its value tolerance 0.001; ArcsinTrans goes back through the normal
      // quantile's 4.5e-4 in z twice. The mixed result of Bounded over a
      // continuous basis has point masses that the generic integrals of a
      // density cannot hold; the sweeps take discrete bases for it.
      {.family = "LinearTrans", .count = 2, .parmNames = "BasisDistribution(Parms),Multiply,Add", .codes = "RR",
       .letters = "",
       .examples = {{"LinearTrans(Normal(10,2),-2,3)", {10, 2, -2, 3}, "LinearTrans(Normal(10,2),-2,3)", {}}},
       .refusals = {},
       .factoryRefusals = {Count("LinearTrans(Normal(0,1),2)", "LinearTrans distribution requires 3 parameters.")},
       .sweep = {2e-4L, 1e-5L, 1e-8L, 4000},
       .fit = {"LinearTrans(Normal(10,2),-2,3)", "LinearTrans(Normal(9,3),-2,3)", "RRFF", 2000, 2, 3000, "LMPC", 0.1L},
       .access = Access::None},
      {.family = "PowerTrans", .count = 1, .parmNames = "BasisDistribution(Parms),Power", .codes = "R", .letters = "",
       .examples = {{"PowerTrans(Uniform(1,3),2)", {1, 3, 2}, "PowerTrans(Uniform(1,3),2)", {}}},
       .refusals = {},
       .factoryRefusals = {Count("PowerTrans(Normal(0,1))", "PowerTrans distribution requires 2 parameters.")},
       .sweep = {1e-15L, 1e-5L, 1e-6L, 4000},
       .fit = {"PowerTrans(Gamma(3,2),0.5)", "PowerTrans(Gamma(3,1),0.5)", "IRF", 2000, 2, 600, "LP", 0.15L},
       .access = Access::None},
      {.family = "LnTrans", .count = 0, .parmNames = "BasisDistribution(Parms)", .codes = "", .letters = "",
       .examples = {{"LnTrans(Pareto1(2,5))", {2, 5}, "LnTrans(Pareto1(2,5))", {}}},
       .refusals = {},
       .factoryRefusals = {Count("LnTrans(Normal(0,1),1)", "LnTrans distribution requires 1 parameters.")},
       .sweep = {1e-7L, 1e-5L, 1e-6L, 4000},
       .fit = {"LnTrans(Pareto1(2,5))", "LnTrans(Pareto1(2,3))", "FR", 2000, 2, 600, "LP", 0.15L},
       .access = Access::None},
      {.family = "ExpTrans", .count = 0, .parmNames = "BasisDistribution(Parms)", .codes = "", .letters = "",
       .examples = {{"ExpTrans(Normal(1,0.25))", {1, 0.25L}, "ExpTrans(Normal(1,0.25))", {}}},
       .refusals = {},
       .factoryRefusals = {Count("ExpTrans(Normal(0,1),1)", "ExpTrans distribution requires 1 parameter.")},
       .sweep = {2e-4L, 1e-5L, 1e-6L, 4000},
       .fit = {"ExpTrans(Normal(1,0.25))", "ExpTrans(Normal(0.5,0.5))", "RR", 2000, 2, 600, "LP", 0.15L},
       .access = Access::None},
      {.family = "InverseTrans", .count = 0, .parmNames = "BasisDistribution(Parms)", .codes = "", .letters = "",
       .examples = {{"InverseTrans(Gamma(5,2))", {5, 2}, "InverseTrans(Gamma(5,2))", {}}},
       .refusals = {},
       .factoryRefusals = {Count("InverseTrans(Normal(0,1),1)", "InverseTrans distribution requires 1 parameter.")},
       .sweep = {2e-3L, 1e-5L, 1e-6L, 4000},
       .fit = {"InverseTrans(Gamma(5,2))", "InverseTrans(Gamma(5,1))", "IR", 2000, 2, 400, "L", 0.15L},
       .access = Access::None},
      {.family = "ArcsinTrans", .count = 0, .parmNames = "BasisDistribution(Parms)", .codes = "", .letters = "",
       .examples = {{"ArcsinTrans(Normal(0,1))", {0, 1}, "ArcsinTrans(Normal(0,1))", {}}},
       .refusals = {},
       .factoryRefusals = {Count("ArcsinTrans(Normal(0,1),1)", "ArcsinTrans distribution requires 1 parameter.")},
       .sweep = {1e-3L, 1e-3L, 1e-6L, 4000},
       .fit = {"ArcsinTrans(Normal(0,1))", "ArcsinTrans(Normal(0.5,2))", "RR", 2000, 2, 600, "LP", 0.15L},
       .access = Access::None},
      {.family = "Truncated", .count = 2, .parmNames = "BasisDistribution(Parms),Min,Max", .codes = "RR",
       .letters = "",
       .examples = {{"Truncated(Normal(0,1),-1,1.5)", {0, 1, -1, 1.5L}, "Truncated(Normal(0,1),-1,1.5)", {}}},
       .refusals = {},
       .factoryRefusals = {Count("Truncated(Normal(0,1),1)", "Truncated distribution requires 3 parameters.")},
       .sweep = {3e-4L, 1e-5L, 1e-6L, 4000},
       .fit = {"Truncated(Normal(0,1),-1,1.5)", "Truncated(Normal(0.5,2),-1,1.5)", "RRFF", 2000, 2, 1000, "LP", 0.15L},
       .access = Access::None},
      {.family = "TruncatedP", .count = 2, .parmNames = "BasisDistribution(Parms),Min,Max", .codes = "RR",
       .letters = "",
       .examples = {{"TruncatedP(Exponential(1),0.1,0.9)", {}, "Truncated(Exponential(1),0.1054,2.303)", {}}},
       .refusals = {},
       .factoryRefusals = {Count("TruncatedP(Normal(0,1),1)", "Truncated distribution requires 3 parameters.")},
       .sweep = {1e-12L, 1e-5L, 1e-6L, 4000},
       .fit = {"TruncatedP(Exponential(1),0.1,0.9)", "TruncatedP(Exponential(0.5),0.1,0.9)", "RFF", 2000, 2, 1000, "", 0},
       .access = Access::None},
      {.family = "Bounded", .count = 2, .parmNames = "BasisDistribution(Parms),Min,Max", .codes = "RR",
       .letters = "",
       .examples = {{"Bounded(Binomial(20,0.3),3,9)", {20, 0.3L, 3, 9}, "Bounded(Binomial(20,0.3),3,9)", {}}},
       .refusals = {},
       .factoryRefusals = {Count("Bounded(Normal(0,1),1)", "Bounded distribution requires 3 parameters.")},
       .sweep = {1e-18L, 1e-14L, 1e-12L, 4000},
       .fit = {"Bounded(Normal(0,1),-1,1.5)", "Bounded(Normal(0.5,2),-1,1.5)", "RRFF", 2000, 2, 1000, "LP", 0.15L},
       .access = Access::None},
      {.family = "BoundedP", .count = 2, .parmNames = "BasisDistribution(Parms),Min,Max", .codes = "RR",
       .letters = "",
       .examples = {{"BoundedP(Poisson(5),0.1,0.9)", {}, "Bounded(Poisson(5),2,8)", {}}},
       .refusals = {},
       .factoryRefusals = {Count("BoundedP(Normal(0,1),1)", "Bounded distribution requires 3 parameters.")},
       .sweep = {1e-18L, 1e-14L, 1e-12L, 4000},
       .fit = {"BoundedP(Poisson(5),0.1,0.9)", "BoundedP(Poisson(3),0.1,0.9)", "RFF", 2000, 2, 1000, "", 0},
       .access = Access::None},
      // Derived families. The mixture's quantile is the generic search's
      // (value tolerance 0.001); the sums' examples are discrete, whose
      // distribution functions and quantiles walk the enumerated values (a
      // continuous sum's distribution function integrates a density that is
      // itself an integral, too slow for a sweep); Poisson's values stop at
      // its 0.999 bound, whose tail the generic moments miss. Fits move the
      // components' parameters: two moments cannot determine a mixture's
      // four, and a discrete sum's data determine the sum of its Poisson
      // means, not each; a difference's mean and variance give both.
      {.family = "Mixture", .count = 0,
       .parmNames = "p1,BasisDist1(Parms),p2,BasisDist2(Parms),...,BasisDistK(Parms)", .codes = "", .letters = "",
       .examples = {{"Mixture(0.3,Normal(0,1),Normal(3,1))", {0.3L, 0, 1, 3, 1},
                     "Mixture(0.3,Normal(0,1),0.7,Normal(3,1))", {}},
                    {"Mixture(0.5,UniformInt(1,3),0.5,UniformInt(2,4))", {0.5L, 1, 3, 2, 4},
                     "Mixture(0.5,UniformInt(1,3),0.5,UniformInt(2,4))", {}}},
       .refusals = {},
       .factoryRefusals = {Count("Mixture()", "Mixture distribution requires at least 1 basis distribution."),
                           ValueRefused("Mixture(half,Normal(0,1),Normal(1,1))", "Mixture",
                                        "Mixture probabilities must be real numbers.")},
       .sweep = {5e-4L, 1e-5L, 1e-8L, 4000},
       .fit = {"Mixture(0.4,Normal(0,1),Normal(4,1.5))", "Mixture(0.4,Normal(1,2),Normal(3,1))", "FRRRR", 2000, 2,
               3000, "L", 0.15L}},
      // Its illegal-index warning names "InfMixRV.", as the system words it
      // (the InfMix tests check it).
      {.family = "InfMix", .count = 3, .parmNames = "RV1,MixParm,RV2(Parms)", .codes = "", .letters = "",
       .examples = {{"InfMix(Poisson(1),1,UniformInt(1,3))", {1, 1, 3}, "InfMix(Poisson(1),1,UniformInt(1,3))", {}}},
       .refusals = {},
       .factoryRefusals = {Count("InfMix(Poisson(1),1)", "InfMix distribution requires 3 parameters."),
                           {"InfMix(Poisson(1),mu,Gamma(2,0.5))", "Illegal parameter number mu\n" + RefusedText("InfMix")}},
       .sweep = {1e-18L, 1e-15L, 1e-2L, 4000},
       .fit = {"InfMix(Poisson(1),1,Constant(3))", "InfMix(Poisson(1),1,Constant(2))", "FR", 2000, 2, 3000, "LM",
               0.15L},
       .access = Access::None},
      {.family = "Convolution", .count = 0, .parmNames = "Basis1(Parms),Basis2(Parms)", .codes = "", .letters = "",
       .examples = {{"Convolution(UniformInt(1,6),Poisson(2))", {1, 6, 2}, "Convolution(UniformInt(1,6),Poisson(2))", {}},
                    {"Convolution(Normal(0,1),Exponential(2),Uniform(1,3))", {0, 1, 2, 1, 3},
                     "Convolution(Normal(0,1),Exponential(2),Uniform(1,3))", {}}},
       .refusals = {},
       .factoryRefusals = {{"Convolution(Normal(0,1),Nowhere(1))",
                            W("Unrecognized distribution family: Nowhere") + RefusedText("Nowhere") +
                                "Error initializing Convolution basis distribution.\n" + RefusedText("Convolution")}},
       .sweep = {1e-18L, 1e-15L, 1e-2L, 4000},
       .fit = {"Convolution(Poisson(2),Poisson(3))", "Convolution(Poisson(1),Poisson(4))", "RR", 500, 2, 300, "", 0}},
      // A sum of copies: its object is a Convolution, whose illegal-index
      // warnings name "Convolution".
      {.family = "ConvolutionIID", .count = 0, .parmNames = "N,Basis(Parms)", .codes = "", .letters = "",
       .examples = {{"ConvolutionIID(3,UniformInt(0,4))", {0, 4, 0, 4, 0, 4},
                     "Convolution(UniformInt(0,4),UniformInt(0,4),UniformInt(0,4))", {}}},
       .refusals = {},
       .factoryRefusals = {{"ConvolutionIID(2.5,Normal(0,1))",
                            "Illegal argument list for ConvolutionIID\n" + RefusedText("ConvolutionIID")},
                           {"ConvolutionIID(21,Normal(0,1))",
                            "Illegal argument list for ConvolutionIID\n" + RefusedText("ConvolutionIID")}},
       .sweep = {1e-18L, 1e-14L, 1e-12L, 4000},
       .fit = {"ConvolutionIID(2,Poisson(2))", "ConvolutionIID(2,Poisson(1))", "RR", 500, 2, 300, "", 0},
       .access = Access::None},
      {.family = "Difference", .count = 0, .parmNames = "Basis1(Parms),Basis2(Parms)", .codes = "", .letters = "",
       .examples = {{"Difference(Poisson(5),UniformInt(1,3))", {5, 1, 3}, "Difference(Poisson(5),UniformInt(1,3))", {}}},
       .refusals = {},
       .factoryRefusals = {{"Difference(Normal(0,1))", "Difference distribution must have exactly 2 basis distributions.\n" +
                                                          RefusedText("Difference")}},
       .sweep = {1e-18L, 1e-15L, 1e-2L, 4000},
       .fit = {"Difference(Poisson(5),Poisson(2))", "Difference(Poisson(4),Poisson(1))", "RR", 500, 2, 300, "M",
               0.3L}},
      // Order statistics and races. Quantiles are generic, to the default
      // value tolerance 0.001, and so are most moments; OrdExp's closed-form
      // moments are those of the uncut distribution, whose support holds all
      // but 1e-6 of each tail. The fits move the components' parameters; the
      // minimum of two different normals, the pooled order of two samples
      // and the race bound are fitted without checking their estimates
      // (their parameters trade off against each other). Their illegal
      // indexes follow their own rules, and a refused Init leaves the
      // description UNKNOWN as every derived family's does: both are tested
      // with the families.
      {.family = "OrderIID", .count = 2, .parmNames = "i,n,BasisDist(Parms)", .codes = "II", .letters = "FF",
       .examples = {{"OrderIID(2,5,Normal(10,2))", {2, 5, 10, 2}, "OrderIID(2,5,Normal(10,2))", {3, 6, 11, 3}},
                    {"OrderIID(1,1,Uniform(0,1))", {1, 1, 0, 1}, "OrderIID(1,1,Uniform(0,1))", {}}},
       .refusals = {},
       .factoryRefusals = {Count("OrderIID(1,3)", "OrderIID distribution requires 3 parameters.")},
       .sweep = {1e-3L, 1e-5L, 1e-5L, 4000},
       .fit = {"OrderIID(1,3,Normal(10,2))", "OrderIID(1,3,Normal(9,3))", "FFRR", 1000, 2, 2000, "LMPC", 0.15L},
       .access = Access::Own},
      {.family = "OrdExp", .count = 3, .parmNames = "i,n,ExponentialRate", .codes = "IIR", .letters = "FFR",
       .examples = {{"OrdExp(2,5,1.5)", {2, 5, 1.5L}, "OrdExp(2,5,1.5)", {3, 6, 2}}},
       .refusals = {},
       .factoryRefusals = {Count("OrdExp(1,4)", "OrdExp distribution requires 3 parameters."),
                           ValueRefused("OrdExp(1,4,-2)", "OrdExp",
                                        "Trying to initialize Exponential distrib. with negative rate.")},
       .sweep = {1e-3L, 1e-5L, 5e-4L, 4000},
       .fit = {"OrdExp(2,5,1.5)", "OrdExp(2,5,1)", "FFR", 1000, 2, 2000, "LMPC", 0.15L},
       .access = Access::Own},
      {.family = "Order", .count = 1, .parmNames = "i,BasisDist1(Parms),...,BasisDistN(Parms)", .codes = "I",
       .letters = "F",
       .examples = {{"Order(2,Normal(0,1),Exponential(2),Uniform(-1,2))", {2, 0, 1, 2, -1, 2},
                     "Order(2,Normal(0,1),Exponential(2),Uniform(-1,2))", {1, 0.5L, 2, 3, -2, 3}}},
       .refusals = {},
       .factoryRefusals = {Count("Order(1)", "Order distribution requires at least 2 parameters.")},
       .sweep = {1e-3L, 1e-5L, 1e-5L, 4000},
       .fit = {"Order(1,Normal(5,1),Normal(6,2))", "Order(1,Normal(4.5,1.5),Normal(6.5,1.5))", "FRRRR", 300, 2, 1000,
               "", 0},
       .access = Access::Own},
      {.family = "OrdBinary", .count = 3, .parmNames = "i,n1,Basis1(Parms),n2,Basis2(Parms)", .codes = "III",
       .letters = "FFF",
       .examples = {{"OrdBinary(3,4,Normal(0,1),3,Exponential(1))", {3, 4, 0, 1, 3, 1},
                     "OrdBinary(3,4,Normal(0,1),3,Exponential(1))", {2, 5, 0.5L, 2, 4, 2}}},
       .refusals = {},
       .factoryRefusals = {Count("OrdBinary(1,1,Normal(0,1),1)", "OrdBinary distribution requires 5 parameters.")},
       .sweep = {1e-3L, 1e-5L, 1e-5L, 4000},
       .fit = {"OrdBinary(2,2,Normal(0,1),3,Normal(1,1))", "OrdBinary(2,2,Normal(0.5,1.5),3,Normal(0.5,1.5))",
               "FFRRFRR", 150, 2, 300, "", 0},
       .access = Access::Own},
      {.family = "MinBound", .count = 0, .parmNames = "Basis1(Parms),Basis2(Parms)", .codes = "", .letters = "",
       .examples = {{"MinBound(Exponential(1),Gamma(2,1))", {1, 2, 1}, "MinBound(Exponential(1),Gamma(2,1))",
                     {2, 3, 2}}},
       .refusals = {},
       .factoryRefusals = {Count("MinBound(Normal(0,1))", "MinBound distribution requires 2 parameters.")},
       .sweep = {1e-3L, 1e-5L, 1e-5L, 4000},
       .fit = {"MinBound(Exponential(2),Exponential(3))", "MinBound(Exponential(1),Exponential(4))", "RR", 150, 2, 300,
               "", 0},
       .access = Access::Own},

      // The bin families. A bins file on [1, 3] with four bins whose
      // distribution function passes the sweep's quantiles away from the
      // bin edges (where a histogram's density jumps); the approximations
      // use an odd number of bins of a normal, so that no edge falls on its
      // centre. Quantiles are the generic search's, to its value tolerance
      // 0.001 times the largest density. Their parameters are the basis's
      // (none for the file forms), with their own warnings for an illegal
      // index, tested with the families; they draw random values from the
      // basis. The polygons' densities have kinks at their knots, where a
      // difference quotient of the distribution function is off by h times
      // the change of slope; the generic moments of a histogram spread over
      // a normal's 40 standard deviations integrate a step function.
      {.family = "Histogram", .count = 0, .parmNames = "FileName", .codes = "", .letters = "",
       .examples = {{"Histogram(" + binsFile + ")", {}, "Histogram(" + binsFile + ")", {}}},
       .refusals = {{"Histogram(" + oneBin + ")", oneBinRefusal}},
       .factoryRefusals = {Count("Histogram(a,b)", "Wrong number of parameters for Histogram distribution.")},
       .sweep = {1e-3L, 1e-6L, 1e-6L, 4000},
       .fit = {"Histogram(" + binsFile + ")", "Histogram(" + binsFile + ")", "", 1000, 2, 3000, "", 0},
       .access = Access::None},
      {.family = "Polygon", .count = 0, .parmNames = "FileName", .codes = "", .letters = "",
       .examples = {{"Polygon(" + binsFile + ")", {}, "Polygon(" + binsFile + ")", {}}},
       .refusals = {{"Polygon(" + oneBin + ")", oneBinRefusal}},
       .factoryRefusals = {Count("Polygon(a,b)", "Wrong number of parameters for Polygon distribution.")},
       .sweep = {1e-3L, 1e-4L, 1e-6L, 4000},
       .fit = {"Polygon(" + binsFile + ")", "Polygon(" + binsFile + ")", "", 1000, 2, 3000, "", 0},
       .access = Access::None},
      {.family = "FreqPolygon", .count = 0, .parmNames = "FileName", .codes = "", .letters = "",
       .examples = {{"FreqPolygon(" + binsFile + ")", {}, "FreqPolygon(" + binsFile + ")", {}}},
       .refusals = {{"FreqPolygon(" + oneBin + ")", oneBinRefusal}},
       .factoryRefusals = {Count("FreqPolygon(a,b)", "Wrong number of parameters for FreqPolygon distribution.")},
       .sweep = {1e-3L, 1e-4L, 1e-6L, 4000},
       .fit = {"FreqPolygon(" + binsFile + ")", "FreqPolygon(" + binsFile + ")", "", 1000, 2, 3000, "", 0},
       .access = Access::None},
      {.family = "BinCen", .count = 0, .parmNames = "FileName", .codes = "", .letters = "",
       .examples = {{"BinCen(" + binsFile + ")", {}, "BinCen(" + binsFile + ")", {}}},
       .refusals = {{"BinCen(" + oneBin + ")", oneBinRefusal}},
       .factoryRefusals = {Count("BinCen(a,b)", "Wrong number of parameters for BinCen distribution.")},
       .sweep = {1e-18L, 1e-15L, 1e-15L, 4000},
       .fit = {"BinCen(" + binsFile + ")", "BinCen(" + binsFile + ")", "", 1000, 2, 3000, "", 0},
       .access = Access::None},
      {.family = "ApprHistogram", .count = 0, .parmNames = "BasisDistribution(Parms),NBins or FileName", .codes = "",
       .letters = "",
       .examples = {{"ApprHistogram(Normal(0,1),201)", {0, 1}, "ApprHistogram(Normal(0,1),201)", {0.5L, 2}},
                    {"ApprHistogram(" + basisFile + ")", {0, 2}, "ApprHistogram(Uniform(0,2),4)", {}}},
       .refusals = {{"ApprHistogram(Normal(0,1),1)", W("ApprHistogram needs at least 2 bins; it was given 1.")}},
       .factoryRefusals = {Count("ApprHistogram(Normal(0,1),10,2)", "Need 1 or 2 parameters to initialize bin approximation."),
                           {"ApprHistogram(Normal(0,1),ten)", "Illegal parameter number ten\n" + RefusedText("ApprHistogram")}},
       .sweep = {1e-3L, 1e-6L, 1e-6L, 4000},
       .fit = {"ApprHistogram(Normal(1,2),201)", "ApprHistogram(Normal(0.5,3),201)", "RR", 1000, 2, 3000, "LMPC", 0.15L},
       .access = Access::Own},
      {.family = "ApprPolygon", .count = 0, .parmNames = "BasisDistribution(Parms),NBins or FileName", .codes = "",
       .letters = "",
       .examples = {{"ApprPolygon(Normal(0,1),201)", {0, 1}, "ApprPolygon(Normal(0,1),201)", {0.5L, 2}},
                    {"ApprPolygon(" + basisFile + ")", {0, 2}, "ApprPolygon(Uniform(0,2),4)", {}}},
       .refusals = {{"ApprPolygon(Normal(0,1),1)", W("ApprPolygon needs at least 2 bins; it was given 1.")}},
       .factoryRefusals = {Count("ApprPolygon(Normal(0,1),10,2)", "Need 1 or 2 parameters to initialize bin approximation."),
                           {"ApprPolygon(Normal(0,1),ten)", "Illegal parameter number ten\n" + RefusedText("ApprPolygon")}},
       .sweep = {1e-3L, 1e-4L, 1e-6L, 4000},
       .fit = {"ApprPolygon(Normal(1,2),201)", "ApprPolygon(Normal(0.5,3),201)", "RR", 1000, 2, 3000, "LMPC", 0.15L},
       .access = Access::Own},
      {.family = "ApprFreqPolygon", .count = 0, .parmNames = "BasisDistribution(Parms),NBins or FileName", .codes = "",
       .letters = "",
       .examples = {{"ApprFreqPolygon(Normal(0,1),201)", {0, 1}, "ApprFreqPolygon(Normal(0,1),201)", {0.5L, 2}},
                    {"ApprFreqPolygon(" + basisFile + ")", {0, 2}, "ApprFreqPolygon(Uniform(0,2),4)", {}}},
       .refusals = {{"ApprFreqPolygon(Normal(0,1),1)", W("ApprFreqPolygon needs at least 2 bins; it was given 1.")}},
       .factoryRefusals = {Count("ApprFreqPolygon(Normal(0,1),10,2)", "Need 1 or 2 parameters to initialize bin approximation."),
                           {"ApprFreqPolygon(Normal(0,1),ten)", "Illegal parameter number ten\n" + RefusedText("ApprFreqPolygon")}},
       .sweep = {1e-3L, 1e-4L, 1e-6L, 4000},
       .fit = {"ApprFreqPolygon(Normal(1,2),201)", "ApprFreqPolygon(Normal(0.5,3),201)", "RR", 1000, 2, 3000, "LMPC", 0.15L},
       .access = Access::Own},
      {.family = "ApprBinCen", .count = 0, .parmNames = "BasisDistribution(Parms),NBins or FileName", .codes = "",
       .letters = "",
       .examples = {{"ApprBinCen(Normal(0,1),201)", {0, 1}, "ApprBinCen(Normal(0,1),201)", {0.5L, 2}},
                    {"ApprBinCen(" + basisFile + ")", {0, 2}, "ApprBinCen(Uniform(0,2),4)", {}}},
       .refusals = {{"ApprBinCen(Normal(0,1),1)", W("ApprBinCen needs at least 2 bins; it was given 1.")}},
       .factoryRefusals = {Count("ApprBinCen(Normal(0,1),10,2)", "Need 1 or 2 parameters to initialize bin approximation."),
                           {"ApprBinCen(Normal(0,1),ten)", "Illegal parameter number ten\n" + RefusedText("ApprBinCen")}},
       .sweep = {1e-18L, 1e-15L, 1e-15L, 4000},
       .fit = {"ApprBinCen(Normal(1,2),201)", "ApprBinCen(Normal(0.5,3),201)", "RR", 1000, 2, 3000, "M", 0.15L},
       .access = Access::Own},
  };
}

}  // namespace

const std::vector<Specification>& Specifications() {
  static const std::vector<Specification> list = Build();
  return list;
}

const Specification* FindSpecification(const std::string& family) {
  for (const Specification& s : Specifications())
    if (s.family == family) return &s;
  return nullptr;
}

}  // namespace kestrum::test
