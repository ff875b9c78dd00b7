#include "distributions/derived/PairSum.hpp"

#include <algorithm>
#include <cmath>

#include "distributions/core/FamilySupport.hpp"
#include "distributions/core/MassPoints.hpp"
#include "numerics/Quadrature.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

PairSumRV::PairSumRV(int sign, const Texts& texts, const ParmTable& table) : sign_(sign), texts_(texts) {
  UseParmTable(table);
  Description = texts.Name;
  Kind = RVKind::Continuous;
  Parms.Init(FitControl, true);
}

PairSumRV::~PairSumRV() {
  X2.Reset();
  X1.Reset();
}

void PairSumRV::Init() {
  if (!ComponentsReady({X1.get(), X2.get()}, texts_.Uninitialised)) return;
  TakeParmsFromTable();
  ClearComponentCaches({X1.get(), X2.get()});
  Kind = X1->Kind == RVKind::Discrete && X2->Kind == RVKind::Discrete ? RVKind::Discrete : RVKind::Continuous;
  DescribeSum();
  if (sign_ > 0) {
    LowerBound = X1->LowerBound + X2->LowerBound;
    UpperBound = X1->UpperBound + X2->UpperBound;
  } else {
    LowerBound = X1->LowerBound - X2->UpperBound;
    UpperBound = X1->UpperBound - X2->LowerBound;
  }
  Enumerate();
  // Where each continuous summand's probability lies, for the panels of the
  // integrals; the components keep their parameters until the next Init.
  // Normals, or a nested sum of normals, make a normal.
  normalSum_ = false;
  auto normalOf = [](GenericRV* rv) -> const NormalRV* {
    if (auto* n = dynamic_cast<NormalRV*>(rv)) return n;
    if (auto* p = dynamic_cast<PairSumRV*>(rv); p != nullptr && p->normalSum_) return &p->normal_;
    return nullptr;
  };
  if (const NormalRV* a = normalOf(X1.get()); a != nullptr) {
    if (const NormalRV* b = normalOf(X2.get()); b != nullptr) {
      DescriptionsSuppressed quiet;
      normal_.Init(a->Mu + static_cast<Real>(sign_) * b->Mu, std::hypot(a->Sigma, b->Sigma));
      normalSum_ = normal_.Initialized;
    }
  }
  nPoints1_ = X1->Kind == RVKind::Continuous ? MassPoints(*X1, points1_.data(), MassDetail::Lean) : 0;
  nPoints2_ = X2->Kind == RVKind::Continuous ? MassPoints(*X2, points2_.data(), MassDetail::Lean) : 0;
  Accept();
}

void PairSumRV::Enumerate() {
  values_.clear();
  NValues = 0;
  if (Kind != RVKind::Discrete) return;
  const int32_t n1 = X1->NValues;
  const int32_t n2 = X2->NValues;
  if (n1 < 1 || n2 < 1 || static_cast<std::size_t>(n1) * static_cast<std::size_t>(n2) > MaxPairs) return;
  for (int32_t i = 1; i <= n1; ++i) {
    const Real v = X1->IthValue(i);
    for (int32_t j = 1; j <= n2; ++j) values_.push_back(v + sign_ * X2->IthValue(j));
  }
  std::sort(values_.begin(), values_.end());
  values_.erase(std::unique(values_.begin(), values_.end()), values_.end());
  NValues = static_cast<int32_t>(values_.size());
}

bool PairSumRV::LegalValue(Real x) {
  if (Kind == RVKind::Continuous || values_.empty()) return GenericRV::LegalValue(x);
  return std::binary_search(values_.begin(), values_.end(), x);
}

Real PairSumRV::NearestLegal(Real x) {
  if (Kind == RVKind::Continuous || values_.empty()) return GenericRV::NearestLegal(x);
  const auto above = std::lower_bound(values_.begin(), values_.end(), x);
  if (above == values_.begin()) return *above;
  if (above == values_.end()) return values_.back();
  const Real below = *(above - 1);
  return x - below <= *above - x ? below : *above;
}

Real PairSumRV::IthValue(int32_t i) {
  if (values_.empty()) return GenericRV::IthValue(i);
  if (i < 1) return values_.front();
  if (static_cast<std::size_t>(i) > values_.size()) return values_.back();
  return values_[static_cast<std::size_t>(i - 1)];
}

Real PairSumRV::PDF(Real x) {
  if (normalSum_) return normal_.PDF(x);
  if (x < LowerBound || x > UpperBound) return 0;
  GenericRV& a = *X1;
  GenericRV& b = *X2;
  if (a.Kind == RVKind::Mixed || b.Kind == RVKind::Mixed) {
    Warning(15, texts_.MixedKind);
    return 0;
  }
  const Real s = static_cast<Real>(sign_);
  if (a.Kind == RVKind::Discrete) {
    // Over X1's values: X2 must make up the rest.
    Real sum = 0;
    for (int32_t i = 1; i <= a.NValues; ++i) {
      const Real v = a.IthValue(i);
      const Real p = a.PDF(v);
      if (p != 0) sum += p * b.PDF(s * (x - v));
    }
    return sum;
  }
  if (b.Kind == RVKind::Discrete) {
    Real sum = 0;
    for (int32_t i = 1; i <= b.NValues; ++i) {
      const Real w = b.IthValue(i);
      const Real p = b.PDF(w);
      if (p != 0) sum += p * a.PDF(x - s * w);
    }
    return sum;
  }
  // Both continuous: the integral over X1's value t of f1(t) f2(s (x - t)),
  // over the t for which both densities can be positive.
  Real lo;
  Real hi;
  if (sign_ > 0) {
    lo = std::max(x - b.UpperBound, a.LowerBound);
    hi = std::min(x - b.LowerBound, a.UpperBound);
  } else {
    lo = std::max(x + b.LowerBound, a.LowerBound);
    hi = std::min(x + b.UpperBound, a.UpperBound);
  }
  if (!(lo < hi)) return 0;
  const QuadratureResult r =
      Integrate([&a, &b, x, s](Real t) { return a.PDF(t) * b.PDF(s * (x - t)); }, lo, hi, true, x, -s);
  if (!r.converged) Warning(8, texts_.NoConvergence);
  return r.value;
}

template <class Fn>
QuadratureResult PairSumRV::Integrate(Fn f, Real lo, Real hi, bool overX1, Real c, Real k) {
  // Panels cut where either summand's probability lies: the points of the
  // summand integrated over, and c + k p for each point p of the other, the
  // variable at which the other summand's value is at p.
  const std::array<Real, MaxMassPoints>& own = overX1 ? points1_ : points2_;
  const std::array<Real, MaxMassPoints>& other = overX1 ? points2_ : points1_;
  const int nOwn = overX1 ? nPoints1_ : nPoints2_;
  const int nOther = overX1 ? nPoints2_ : nPoints1_;
  std::array<Real, 2 * MaxMassPoints + 2> edges;
  int n = 0;
  for (int i = 0; i < nOwn; ++i) edges[static_cast<std::size_t>(n++)] = own[static_cast<std::size_t>(i)];
  for (int i = 0; i < nOther; ++i) edges[static_cast<std::size_t>(n++)] = c + k * other[static_cast<std::size_t>(i)];
  n = MakePartition(edges.data(), n, lo, hi);
  return AdaptiveGauss(f, edges.data(), n, IntegralPrecision2);
}

Real PairSumRV::CDF(Real x) {
  if (normalSum_) return normal_.CDF(x);
  if (Kind == RVKind::Discrete) return GenericRV::CDF(x);
  if (x >= UpperBound) return 1;
  if (x <= LowerBound) return 0;
  GenericRV& a = *X1;
  GenericRV& b = *X2;
  if (a.Kind == RVKind::Mixed || b.Kind == RVKind::Mixed) {
    Warning(15, texts_.MixedKind);
    return 0;
  }
  // P(X1 + X2 <= x) and P(X1 - X2 <= x) given the discrete summand's value.
  if (a.Kind == RVKind::Discrete) {
    Real sum = 0;
    for (int32_t i = 1; i <= a.NValues; ++i) {
      const Real v = a.IthValue(i);
      const Real p = a.PDF(v);
      if (p != 0) sum += p * (sign_ > 0 ? b.CDF(x - v) : 1 - b.CDF(v - x));
    }
    return sum;
  }
  if (b.Kind == RVKind::Discrete) {
    Real sum = 0;
    for (int32_t i = 1; i <= b.NValues; ++i) {
      const Real w = b.IthValue(i);
      const Real p = b.PDF(w);
      if (p != 0) sum += p * a.CDF(x + (sign_ > 0 ? -w : w));
    }
    return sum;
  }
  // Both continuous: one integral of a density times a distribution
  // function, never of 1 - F, which would lose a small tail to rounding.
  // The sum: over X1's value t, f1(t) F2(x - t), up to the t beyond which
  // X2 cannot complete it. The difference, X1 <= x + X2: over X2's value w,
  // f2(w) F1(x + w), from the w below which X1 cannot stay under x + w.
  QuadratureResult r;
  if (sign_ > 0) {
    const Real lo = a.LowerBound;
    const Real hi = std::min(a.UpperBound, x - b.LowerBound);
    if (!(lo < hi)) return 0;
    r = Integrate([&a, &b, x](Real t) { return a.PDF(t) * b.CDF(x - t); }, lo, hi, true, x, -1);
  } else {
    const Real lo = std::max(b.LowerBound, a.LowerBound - x);
    const Real hi = b.UpperBound;
    if (!(lo < hi)) return 0;
    r = Integrate([&a, &b, x](Real w) { return b.PDF(w) * a.CDF(x + w); }, lo, hi, false, -x, 1);
  }
  if (!r.converged) Warning(8, texts_.NoConvergence);
  return std::clamp(r.value, Real{0}, Real{1});
}

}  // namespace kestrum
