// The parameter table of a family: one row per parameter, in parameter order,
// from which the base object answers ithParm, ResetParm, ParmsToVector and
// ParmsFromVector.
//
// A row is either a value of the family's own or a component distribution,
// which contributes all of its parameters at that place (a derived family's
// parameters are its components' followed by, or interleaved with, its own).
// A value row names the member it reads and how the search sees it:
//
//   Plain<&NormalRV::Mu>()                   any real
//   LowerBounded<&NormalRV::Sigma>(0)        must exceed a constant
//   Bounded<&BinomialRV::P>(0, 1)            confined to a range
//   AboveParm<&UniformRV::Max>(1)            must exceed parameter (row) 1
//
// A member of an integer type is rounded to that type whenever it is read
// back (from the vector or from ResetParm), before a later row uses it as a
// bound. After the values, the table's Reinit calls the family's Init with
// the own values in row order; ReinitWith<&NormalRV::Init> makes it from the
// Init member itself, converting each value to the type Init takes.
//
//   NormalRV::NormalRV() {
//     static constexpr ParmRow Rows[] = {Plain<&NormalRV::Mu>(), LowerBounded<&NormalRV::Sigma>(0)};
//     static constexpr ParmTable Table{"Normal", "RR", Rows, ReinitWith<&NormalRV::Init>};
//     SetUpFamily(Table, RVKind::Continuous, {Fn::PDF, Fn::CDF, ...});
//   }
//
// A family whose rule the table cannot express keeps its own override of the
// operation concerned.
#pragma once
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "support/Real.hpp"

namespace kestrum {

class GenericRV;
class ParmVector;

// The nearest integer (halves away from zero), held inside the range of T.
template <class T>
T RoundTo(Real x) {
  const Real r = std::round(x);
  if (!(r >= static_cast<Real>(std::numeric_limits<T>::min()))) return std::numeric_limits<T>::min();
  if (r > static_cast<Real>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(r);
}
inline int16_t RoundToInt16(Real x) { return RoundTo<int16_t>(x); }
inline int32_t RoundToInt32(Real x) { return RoundTo<int32_t>(x); }

// How the search sees a value: the Put/Get pair of the parameter vector.
enum class ParmForm : uint8_t { Plain, LowerBounded, Bounded, AboveParm, Component };
// Rounding applied when a value is read back.
enum class ParmRounding : uint8_t { None, Int16, Int32 };

struct ParmRow {
  ParmForm Form = ParmForm::Plain;
  // Value rows: the member (Index is free for readers that need one, such
  // as a table of probabilities). Component rows: the component; a component
  // that is missing contributes no parameters.
  Real (*Read)(const GenericRV& rv, int16_t index) = nullptr;
  GenericRV* (*Get)(const GenericRV& rv, int16_t index) = nullptr;
  int16_t Index = 0;
  Real Lo = 0;          // LowerBounded: the bound; Bounded: the lower limit
  Real Hi = 0;          // Bounded: the upper limit
  int16_t Other = 0;    // AboveParm: the row (from 1) whose value bounds this one
  ParmRounding Rounding = ParmRounding::None;
};

// What an index beyond the parameters does.
enum class BeyondRange : uint8_t {
  Warn,        // the code-11 warning of the table (ithParm gives 0)
  PassToLast,  // handed to the last component, which applies its own check
  Silent,      // nothing (ithParm gives 0)
};

struct ParmTable {
  const char* Name = "";     // the family name, as the user types it
  const char* Letters = "";  // the default fit-control letters
  std::span<const ParmRow> Rows;
  // Calls the family's Init with the own values in row order (component
  // rows have no value).
  void (*Reinit)(GenericRV& rv, const Real* ownValues) = nullptr;
  // The code-11 warnings for an index beyond the parameters; when not given,
  // "Tried to retrieve illegal parameter in " and "Tried to reset illegal
  // parameter of " followed by Name, as every elementary family words them.
  const char* RetrieveMessage = nullptr;
  const char* ResetMessage = nullptr;
  BeyondRange Beyond = BeyondRange::Warn;
  // ParmsFromVector first sets LastWarningCode to 0 (the elementary
  // families do); ParmsToVector does when ClearsOnWrite.
  bool ClearsOnRead = true;
  bool ClearsOnWrite = false;
};

// The largest number of rows a table may hold.
inline constexpr int16_t MaxParmRows = 128;

// ---- Row builders ----

namespace parm_detail {
template <class M>
struct MemberOf;
template <class C, class T>
struct MemberOf<T C::*> {
  using Class = C;
  using Type = T;
};

template <class T>
constexpr ParmRounding RoundingOf() {
  if constexpr (std::is_same_v<T, int16_t>) return ParmRounding::Int16;
  else if constexpr (std::is_same_v<T, int32_t>) return ParmRounding::Int32;
  else {
    static_assert(std::is_floating_point_v<T>, "a parameter is a real or a 16- or 32-bit integer");
    return ParmRounding::None;
  }
}

template <auto Member>
Real ReadMember(const GenericRV& rv, int16_t) {
  using C = typename MemberOf<decltype(Member)>::Class;
  return static_cast<Real>(static_cast<const C&>(rv).*Member);
}

template <auto Member>
constexpr ParmRow ValueRow(ParmForm form, Real lo, Real hi, int16_t other) {
  using T = typename MemberOf<decltype(Member)>::Type;
  ParmRow row;
  row.Form = form;
  row.Read = &ReadMember<Member>;
  row.Lo = lo;
  row.Hi = hi;
  row.Other = other;
  row.Rounding = RoundingOf<T>();
  return row;
}

template <class T>
T ConvertParm(Real x) {
  if constexpr (std::is_integral_v<T>) return RoundTo<T>(x);
  else return static_cast<T>(x);
}

template <class F>
struct InitOf;
template <class C, class... A>
struct InitOf<void (C::*)(A...)> {
  using Class = C;
  using Args = std::tuple<std::decay_t<A>...>;
  static constexpr std::size_t N = sizeof...(A);
};
}  // namespace parm_detail

template <auto Member>
constexpr ParmRow Plain() {
  return parm_detail::ValueRow<Member>(ParmForm::Plain, 0, 0, 0);
}
template <auto Member>
constexpr ParmRow LowerBounded(Real lb) {
  return parm_detail::ValueRow<Member>(ParmForm::LowerBounded, lb, 0, 0);
}
template <auto Member>
constexpr ParmRow Bounded(Real lo, Real hi) {
  return parm_detail::ValueRow<Member>(ParmForm::Bounded, lo, hi, 0);
}
template <auto Member>
constexpr ParmRow AboveParm(int16_t otherRow) {
  return parm_detail::ValueRow<Member>(ParmForm::AboveParm, 0, 0, otherRow);
}

// A row for a component: get(rv, index) returns it (or nullptr).
constexpr ParmRow ComponentRow(GenericRV* (*get)(const GenericRV&, int16_t), int16_t index = 0) {
  ParmRow row;
  row.Form = ParmForm::Component;
  row.Get = get;
  row.Index = index;
  return row;
}

// The Reinit of a table whose own values are exactly the arguments of Init.
template <auto InitFn>
void ReinitWith(GenericRV& rv, const Real* values) {
  using I = parm_detail::InitOf<decltype(InitFn)>;
  using C = typename I::Class;
  [&]<std::size_t... k>(std::index_sequence<k...>) {
    (static_cast<C&>(rv).*InitFn)(parm_detail::ConvertParm<std::tuple_element_t<k, typename I::Args>>(values[k])...);
  }(std::make_index_sequence<I::N>{});
}

// ---- The exchange, written once. The base object's four operations call
// these when the object has a table.

// The number of parameters the rows stand for (components counted with all
// of theirs).
int16_t TableParmCount(const GenericRV& rv, const ParmTable& table);
// Writes the fit-control letters in row order into out: a component's own
// letters, ownLetter for each own value (the storage of out is reused).
void TableFitControl(const GenericRV& rv, const ParmTable& table, std::string& out, char ownLetter = 'F');
Real TableIthParm(GenericRV& rv, const ParmTable& table, int16_t i);
void TableResetParm(GenericRV& rv, const ParmTable& table, int16_t i, Real x);
void TableParmsToVector(GenericRV& rv, const ParmTable& table, ParmVector& v);
void TableParmsFromVector(GenericRV& rv, const ParmTable& table, ParmVector& v);

}  // namespace kestrum
