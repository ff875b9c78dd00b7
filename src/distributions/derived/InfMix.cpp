/*
 * Evaluates a mixture by setting one parameter of RV1 to theta, asking RV1 for its answer and
 * averaging over theta with RV2's weights. PDF, CDF and RawMoment go through Mix, which
 * integrates, sums or does both; Random makes a two-stage draw instead. RV1 is shared working
 * state: SetTheta changes it during an operation, so Restore must follow before RV1 is used for
 * anything else. Init must run first, because it stores the nominal value and the panel points
 * that Mix relies on.
 */
#include "distributions/derived/InfMix.hpp"

#include <algorithm>
#include <string>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/Registry.hpp"
#include "distributions/derived/DerivedUnits.hpp"
#include "distributions/core/MassPoints.hpp"
#include "numerics/Quadrature.hpp"
#include "support/Console.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

namespace {

// Holds warnings off (and LastWarningCode as it was) while Init probes the
// parent at the ends of the mixing distribution's range, where the parent
// may refuse the value.
class QuietProbe {
 public:
  // Both settings are saved before warnings are switched off, and the destructor puts them back on
  // leaving the scope.
  QuietProbe() : savedNoWarnings_(NoWarnings), savedCode_(LastWarningCode) { NoWarnings = true; }
  ~QuietProbe() {
    NoWarnings = savedNoWarnings_;
    LastWarningCode = savedCode_;
  }
  QuietProbe(const QuietProbe&) = delete;
  QuietProbe& operator=(const QuietProbe&) = delete;

 private:
  bool savedNoWarnings_;
  int32_t savedCode_;
};

}  // namespace

InfMixRV::InfMixRV() {
  static constexpr ParmRow Rows[] = {ComponentRowOf<&InfMixRV::RV1>(), ComponentRowOf<&InfMixRV::RV2>()};
  static constexpr ParmTable Table{.Name = "InfMix",
                                   .Letters = "",
                                   .Rows = Rows,
                                   .Reinit = [](GenericRV& rv, const Real*) {
                                     auto& m = static_cast<InfMixRV&>(rv);
                                     m.Init(m.MixParm);
                                   },
                                   .RetrieveMessage = "Tried to retrieve illegal parameter in InfMixRV.",
                                   .ResetMessage = "Tried to reset illegal parameter of InfMix",
                                   .ClearsOnRead = false,
                                   .ClearsOnWrite = true};
  UseParmTable(Table);
  MarkClosedForm({Fn::PDF, Fn::CDF, Fn::RawMoment, Fn::Random});
  IntegralLevel = 10;
  Description = "InfMix";
  Parms.Init(FitControl, true);
}

InfMixRV::~InfMixRV() {
  RV2.Reset();
  RV1.Reset();
}

void InfMixRV::Init(int16_t mixParm) {
  MixParm = mixParm;
  if (!ComponentsReady({RV1.get(), RV2.get()}, "Tried to initialize InfMix distrib with uninitialized bases.")) return;
  // The index counts from 1 and is tested before ithParm uses it; with a two-parameter parent, 0
  // and 3 are refused.
  if (mixParm < 1 || mixParm > RV1->NParms) {
    Refuse("InfMix parameter number " + IntToStr(mixParm) + " is not a parameter of " + RV1->Description);
    return;
  }
  ClearComponentCaches({RV1.get(), RV2.get()});
  // Read while RV1 still holds its own value, since the probing below changes it and Restore needs
  // the original.
  nominal_ = RV1->ithParm(mixParm);
  Describe("InfMix", {RV1->Description, IntToStr(mixParm), RV2->Description});
  TakeParmsFromTable();
  Kind = RV1->Kind;

  // The bounds of the parent at both ends of the mixing range, the wider of
  // each; the parent's count of values likewise.
  {
    DescriptionsSuppressed quiet;
    QuietProbe probe;
    bool any = false;
    // A parent ranging over 0 to 10 at one end and 0 to 25 at the other gives bounds 0 and 25. The
    // flag any makes the first accepted theta overwrite bounds left by an earlier Init; a refused
    // theta is skipped.
    for (Real theta : {RV2->LowerBound, RV2->UpperBound}) {
      SetTheta(theta);
      if (!RV1->Initialized) continue;
      if (!any || RV1->LowerBound < LowerBound) LowerBound = RV1->LowerBound;
      if (!any || RV1->UpperBound > UpperBound) UpperBound = RV1->UpperBound;
      if (!any || RV1->NValues > NValues) NValues = RV1->NValues;
      any = true;
    }
    Restore();
    // Neither end was accepted, so the bounds come from the parent at its nominal value, which is
    // why Restore runs first.
    if (!any) {
      LowerBound = RV1->LowerBound;
      UpperBound = RV1->UpperBound;
      NValues = RV1->NValues;
    }
  }
  // A discrete RV2 is summed rather than integrated, so it needs no panel points.
  nPoints_ = RV2->Kind == RVKind::Discrete ? 0 : MassPoints(*RV2, points_.data(), MassDetail::Lean);
  Accept();
}

void InfMixRV::Restore() {
  DescriptionsSuppressed quiet;
  SetTheta(nominal_);
}

template <class G>
Real InfMixRV::Mix(G g, bool integrate, bool sum, const char* failMessage) {
  DescriptionsSuppressed quiet;
  Real total = 0;
  if (integrate) {
    auto f = [&](Real theta) -> Real {
      // Where the mixing density is 0 the parent need not be set (it may not
      // even accept the value, at an end of the range).
      const Real w = RV2->PDF(theta);
      if (w == 0) return 0;
      SetTheta(theta);
      if (!RV1->Initialized) return 0;
      return w * g(*RV1);
    };
    // Panels cut at the mixing distribution's quantiles (or its mean and
    // standard deviations), found at Init.
    std::array<Real, MaxMassPoints + 2> edges;
    // A working copy, so points_ stays as Init left it for the next call; the array has two places
    // more than MaxMassPoints.
    std::copy(points_.begin(), points_.begin() + nPoints_, edges.begin());
    const int n = MakePartition(edges.data(), nPoints_, RV2->LowerBound, RV2->UpperBound);
    const QuadratureResult r = AdaptiveGauss(f, edges.data(), n, IntegralPrecision2);
    // Failure to converge only warns; the estimate reached is still added.
    if (!r.converged) Warning(8, failMessage);
    total += r.value;
  }
  if (sum) {
    // Weights 0.3 and 0.7 with g giving 2 and 4 add up to 0.6 + 2.8 = 3.4; a theta the parent
    // refuses adds nothing.
    for (int32_t i = 1; i <= RV2->NValues; ++i) {
      const Real theta = RV2->IthValue(i);
      const Real w = RV2->PDF(theta);
      if (w == 0) continue;
      SetTheta(theta);
      if (RV1->Initialized) total += w * g(*RV1);
    }
  }
  Restore();
  return total;
}

Real InfMixRV::PDF(Real x) {
  switch (RV2->Kind) {
    case RVKind::Continuous:
      return Mix([x](GenericRV& rv1) { return rv1.PDF(x); }, true, false, "InfMixRV.PDF: Integral did not converge.");
    case RVKind::Discrete:
      return Mix([x](GenericRV& rv1) { return rv1.PDF(x); }, false, true, "");
    case RVKind::Mixed: break;
  }
  Warning(15, "Cannot compute InfMix PDF for mixed parameter distributions.");
  return 0;
}

Real InfMixRV::CDF(Real x) {
  // The two flags ask for the integral only with a continuous RV2, the sum only with a discrete
  // one and both with a mixed one.
  return Mix([x](GenericRV& rv1) { return rv1.CDF(x); }, RV2->Kind != RVKind::Discrete,
             RV2->Kind != RVKind::Continuous, "InfMixRV.CDF: Integral did not converge.");
}

Real InfMixRV::RawMoment(int16_t k) {
  // Raw moments average over theta as probabilities do; central moments would not, since the mean
  // can change with theta.
  return Mix([k](GenericRV& rv1) { return rv1.RawMoment(k); }, RV2->Kind != RVKind::Discrete,
             RV2->Kind != RVKind::Continuous, "InfMixRV.RawMoment: Integral did not converge.");
}

Real InfMixRV::Random() {
  const Real theta = RV2->Random();
  Real x;
  {
    DescriptionsSuppressed quiet;
    SetTheta(theta);
    x = RV1->Random();
  }
  Restore();
  return x;
}

// A discrete parent's values, legal values and nearest values are its own.
bool InfMixRV::LegalValue(Real x) {
  // Only a continuous parent takes the generic route; otherwise RV1 answers at its nominal value,
  // as left by Restore.
  if (Kind == RVKind::Continuous) return GenericRV::LegalValue(x);
  return RV1->LegalValue(x);
}

Real InfMixRV::NearestLegal(Real x) {
  if (Kind == RVKind::Continuous) return GenericRV::NearestLegal(x);
  return RV1->NearestLegal(x);
}

Real InfMixRV::IthValue(int32_t i) {
  if (Kind == RVKind::Continuous) return GenericRV::IthValue(i);
  return RV1->IthValue(i);
}

void InfMixUnitStart() {
  RegisterFamilyRow<InfMixRV>(
      {.Name = "InfMix",
       .NParms = 3,
       .ParmNames = "RV1,MixParm,RV2(Parms)",
       .TypeCodes = "UUUUU",
       .CountMessage = "InfMix distribution requires 3 parameters.",
       .RequiredArgs = NoCountCheck},
      [](InfMixRV& rv, const ParsedCommand& p) {
        if (p.NArgs < 3) {
          Warning(2, "InfMix distribution requires 3 parameters.");
          return false;
        }
        if (p.Args[2].ArgKind != ParsedArgKind::Integer) {
          Con().WriteLn("Illegal parameter number " + p.Args[2].ArgText);
          return false;
        }
        std::unique_ptr<GenericRV> parent;
        if (!MakeDistributionOK(parent, p.Args[1].ArgText)) {
          Con().WriteLn("Error initializing InfMix parent distribution " + p.Args[1].ArgText);
          return false;
        }
        std::unique_ptr<GenericRV> mixing;
        if (!MakeDistributionOK(mixing, p.Args[3].ArgText)) {
          Con().WriteLn("Error initializing InfMix parm distribution " + p.Args[3].ArgText);
          return false;
        }
        // Ownership passes before Init, which checks both components; Init also tests the range of
        // the parameter number.
        rv.RV1.Own(std::move(parent));
        rv.RV2.Own(std::move(mixing));
        rv.Init(RoundToInt16(p.Args[2].ArgValue));
        return true;
      });
}

}  // namespace kestrum
