#include "distributions/derived/Order.hpp"

#include <algorithm>
#include <array>
#include <new>

#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

void FirstSample(std::vector<bool>& flags, int pop, int m) {
  if (m > pop) {
    Warning(11, "Sample size exceeds population size in FirstSample.");
    return;
  }
  flags.assign(static_cast<std::size_t>(pop) + 1, false);
  for (int i = 1; i <= m; ++i) flags[static_cast<std::size_t>(i)] = true;
}

bool NextSample(std::vector<bool>& flags, int pop, int m) {
  if (m > pop) {
    Warning(11, "Sample size exceeds population size in NextSample.");
    return false;
  }
  if (m <= 0 || flags.size() < static_cast<std::size_t>(pop) + 1) return false;
  auto at = [&](int i) { return flags[static_cast<std::size_t>(i)]; };
  int i = pop;
  while (i >= 1 && !at(i)) --i;
  if (i < pop) {
    flags[static_cast<std::size_t>(i)] = false;
    flags[static_cast<std::size_t>(i + 1)] = true;
    return true;
  }
  // The highest chosen k whose right neighbour is free.
  int k = pop - 1;
  while (k >= 1 && !(at(k) && !at(k + 1))) --k;
  if (k < 1) return false;
  int q = 0;
  for (int j = k; j <= pop; ++j) q += at(j) ? 1 : 0;
  for (int j = k; j <= pop; ++j) flags[static_cast<std::size_t>(j)] = false;
  for (int j = k + 1; j <= k + q; ++j) flags[static_cast<std::size_t>(j)] = true;
  return true;
}

namespace {
GenericRV* OrderComponent(const GenericRV& rv, int16_t j) { return static_cast<const OrderRV&>(rv).ComponentAt(j); }
}  // namespace

OrderRV::OrderRV() {
  Description = "Order";
  rows_.push_back(Bounded<&OrderRV::K>(0.5L, 0.5L));
  table_ = ParmTable{"Order", "F", rows_, [](GenericRV& rv, const Real* v) {
                       auto& o = static_cast<OrderRV&>(rv);
                       o.Init(RoundTo<int16_t>(v[0]), o.Count);
                     }};
  table_.Beyond = BeyondRange::Silent;
  table_.ClearsOnRead = false;
  table_.ClearsOnWrite = true;
  UseParmTable(table_);
  MarkClosedForm({Fn::CDF, Fn::Random});
  NParms = 1;
  FitControl.assign(1, 'F');
  Parms.Init(FitControl, true);
}

void OrderRV::AddComponent(std::unique_ptr<GenericRV> component) {
  if (Count >= MaxComponents) RunAbort("Order holds at most 5000 components.");
  components_.push_back(std::make_unique<Component<>>(OwnsComponents));
  components_.back()->Own(std::move(component));
  ++Count;
  rows_.push_back(ComponentRow(&OrderComponent, Count));
  // K is confined to [1, n], and the search sees the range widened by a half
  // on each side so that both ends round to an order.
  rows_.front() = Bounded<&OrderRV::K>(0.5L, Count + 0.5L);
  table_.Rows = rows_;
}

void OrderRV::Init(int16_t k, int16_t n) {
  ClearCaches();
  Initialized = false;
  if (!(0 < k && k <= n && n <= MaxComponents && n == Count)) {
    Refuse("Illegal order statistic &/or sample size.");
    return;
  }
  K = k;
  for (int16_t j = 1; j <= Count; ++j) {
    if (!ComponentAt(j) || !ComponentAt(j)->Initialized) {
      Refuse("Tried to initialize Order distrib. before its basis distribs.");
      EndRun(1);
    }
    if (ResetComponents) ComponentAt(j)->ClearCaches();
  }
  TakeParmsFromTable();
  Kind = ComponentAt(1)->Kind;
  for (int16_t j = 2; j <= Count; ++j) {
    if (ComponentAt(j)->Kind != Kind) Kind = RVKind::Mixed;
  }
  ListBuilt = false;
  NValues = 0;
  UseUpper = K >= (Count + 1) / 2;
  SumFrom = UseUpper ? K : 0;
  SumTo = UseUpper ? Count : static_cast<int16_t>(K - 1);
  if (BuildDescriptions) {
    Description = "Order(";
    Description += IntToStr(K);
    for (int16_t j = 1; j <= Count; ++j) {
      Description += ',';
      Description += ComponentAt(j)->Description;
    }
    Description += ')';
  }
  // The K-th smallest lower bound and the K-th smallest upper bound.
  work_.resize(static_cast<std::size_t>(Count));
  for (int16_t j = 1; j <= Count; ++j) work_[static_cast<std::size_t>(j - 1)] = ComponentAt(j)->LowerBound;
  std::nth_element(work_.begin(), work_.begin() + (K - 1), work_.end());
  LowerBound = work_[static_cast<std::size_t>(K - 1)];
  for (int16_t j = 1; j <= Count; ++j) work_[static_cast<std::size_t>(j - 1)] = ComponentAt(j)->UpperBound;
  std::nth_element(work_.begin(), work_.begin() + (K - 1), work_.end());
  UpperBound = work_[static_cast<std::size_t>(K - 1)];
  if (Count > 64) counts_.resize(static_cast<std::size_t>(Count) + 1);
  // The generic discrete routes walk NValues values, so the list is built
  // now rather than at its first use.
  if (Kind == RVKind::Discrete) BuildValueList();
  Accept();
}

// P(at least K of the n values <= x). q[m] is P(exactly m of the components
// taken so far lie at or below x); the counts from K upwards are pooled in
// q[K], since only "at least K" is asked.
Real OrderRV::CDF(Real x) {
  std::array<Real, 66> local{};
  Real* q = Count <= 64 ? local.data() : counts_.data();
  const int top = K;
  for (int m = 0; m <= top; ++m) q[m] = 0;
  q[0] = 1;
  for (int16_t j = 1; j <= Count; ++j) {
    const Real F = ComponentAt(j)->CDF(x);
    const Real S = 1 - F;
    const int reach = std::min<int>(j, top);
    if (reach == top) q[top] += q[top - 1] * F;
    for (int m = std::min(reach, top - 1); m >= 1; --m) q[m] = q[m] * S + q[m - 1] * F;
    q[0] *= S;
  }
  // The lower side (fewer than K) and the upper side summed separately, the
  // smaller one returned as it is and the other as its complement.
  Real lower = 0;
  for (int m = 0; m < top; ++m) lower += q[m];
  const Real upper = q[top];
  return upper <= lower ? upper : 1 - lower;
}

Real OrderRV::Random() {
  for (int16_t j = 1; j <= Count; ++j) work_[static_cast<std::size_t>(j - 1)] = ComponentAt(j)->Random();
  std::nth_element(work_.begin(), work_.begin() + (K - 1), work_.end());
  return work_[static_cast<std::size_t>(K - 1)];
}

// The union of the components' values, each with this order statistic's
// probability, the jump of CDF at the value. Sized for the sum of the
// components' value counts, which the union never exceeds.
void OrderRV::BuildValueList() {
  ListBuilt = true;
  std::vector<Real> values;
  for (int16_t j = 1; j <= Count; ++j) {
    GenericRV* c = ComponentAt(j);
    for (int32_t i = 1; i <= c->NValues; ++i) values.push_back(c->IthValue(i));
  }
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  if (values.size() > static_cast<std::size_t>(ListRV::MaxEntries)) {
    Warning(8, "Order has more than 32767 values; the list keeps the lowest.");
    values.resize(static_cast<std::size_t>(ListRV::MaxEntries));
  }
  const auto n = static_cast<int32_t>(values.size());
  if (n == 0) return;
  ValueList.Init(n);
  for (int32_t i = 1; i <= n; ++i) {
    const Real v = values[static_cast<std::size_t>(i - 1)];
    ValueList.SetEntry(i, v, CDF(v) - CDF(v - DerivStep));
  }
  ValueList.Finalize(n);
  NValues = ValueList.NValues;
}

bool OrderRV::LegalValue(Real x) {
  if (!ListBuilt) BuildValueList();
  return ValueList.LegalValue(x);
}
Real OrderRV::NearestLegal(Real x) {
  if (!ListBuilt) BuildValueList();
  return ValueList.NearestLegal(x);
}
Real OrderRV::IthValue(int32_t i) {
  if (!ListBuilt) BuildValueList();
  return ValueList.IthValue(i);
}

void OrderRV::ResetParm(int16_t i, Real x) {
  if (i < 1 || i > NParms) {
    Warning(11, "Tried to reset illegal parameter of Order");
    return;
  }
  GenericRV::ResetParm(i, x);
}

}  // namespace kestrum
