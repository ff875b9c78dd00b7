#include "distributions/derived/Convolution.hpp"

#include <cmath>
#include <string>
#include <string_view>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/Registry.hpp"
#include "distributions/derived/DerivedUnits.hpp"
#include "distributions/families/Exponential.hpp"
#include "support/Console.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

namespace {

constexpr PairSumRV::Texts ConvolutionTexts{"Convolution", "Tried to initialize convolution with uninitialized bases.",
                                           "ConvolutionRV.PDF: Integral did not converge.",
                                           "Cannot compute PDF for this type of convolution."};

// The most copies a ConvolutionIID may make in all, counting the copies of
// the ConvolutionIIDs nested in its basis: each copy is a distribution
// object of its own, and a short text could otherwise ask for millions.
constexpr long MaxIIDCopies = 400;
// The product of the counts of the ConvolutionIID factories now running.
thread_local constinit long iidCopiesInProgress = 1;

const std::string_view ConvolutionPrefix = "Convolution(";

// A component's description within the sum: a nested sum loses its name
// and parentheses, so that Convolution(A,B,C) lists A, B and C flat.
std::string_view Flat(const std::string& d) {
  std::string_view v = d;
  if (v.substr(0, ConvolutionPrefix.size()) == ConvolutionPrefix && v.size() > ConvolutionPrefix.size()) {
    v.remove_prefix(ConvolutionPrefix.size());
    v.remove_suffix(1);
  }
  return v;
}

// Builds the sum of the n arguments of p: X2 from arguments 2..n (nested
// when there are more than two), then X1 from the first.
bool BuildConvolution(ConvolutionRV& rv, const ParsedCommand& p) {
  const int n = p.NArgs;
  std::string second;
  if (n == 2) {
    second = p.Args[2].ArgText;
  } else {
    second = "Convolution(";
    for (int i = 2; i <= n; ++i) second += p.Args[static_cast<std::size_t>(i)].ArgText + ",";
    if (second.back() == ',') second.back() = ')';
  }
  std::unique_ptr<GenericRV> x2;
  std::unique_ptr<GenericRV> x1;
  if (!MakeDistributionOK(x2, second) || !MakeDistributionOK(x1, p.Args[1].ArgText)) {
    Con().WriteLn("Error initializing Convolution basis distribution.");
    return false;
  }
  rv.X1.Own(std::move(x1));
  rv.X2.Own(std::move(x2));
  rv.Init();
  return true;
}

}  // namespace

ConvolutionRV::ConvolutionRV()
    : PairSumRV(+1, ConvolutionTexts, []() -> const ParmTable& {
        static constexpr ParmRow Rows[] = {ComponentRowOf<&PairSumRV::X1>(), ComponentRowOf<&PairSumRV::X2>()};
        static constexpr ParmTable Table{.Name = "Convolution",
                                         .Letters = "",
                                         .Rows = Rows,
                                         .Reinit = [](GenericRV& rv, const Real*) { static_cast<ConvolutionRV&>(rv).Init(); },
                                         .ClearsOnRead = false};
        return Table;
      }()) {
  MarkClosedForm({Fn::PDF, Fn::CDF, Fn::MGF, Fn::Mean, Fn::Variance, Fn::SkewCubeRoot, Fn::Random});
}

void ConvolutionRV::Init() {
  PairSumRV::Init();
  erlangStages_ = 0;
  if (!Initialized) return;
  // X1 an exponential, X2 an exponential or an Erlang sum, of one rate.
  auto* first = dynamic_cast<ExponentialRV*>(X1.get());
  if (first == nullptr) return;
  int stages = 0;
  if (auto* e = dynamic_cast<ExponentialRV*>(X2.get()); e != nullptr && e->Rate == first->Rate) {
    stages = 2;
  } else if (auto* c = dynamic_cast<ConvolutionRV*>(X2.get());
             c != nullptr && c->erlangStages_ > 0 && c->erlangRate_ == first->Rate) {
    stages = c->erlangStages_ + 1;
  }
  if (stages == 0) return;
  erlangStages_ = stages;
  erlangRate_ = first->Rate;
  Real factorial = 1;  // (k - 1)!, exact for the few stages a sum can have
  for (int j = 2; j < stages; ++j) factorial *= j;
  erlangLnScale_ = stages * std::log(erlangRate_) - std::log(factorial);
}

Real ConvolutionRV::PDF(Real x) {
  if (erlangStages_ == 0) return PairSumRV::PDF(x);
  if (x <= 0) return 0;
  return std::exp(erlangLnScale_ + (erlangStages_ - 1) * std::log(x) - erlangRate_ * x);
}

Real ConvolutionRV::CDF(Real x) {
  if (erlangStages_ == 0) return PairSumRV::CDF(x);
  if (x <= 0) return 0;
  // With y = rate x: below y = k the series e^-y sum over j >= k of y^j / j!,
  // whose terms fall at once; above it 1 - e^-y sum over j < k of y^j / j!,
  // a probability under one half taken from 1.
  const Real y = erlangRate_ * x;
  const int k = erlangStages_;
  if (y <= k) {
    Real factorial = 1;  // k!
    for (int j = 2; j <= k; ++j) factorial *= j;
    Real term = std::exp(k * std::log(y) - y) / factorial;
    Real sum = 0;
    for (int j = k + 1; term > 1e-21L * sum; ++j) {
      sum += term;
      term *= y / j;
    }
    return sum;
  }
  Real term = std::exp(-y);
  Real sum = 0;
  for (int j = 0; j < k; ++j) {
    sum += term;
    term *= y / (j + 1);
  }
  return 1 - sum;
}

void ConvolutionRV::DescribeSum() {
  Describe("Convolution", {Flat(X1->Description), Flat(X2->Description)});
}

Real ConvolutionRV::Random() { return X1->Random() + X2->Random(); }
Real ConvolutionRV::MGF(Real t) { return X1->MGF(t) * X2->MGF(t); }
Real ConvolutionRV::Mean() { return X1->Mean() + X2->Mean(); }
Real ConvolutionRV::Variance() { return X1->Variance() + X2->Variance(); }

Real ConvolutionRV::SkewCubeRoot() {
  // Third central moments add; the cube root keeps the sign of their sum.
  const Real a = X1->SkewCubeRoot();
  const Real b = X2->SkewCubeRoot();
  return std::cbrt(a * a * a + b * b * b);
}

void ConvolutionUnitStart() {
  RegisterFamilyRow<ConvolutionRV>({.Name = "Convolution",
                                    .NParms = 0,
                                    .ParmNames = "Basis1(Parms),Basis2(Parms)",
                                    .TypeCodes = "UUUUU",
                                    .CountMessage = "",
                                    .RequiredArgs = NoCountCheck},
                                   BuildConvolution);
  RegisterFamilyRow<ConvolutionIIDRV>(
      {.Name = "ConvolutionIID",
       .NParms = 0,
       .ParmNames = "N,Basis(Parms)",
       .TypeCodes = "UUUUU",
       .CountMessage = "",
       .RequiredArgs = NoCountCheck},
      [](ConvolutionIIDRV& rv, const ParsedCommand& p) {
        if (p.NArgs != 2 || p.Args[1].ArgKind != ParsedArgKind::Integer || p.Args[2].ArgKind != ParsedArgKind::String ||
            p.Args[1].ArgValue > MaxParsedArgs) {
          Con().WriteLn("Illegal argument list for ConvolutionIID");
          return false;
        }
        const auto count = static_cast<int16_t>(p.Args[1].ArgValue);
        if (count > 1 && iidCopiesInProgress * count > MaxIIDCopies) {
          Con().WriteLn("ConvolutionIID would make more than " + std::to_string(MaxIIDCopies) +
                        " copies of its basis distribution.");
          return false;
        }
        // The same arguments rewritten as count copies of the basis.
        ParsedCommand copies;
        copies.Name = "Convolution";
        copies.NArgs = count > 0 ? count : 0;
        for (int16_t i = 1; i <= copies.NArgs; ++i) copies.Args[static_cast<std::size_t>(i)] = p.Args[2];
        const long saved = iidCopiesInProgress;
        if (count > 1) iidCopiesInProgress *= count;
        const bool made = BuildConvolution(rv, copies);
        iidCopiesInProgress = saved;
        return made;
      });
}

}  // namespace kestrum
