// Registration of a family from one row of its registration and factory
// tables. A family unit's start function calls RegisterFamilyRow once per
// family:
//
//   RegisterFamilyRow<NormalRV>(
//       {.Name = "Normal", .NParms = 2, .ParmNames = "Mu,Sigma", .TypeCodes = "RRUUU",
//        .CountMessage = "Normal distribution requires 2 parameters."},
//       [](NormalRV& rv, const ParsedCommand& p) { rv.Init(ArgReal(p, 1), ArgReal(p, 2)); });
//
// A derived family creates its component in the lambda and refuses (returns
// false) when that fails:
//
//   RegisterFamilyRow<TruncatedRV>(
//       {.Name = "Truncated", .NParms = 2, .ParmNames = "BasisDistribution(Parms),Min,Max",
//        .TypeCodes = "RRUUU", .CountMessage = "Truncated distribution requires 3 parameters.",
//        .RequiredArgs = 3},
//       [](TruncatedRV& rv, const ParsedCommand& p) {
//         std::unique_ptr<GenericRV> basis;
//         if (!CreateComponent(basis, ArgText(p, 1))) {
//           Con().WriteLn("Error initializing untruncated distribution.");
//           return false;
//         }
//         rv.Basis.Own(std::move(basis));
//         rv.Init(ArgReal(p, 2), ArgReal(p, 3));
//         return true;
//       });
//
// A family whose Init takes exactly its arguments in order passes
// InitWithArgs<&NormalRV::Init>: a real argument is read with ArgReal, a
// 16-bit one with ArgRounded and a 32-bit one as its real rounded.
//
// Families with a variable argument list (or none checked) use
// .RequiredArgs = NoCountCheck and test NArgs in the lambda.
//
// The create-default factory constructs an RV. The create-from-parsed factory
// does, in order:
//   1. when ClearsWarning, LastWarningCode := 0;
//   2. when the argument count differs from RequiredArgs (the registered
//      count unless given; NoCountCheck skips this step): Warning(2,
//      CountMessage) and no object;
//   3. constructs an RV and calls init(rv, parsed), which calls the family's
//      Init with the arguments (ArgReal, ArgRounded, ArgText). init may
//      return bool: false means the family refused (after its own message)
//      and no object is made;
//   4. when an argument could not be read (missing, not a number, outside
//      the 16-bit range) no object is made and LastWarningCode keeps that
//      warning's code, even if Init cleared it on success;
//   5. otherwise rv takes the object, initialised or not: a warning of Init
//      stays in LastWarningCode, and the creation counts as failed.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "distributions/core/GenericRV.hpp"
#include "distributions/core/Registry.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

// RequiredArgs values with a meaning of their own.
inline constexpr int16_t SameAsNParms = -1;  // the factory demands NParms arguments
inline constexpr int16_t NoCountCheck = -2;  // the factory takes whatever it is given

// One row of a family's registration table and factory table.
struct FamilyRow {
  std::string Name{};          // as the user types it
  int16_t NParms = 0;          // registered parameter count
  std::string ParmNames{};     // comma-separated
  std::string TypeCodes{};     // "R" real, "I" integer, "U" empty position
  std::string CountMessage{};  // code-2 warning for a wrong argument count
  bool ClearsWarning = false;  // the factory first sets LastWarningCode to 0
  // Argument count the factory demands. Derived families demand more
  // arguments than they register parameters (the nested distribution text).
  int16_t RequiredArgs = SameAsNParms;
};

template <auto InitFn>
void InitWithArgs(typename parm_detail::InitOf<decltype(InitFn)>::Class& rv, const ParsedCommand& p) {
  using I = parm_detail::InitOf<decltype(InitFn)>;
  auto arg = [&p]<class T>(int i, T*) -> T {
    if constexpr (std::is_same_v<T, int16_t>) return ArgRounded(p, i);
    else if constexpr (std::is_same_v<T, int32_t>) return RoundToInt32(ArgReal(p, i));
    else return ArgReal(p, i);
  };
  [&]<std::size_t... k>(std::index_sequence<k...>) {
    (rv.*InitFn)(arg(static_cast<int>(k) + 1, static_cast<std::tuple_element_t<k, typename I::Args>*>(nullptr))...);
  }(std::make_index_sequence<I::N>{});
}

template <class RV, class InitFn>
bool RegisterFamilyRow(const FamilyRow& row, InitFn init) {
  static_assert(std::is_base_of_v<GenericRV, RV>, "a family derives from GenericRV");
  using InitResult = std::invoke_result_t<InitFn&, RV&, const ParsedCommand&>;
  static_assert(std::is_void_v<InitResult> || std::is_same_v<InitResult, bool>,
                "init returns nothing, or false when the family refuses");
  const int16_t required = row.RequiredArgs == SameAsNParms ? row.NParms : row.RequiredArgs;

  auto createFromParsed = [row, required, init](std::unique_ptr<GenericRV>& rv,
                                                const ParsedCommand& parsed) mutable {
    rv.reset();
    if (row.ClearsWarning) LastWarningCode = 0;
    if (required != NoCountCheck && parsed.NArgs != required) {
      Warning(2, row.CountMessage);
      return;
    }
    auto made = std::make_unique<RV>();
    ApplyGivenSettings(*made);
    FactoryArgumentScope arguments;
    if constexpr (std::is_same_v<InitResult, bool>) {
      if (!init(*made, parsed)) return;
    } else {
      init(*made, parsed);
    }
    if (arguments.ErrorCode() != 0) {
      LastWarningCode = arguments.ErrorCode();
      return;
    }
    rv = std::move(made);
  };
  auto createDefault = [](std::unique_ptr<GenericRV>& rv) { rv = std::make_unique<RV>(); };

  return RegisterFamily(FamilyRegistry, row.Name, row.NParms, row.ParmNames, row.TypeCodes,
                        std::move(createFromParsed), std::move(createDefault));
}

}  // namespace kestrum
