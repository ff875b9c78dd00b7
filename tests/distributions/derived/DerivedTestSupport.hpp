// Helpers of the derived-family tests: distributions made from specification
// texts through the parser and the registry, as a user writes them.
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
inline std::unique_ptr<GenericRV> MakeDerived(const std::string& spec) {
  std::unique_ptr<GenericRV> rv;
  LastWarningCode = 0;
  const bool ok = MakeDistributionOK(rv, spec);
  EXPECT_TRUE(ok) << spec << " was not made (warning code " << LastWarningCode << ")";
  if (!ok) rv.reset();
  return rv;
}

inline double D(Real x) { return static_cast<double>(x); }

}  // namespace kestrum::test
