#include "distributions/derived/PairSum.hpp"

#include <algorithm>
#include <cmath>

#include "numerics/FuncObj.hpp"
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
  // Rounding can put an end just outside the other density's support (x
  // minus a lower bound of 1e-33 is x itself), where that density is 0 while
  // it is positive just inside: such an end would make the trapezoid rule
  // converge only linearly. The end moves inward by the few units in the
  // last place that bring it back.
  auto inside = [&b, x, s](Real t) {
    const Real w = s * (x - t);
    return w >= b.LowerBound && w <= b.UpperBound;
  };
  for (int k = 0; k < 4 && lo < hi && !inside(lo); ++k) lo = std::nextafter(lo, hi);
  for (int k = 0; k < 4 && lo < hi && !inside(hi); ++k) hi = std::nextafter(hi, lo);
  if (!(lo < hi)) return 0;
  auto f = MakeFunctionObject([&a, &b, x, s](Real t) { return a.PDF(t) * b.PDF(s * (x - t)); });
  const TrapezoidResult r = TrapezoidIntegral(f, lo, hi, IntegralPrecision1, IntegralPrecision2, IntegralLevel);
  if (!r.converged) Warning(8, texts_.NoConvergence);
  return r.value;
}

}  // namespace kestrum
