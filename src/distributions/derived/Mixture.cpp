/*
 * Builds and evaluates a weighted combination of K component distributions. SetCount sizes the
 * tables, the caller fills in probabilities and components, and Init then checks them, derives the
 * last probability and prepares the running sums. Density, CDF, moments and integrals are weighted
 * sums over the components, while Random picks one component by its running sum. Quantiles use the
 * generic search for a continuous mixture and a bracketed bisection for the others. Probabilities
 * count from 1, but the component pointers count from 0.
 */
#include "distributions/derived/Mixture.hpp"

#include <cmath>
#include <string>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/Registry.hpp"
#include "distributions/derived/DerivedUnits.hpp"
#include "random/RNG.hpp"
#include "support/Console.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

namespace {

// Running sums further than this from 1 are warned about.
constexpr Real SumTolerance = 1e-6L;
// Longest description; a longer one is cut and ends in "..)".
constexpr std::size_t MaxDescription = 255;

Real ReadProb(const GenericRV& rv, int16_t i) { return static_cast<const MixtureRV&>(rv).Probs[static_cast<std::size_t>(i)]; }

// The const_cast is needed because Comp has no const form; nothing is changed here.
GenericRV* ReadComponent(const GenericRV& rv, int16_t i) {
  return const_cast<MixtureRV&>(static_cast<const MixtureRV&>(rv)).Comp(i).get();
}

// The own values are p1..p_{K-1}, in order.
void ReinitMixture(GenericRV& rv, const Real* values) {
  auto& m = static_cast<MixtureRV&>(rv);
  // Values count from 0 and Probs from 1. The last probability is not among the values, since Init
  // derives it.
  for (int16_t i = 1; i < m.Count; ++i) m.Probs[static_cast<std::size_t>(i)] = values[i - 1];
  m.Init();
}

}  // namespace

// The table is a member rather than a static constant as in the other families, because its rows
// depend on K. Until SetCount runs there are no components, and Probs and CumProbs hold just their
// unused slot 0.
MixtureRV::MixtureRV() {
  Description = "Mixture";
  Kind = RVKind::Continuous;
  MarkClosedForm({Fn::PDF, Fn::CDF, Fn::MGF, Fn::RawMoment, Fn::Random});
  table_.Name = "Mixture";
  table_.Letters = "";
  table_.Reinit = &ReinitMixture;
  table_.ClearsOnRead = false;
  table_.ClearsOnWrite = true;
  CumProbs.assign(1, 0);
  Probs.assign(1, 0);
  Parms.Init(FitControl, true);
}

MixtureRV::~MixtureRV() {
  // The components go from the last to the first.
  for (auto it = components_.rbegin(); it != components_.rend(); ++it) (*it)->Reset();
}

void MixtureRV::SetCount(int16_t k) {
  for (auto it = components_.rbegin(); it != components_.rend(); ++it) (*it)->Reset();
  Count = k;
  components_.clear();
  for (int16_t i = 0; i < k; ++i) components_.push_back(std::make_unique<Component<>>(OwnsComponents));
  parts_.assign(static_cast<std::size_t>(k), nullptr);
  // One slot more than k, so that index i runs from 1 to k. The probabilities start at 0 and the
  // caller must fill them before Init.
  Probs.assign(static_cast<std::size_t>(k) + 1, 0);
  CumProbs.assign(static_cast<std::size_t>(k) + 1, 0);
  CumReady = false;
  // p1, D1, p2, D2, ..., p_{K-1}, D_{K-1}, D_K.
  rows_.clear();
  // K = 3 gives five rows: p1, D1, p2, D2, D3. The last probability gets no row because it is not
  // free to vary: it follows from the others.
  for (int16_t i = 1; i <= k; ++i) {
    if (i < k) {
      ParmRow p;
      p.Form = ParmForm::Bounded;
      p.Read = &ReadProb;
      p.Index = i;
      p.Lo = 0;
      p.Hi = 1;
      rows_.push_back(p);
    }
    rows_.push_back(ComponentRow(&ReadComponent, i));
  }
  // The table takes its rows once the list is complete, and is registered after that.
  table_.Rows = rows_;
  UseParmTable(table_);
}

void MixtureRV::Init() {
  Initialized = false;
  // The pointers are fetched anew on each Init, so a component replaced since the last call is
  // picked up before the sums use it.
  for (int16_t i = 1; i <= Count; ++i) parts_[static_cast<std::size_t>(i - 1)] = Comp(i).get();
  // This must come before the reading of parts_[0] below, which needs at least one component.
  if (Count < 1) {
    Refuse("Trying to initialize Mixture distrib. with uninitialized component.");
    return;
  }
  for (GenericRV* c : parts_) {
    if (c == nullptr || !c->Initialized) {
      Refuse("Trying to initialize Mixture distrib. with uninitialized component.");
      return;
    }
  }
  Real s = 0;
  for (int16_t i = 1; i < Count; ++i) {
    const Real p = Probs[static_cast<std::size_t>(i)];
    // The running total is tested at each step: 0.7 followed by 0.5 gives 1.2 and is refused.
    s += p;
    // Written so that a probability that is not a number fails too.
    if (!(s <= 1) || !(p >= 0)) {
      Refuse("Trying to initialize Mixture distrib. with illegal probabilities.");
      return;
    }
  }
  // Whatever stood in the last slot is overwritten: 0.2 and 0.3 leave 0.5, and a single component
  // gets 1.
  Probs[static_cast<std::size_t>(Count)] = 1 - s;

  ClearCaches();
  if (ResetComponents)
    for (GenericRV* c : parts_) c->ClearCaches();
  TakeParmsFromTable();
  CumReady = false;
  Describe();

  // One component of a different kind is enough to make the whole mixture Mixed, which sends
  // InverseCDF to its bisection.
  Kind = parts_[0]->Kind;
  for (GenericRV* c : parts_)
    if (c->Kind != Kind) Kind = RVKind::Mixed;

  // Bounds come from components that can actually occur. The flag makes the first of these replace
  // the old bounds, so that limits from an earlier Init do not survive.
  bool first = true;
  for (int16_t i = 1; i <= Count; ++i) {
    if (!(Probs[static_cast<std::size_t>(i)] > 0)) continue;
    const GenericRV* c = parts_[static_cast<std::size_t>(i - 1)];
    if (first || c->LowerBound < LowerBound) LowerBound = c->LowerBound;
    if (first || c->UpperBound > UpperBound) UpperBound = c->UpperBound;
    first = false;
  }
  // The running sums of the accepted probabilities, at once, so that the
  // operations only read them.
  EnsureRunningSums();
  Accept();
}

void MixtureRV::Describe() {
  if (!BuildDescriptions) return;
  std::string& d = Description;
  d = "Mixture";
  bool leftOut = false;
  for (int16_t i = 1; i <= Count; ++i) {
    const std::string p = RealToStr(Probs[static_cast<std::size_t>(i)]);
    const std::string& c = parts_[static_cast<std::size_t>(i - 1)]->Description;
    // The 2 counts the commas before the probability and the component. A pair is added whole or
    // not at all.
    if (d.size() + 2 + p.size() + c.size() > MaxDescription) {
      leftOut = true;
      break;
    }
    d += ',';
    d += p;
    d += ',';
    d += c;
  }
  // Each item was added with a leading comma, so the first comma becomes the opening parenthesis:
  // "Mixture,0.3,A" turns into "Mixture(0.3,A".
  const std::size_t comma = d.find(',');
  if (comma != std::string::npos) d[comma] = '(';
  // A text of exactly 255 characters has no room for the closing parenthesis, so it is cut too.
  // Cutting to 252 leaves space for the three closing characters.
  if (leftOut || d.size() >= MaxDescription) {
    if (d.size() > MaxDescription - 3) d.resize(MaxDescription - 3);
    d += "..)";
  } else {
    d += ')';
  }
}

bool MixtureRV::EnsureRunningSums() {
  if (CumReady) return true;
  CumProbs[0] = 0;
  for (int16_t i = 1; i <= Count; ++i)
    CumProbs[static_cast<std::size_t>(i)] = CumProbs[static_cast<std::size_t>(i - 1)] + Probs[static_cast<std::size_t>(i)];
  // When the sum is off by more than the tolerance, CumReady stays false, so the next caller adds
  // up and warns again.
  const Real sum = CumProbs[static_cast<std::size_t>(Count)];
  if (sum < 1 - SumTolerance) {
    Warning(4, "1 > Sum of Mixture probabilities = " + RealToStr(sum));
  } else if (sum > 1 + SumTolerance) {
    Warning(4, "1 < Sum of Mixture probabilities = " + RealToStr(sum));
  } else {
    CumReady = true;
  }
  return CumReady;
}

// ---- The weighted sums over the components with positive probability.

Real MixtureRV::PDF(Real x) {
  if (!CumReady) EnsureRunningSums();
  Real s = 0;
  // Shifted by one so that p[i] belongs to parts_[i]. A component of zero weight is not evaluated,
  // so an infinite density there cannot turn the sum into not a number.
  const Real* p = Probs.data() + 1;
  for (std::size_t i = 0; i < parts_.size(); ++i)
    if (p[i] > 0) s += p[i] * parts_[i]->PDF(x);
  return s;
}

Real MixtureRV::CDF(Real x) {
  if (!CumReady) EnsureRunningSums();
  Real s = 0;
  const Real* p = Probs.data() + 1;
  for (std::size_t i = 0; i < parts_.size(); ++i)
    if (p[i] > 0) s += p[i] * parts_[i]->CDF(x);
  return s;
}

Real MixtureRV::MGF(Real t) {
  if (!CumReady) EnsureRunningSums();
  Real s = 0;
  const Real* p = Probs.data() + 1;
  for (std::size_t i = 0; i < parts_.size(); ++i)
    if (p[i] > 0) s += p[i] * parts_[i]->MGF(t);
  return s;
}

// Raw moments combine linearly by weight. Central moments do not, because each component has its
// own mean.
Real MixtureRV::RawMoment(int16_t n) {
  Real s = 0;
  const Real* p = Probs.data() + 1;
  for (std::size_t i = 0; i < parts_.size(); ++i)
    if (p[i] > 0) s += p[i] * parts_[i]->RawMoment(n);
  return s;
}

// Integration is linear, so each component integrates over the same range and the results are
// weighted.
Real MixtureRV::IntegralXToNxPDF(Real from, Real to, int16_t n) {
  Real s = 0;
  const Real* p = Probs.data() + 1;
  for (std::size_t i = 0; i < parts_.size(); ++i) s += p[i] * parts_[i]->IntegralXToNxPDF(from, to, n);
  return s;
}

Real MixtureRV::IntegralX_muToNxPDF(Real from, Real to, Real mu, int16_t n) {
  Real s = 0;
  const Real* p = Probs.data() + 1;
  for (std::size_t i = 0; i < parts_.size(); ++i) s += p[i] * parts_[i]->IntegralX_muToNxPDF(from, to, mu, n);
  return s;
}

Real MixtureRV::Random() {
  if (!CumReady) EnsureRunningSums();
  const Real u = CurrentRNG->RealRNG();
  // With probabilities 0.2, 0.3 and 0.5 the running sums are 0.2, 0.5 and 1, so u = 0.4 draws from
  // component 2.
  for (int16_t i = 1; i <= Count; ++i)
    if (u <= CumProbs[static_cast<std::size_t>(i)]) return parts_[static_cast<std::size_t>(i - 1)]->Random();
  // Reached when u exceeds the last running sum, which the tolerance lets lie slightly below 1.
  // The last component then supplies the value.
  Warning(4, "Mixture probabilities do not sum to 1.0.");
  return parts_.back()->Random();
}

bool MixtureRV::LegalValue(Real x) {
  for (GenericRV* c : parts_)
    if (c->LegalValue(x)) return true;
  return false;
}

Real MixtureRV::NearestLegal(Real x) {
  Real best = x;
  Real distance = 0;
  bool first = true;
  for (GenericRV* c : parts_) {
    const Real v = c->NearestLegal(x);
    const Real d = std::fabs(v - x);
    // The strict comparison keeps the earlier component on a tie.
    if (first || d < distance) {
      best = v;
      distance = d;
      first = false;
    }
  }
  return best;
}

Real MixtureRV::InverseCDF(Real p) {
  if (Kind == RVKind::Continuous) return InverseCDFBySearch(p);
  // A bracket from the components' own quantiles, then bisection on the
  // mixture's distribution function.
  Real lo = LowerBound;
  Real hi = UpperBound;
  Real pLo = 0;
  Real pHi = 1;
  // Each component quantile is tried as an end of the bracket. The one with the highest CDF not
  // above p becomes lo and the one with the lowest CDF not below p becomes hi; if none qualifies,
  // the support's bound stays.
  for (GenericRV* comp : parts_) {
    const Real x = comp->InverseCDF(p);
    const Real c = CDF(x);
    if (c <= p && c > pLo) {
      lo = x;
      pLo = c;
    }
    if (c >= p && c < pHi) {
      hi = x;
      pHi = c;
    }
  }
  while (hi - lo > Tolerance) {
    const Real m = (lo + hi) / 2;
    const Real q = CDF(m);
    // An exact hit closes the bracket to one point, which also ends the loop.
    if (q == p) {
      lo = m;
      hi = m;
    } else if (q < p) {
      lo = m;
    } else {
      hi = m;
    }
  }
  return (lo + hi) / 2;
}

// ---- Registration.

void MixtureUnitStart() {
  RegisterFamilyRow<MixtureRV>(
      {.Name = "Mixture",
       .NParms = 0,
       .ParmNames = "p1,BasisDist1(Parms),p2,BasisDist2(Parms),...,BasisDistK(Parms)",
       .TypeCodes = "UUUUU",
       .CountMessage = "Mixture distribution requires at least 1 basis distribution.",
       .RequiredArgs = NoCountCheck},
      [](MixtureRV& rv, const ParsedCommand& p) {
        const int16_t n = p.NArgs;
        if (n < 1) {
          Warning(2, "Mixture distribution requires at least 1 basis distribution.");
          return false;
        }
        // Four arguments are p1, D1, p2, D2, so k is 2. Five leave the last probability out, so k
        // is 3.
        const auto k = static_cast<int16_t>((n + 1) / 2);
        rv.SetCount(k);
        int arg = 1;
        for (int16_t i = 1; i <= k; ++i) {
          // With an odd count the last component has no probability argument, so arg is not
          // advanced here and still points at the component's text.
          if (i == k && n % 2 == 1) {
            Real s = 0;
            for (int16_t j = 1; j < k; ++j) s += rv.Probs[static_cast<std::size_t>(j)];
            rv.Probs[static_cast<std::size_t>(i)] = 1 - s;
          } else {
            const ParsedArg& a = p.Args[static_cast<std::size_t>(arg++)];
            if (a.ArgKind != ParsedArgKind::Integer && a.ArgKind != ParsedArgKind::Real) {
              Warning(4, "Mixture probabilities must be real numbers.");
              return false;
            }
            rv.Probs[static_cast<std::size_t>(i)] = a.ArgValue;
          }
          std::unique_ptr<GenericRV> made;
          if (!CreateComponent(made, ArgText(p, arg++))) {
            Con().WriteLn("Error initializing basis distribution " + IntToStr(i));
            return false;
          }
          // Ownership passes to the mixture's component slot; Init must wait until all slots are
          // filled.
          rv.Comp(i).Own(std::move(made));
        }
        rv.Init();
        return true;
      });
}

}  // namespace kestrum
