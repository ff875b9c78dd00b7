// Helpers of the family tests: distributions are made from specification
// texts through the parser and the registry, as a user names them.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "distributions/core/GenericRV.hpp"
#include "distributions/core/Registry.hpp"
#include "support/RunAbort.hpp"

namespace kestrum::test {

// The distribution a specification names, made without any warning; the
// test fails (and the result is empty) otherwise.
inline std::unique_ptr<GenericRV> Make(const std::string& spec) {
  std::unique_ptr<GenericRV> rv;
  LastWarningCode = 0;
  const bool ok = MakeDistributionOK(rv, spec);
  EXPECT_TRUE(ok) << spec << " was not made (warning code " << LastWarningCode << ")";
  if (!ok) rv.reset();
  return rv;
}

// The object a specification names, as its own type.
template <class RV>
std::unique_ptr<RV> MakeAs(const std::string& spec) {
  std::unique_ptr<GenericRV> rv = Make(spec);
  RV* typed = dynamic_cast<RV*>(rv.get());
  EXPECT_NE(typed, nullptr) << spec << " is not of the expected type";
  if (typed == nullptr) return nullptr;
  (void)rv.release();
  return std::unique_ptr<RV>(typed);
}

}  // namespace kestrum::test
