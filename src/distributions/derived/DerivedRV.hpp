// The shared part of every derived distribution: a distribution built from
// component distributions that the user writes as nested specifications, for
// example LinearTrans(Normal(0,1),15,100).
//
// A derived family file holds only its fields, checks and formulas; this
// base gives it the common steps:
//   - its parameters are its components' (all of each, at the component's
//     place in the table) and its own values: a table with ComponentRow
//     entries, so nested specifications exchange parameters without index
//     arithmetic in each family (see ParmTable.hpp);
//   - FitControl is the components' letters with "F" for each own value,
//     rebuilt (with Parms and NParms) at every Init;
//   - Kind, NValues and the bounds usually come from the basis;
//   - an Init that finds a component uninitialised, or refuses its own
//     values, leaves Description "UNKNOWN" and a code-4 warning; a
//     successful Init erases the warnings raised while it ran;
//   - the description is Name(component descriptions, own values);
//   - the factory creates each component from its argument text, writing
//     the family's "Error initializing ..." line when that fails.
// Components are held in Component<> members, owned or borrowed as decided
// when they are set (GenericRV.hpp).
#pragma once
#include <initializer_list>
#include <memory>
#include <string_view>

#include "distributions/core/FamilySupport.hpp"
#include "distributions/core/GenericRV.hpp"
#include "distributions/core/ParmTable.hpp"

namespace kestrum {

struct ParsedCommand;

// A table row for a Component<> member of a derived family:
//   ComponentRowOf<&TruncatedRV::Basis>()
namespace parm_detail {
template <auto Member>
GenericRV* ReadComponent(const GenericRV& rv, int16_t) {
  using C = typename MemberOf<decltype(Member)>::Class;
  return (static_cast<const C&>(rv).*Member).get();
}
}  // namespace parm_detail

template <auto Member>
constexpr ParmRow ComponentRowOf() {
  return ComponentRow(&parm_detail::ReadComponent<Member>);
}

class DerivedRV : public GenericRV {
 protected:
  // The first steps of every Init: Initialized := false; when a component
  // is missing or not initialised, Description := "UNKNOWN" and
  // Warning(4, message), and false.
  bool ComponentsReady(std::initializer_list<const GenericRV*> components, std::string_view message);

  // FitControl from the parameter table (the components' letters, "F" for
  // each own value), Parms re-initialised from it, NParms its count.
  void TakeParmsFromTable();

  // ClearCaches of this object, and of each component when ResetComponents
  // is true (or always).
  void ClearComponentCaches(std::initializer_list<GenericRV*> components, bool always = false);

  // Kind and NValues of the basis.
  void TakeKindFrom(const GenericRV& basis) {
    Kind = basis.Kind;
    NValues = basis.NValues;
  }

  // A refused own value: Description := "UNKNOWN", Warning(4, message).
  void Refuse(std::string_view message);

  // The last step of a successful Init: Initialized := true and
  // LastWarningCode := 0.
  void Accept();

  // Description := Name(parts...) when BuildDescriptions is true.
  void Describe(std::string_view name, std::initializer_list<std::string_view> parts) {
    if (BuildDescriptions) DescribeFamily(Description, name, parts);
  }
};

// A factory step: creates a component from a specification text. When that
// fails, writes errorLine on the console and returns false.
bool CreateComponentOrSay(Component<>& holder, std::string_view text, std::string_view errorLine);

// The factory steps of a family made of a basis and two limits: the basis
// from the first argument (errorLine when that fails), the limits from the
// second and third. With probabilities the limits are basis probabilities,
// refused with Warning(4, probabilityMessage) outside [0, 1] (the basis's
// quantile of such a value is no limit) and converted through the basis's
// InverseCDF.
bool CreateBasisWithLimits(Component<>& basis, const ParsedCommand& p, std::string_view errorLine,
                           bool probabilities, std::string_view probabilityMessage, Real& min, Real& max);

}  // namespace kestrum
