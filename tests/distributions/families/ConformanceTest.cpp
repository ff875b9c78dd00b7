// The family pattern, checked for every entry of the shared specification
// list: the registration row, a default object's settings, the examples with
// their parameters and descriptions, ResetParm of each parameter, the answers
// to illegal parameter indexes, the code-4 refusals of Init and the
// factories' own refusals, each with its exact messages.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FamilyTestSupport.hpp"
#include "SpecificationList.hpp"
#include "TestSupport.hpp"
#include "distributions/core/Parser.hpp"
#include "distributions/core/Registry.hpp"

using namespace kestrum;
using kestrum::test::Access;
using kestrum::test::CapturedConsole;
using kestrum::test::Make;
using kestrum::test::Specification;
using kestrum::test::Specifications;
using kestrum::test::WarningText;

namespace {

// Every registered family has an entry, and the entries follow the order of
// registration (the order of the units).
TEST(ConformanceList, HasOneEntryPerRegisteredFamilyInRegistrationOrder) {
  const auto& list = Specifications();
  EXPECT_EQ(static_cast<int>(list.size()), FamilyRegistry.Count());
  for (int i = 1; i <= FamilyRegistry.Count(); ++i) {
    const std::string name = FamilyRegistry.Entry(i).Name;
    const std::size_t k = static_cast<std::size_t>(i - 1);
    EXPECT_TRUE(k < list.size() && list[k].family == name)
        << "registered family " << i << " " << name << " has no entry at that place in the shared list of specification texts";
  }
}

const FamilyEntry* EntryOf(const Specification& s) {
  const int i = FindFamily(FamilyRegistry, s.family);
  EXPECT_GT(i, 0) << s.family << " is not registered";
  return i > 0 ? &FamilyRegistry.Entry(i) : nullptr;
}

void RegistrationRow(const Specification& s) {
  const FamilyEntry* e = EntryOf(s);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Name, s.family);  // the exact name, matched before any prefix
  EXPECT_EQ(e->NParms, s.count);
  EXPECT_EQ(e->ParmNames, s.parmNames);
  EXPECT_EQ(e->TypeCodes, s.codes + std::string(10 - s.codes.size(), 'U'));
}

// The default factory constructs without initialising, with the family's
// letters and the vector set up from them with transformation on.
void DefaultObject(const Specification& s) {
  const FamilyEntry* e = EntryOf(s);
  ASSERT_NE(e, nullptr);
  std::unique_ptr<GenericRV> rv;
  e->CreateDefault(rv);
  ASSERT_NE(rv, nullptr);
  EXPECT_FALSE(rv->Initialized);
  EXPECT_EQ(rv->Description, s.family);
  if (s.access == Access::Indexed) {
    EXPECT_EQ(rv->NParms, s.count);
  }
  EXPECT_EQ(rv->FitControl, s.letters);
  EXPECT_EQ(rv->Parms.Codes, s.letters);
  EXPECT_TRUE(rv->Parms.Transform);
}

// Each example is made without a warning, holds its parameters in order and
// describes itself; each reset changes its own parameter alone, on a fresh
// object and one after another.
void Examples(const Specification& s) {
  ASSERT_FALSE(s.examples.empty());
  for (const auto& x : s.examples) {
    SCOPED_TRACE(x.text);
    CapturedConsole console;
    std::unique_ptr<GenericRV> rv = Make(x.text);
    ASSERT_NE(rv, nullptr);
    EXPECT_TRUE(rv->Initialized);
    EXPECT_EQ(rv->Description, x.description);
    EXPECT_EQ(console.Output(), s.note);
    if (!x.parms.empty()) {
      ASSERT_EQ(rv->NParms, static_cast<int16_t>(x.parms.size()));
      for (std::size_t i = 0; i < x.parms.size(); ++i)
        EXPECT_EQ(rv->ithParm(static_cast<int16_t>(i + 1)), x.parms[i]) << "parameter " << i + 1;
    }
    if (x.resets.empty()) continue;
    ASSERT_EQ(x.resets.size(), x.parms.size());
    const int n = static_cast<int>(x.parms.size());
    for (int i = 1; i <= n; ++i) {
      std::unique_ptr<GenericRV> fresh = Make(x.text);
      ASSERT_NE(fresh, nullptr);
      LastWarningCode = 0;
      fresh->ResetParm(static_cast<int16_t>(i), x.resets[i - 1]);
      EXPECT_EQ(LastWarningCode, 0) << "reset " << i;
      EXPECT_TRUE(fresh->Initialized) << "reset " << i;
      for (int j = 1; j <= n; ++j)
        EXPECT_EQ(fresh->ithParm(static_cast<int16_t>(j)), j == i ? x.resets[i - 1] : x.parms[j - 1])
            << "reset " << i << ", parameter " << j;
    }
    // One after another on one object: each re-initialises with the others
    // as they stand.
    std::unique_ptr<GenericRV> rv2 = Make(x.text);
    ASSERT_NE(rv2, nullptr);
    std::vector<Real> now = x.parms;
    for (int i = 1; i <= n; ++i) {
      LastWarningCode = 0;
      rv2->ResetParm(static_cast<int16_t>(i), x.resets[i - 1]);
      now[i - 1] = x.resets[i - 1];
      EXPECT_EQ(LastWarningCode, 0) << "successive reset " << i;
      EXPECT_TRUE(rv2->Initialized) << "successive reset " << i;
      for (int j = 1; j <= n; ++j)
        EXPECT_EQ(rv2->ithParm(static_cast<int16_t>(j)), now[j - 1]) << "after successive reset " << i;
    }
  }
}

// An index outside 1..NParms warns with code 11 and the registered name, and
// changes nothing.
void IllegalParameterIndexes(const Specification& s) {
  if (s.access != Access::Indexed) return;
  const auto& x = s.examples.front();
  CapturedConsole console;
  std::unique_ptr<GenericRV> rv = Make(x.text);
  ASSERT_NE(rv, nullptr);
  const std::string before = rv->Description;
  const Real first = rv->ithParm(1);
  for (int16_t bad : {int16_t(0), static_cast<int16_t>(rv->NParms + 1)}) {
    SCOPED_TRACE(bad);
    console.Clear();
    LastWarningCode = 0;
    (void)rv->ithParm(bad);
    EXPECT_EQ(LastWarningCode, 11);
    EXPECT_EQ(console.Output(), WarningText("Tried to retrieve illegal parameter in " + s.family));
    console.Clear();
    LastWarningCode = 0;
    rv->ResetParm(bad, 7);
    EXPECT_EQ(LastWarningCode, 11);
    EXPECT_EQ(console.Output(), WarningText("Tried to reset illegal parameter of " + s.family));
    EXPECT_EQ(rv->Description, before);
    EXPECT_EQ(rv->ithParm(1), first) << "changed by an illegal reset";
    EXPECT_TRUE(rv->Initialized);
  }
  // The second of two identical warnings is counted on its own line.
  console.Clear();
  (void)rv->ithParm(0);
  (void)rv->ithParm(0);
  EXPECT_EQ(console.Output(), WarningText("Tried to retrieve illegal parameter in " + s.family) +
                                  WarningText("Tried to retrieve illegal parameter in " + s.family + " (repeated 2 times)"));
}

// A text that fails one of Init's checks gives the family's lines, then the
// registry's; the object is made but left uninitialised, with code 4 from the
// creation itself.
void InitRefusals(const Specification& s) {
  if (s.refusals.empty()) return;
  for (const auto& r : s.refusals) {
    SCOPED_TRACE(r.text);
    {
      CapturedConsole console;
      std::unique_ptr<GenericRV> rv;
      MakeDistribution(rv, r.text);
      EXPECT_EQ(console.Output(), r.lines + kestrum::test::RefusedText(s.family));
      EXPECT_EQ(LastWarningCode, 1);
      ASSERT_NE(rv, nullptr);
      EXPECT_FALSE(rv->Initialized);
      EXPECT_EQ(rv->Description, s.family);
    }
    CapturedConsole console;
    std::string text = r.text;
    ParsedCommand parsed;
    ASSERT_TRUE(ParseCommand(text, parsed));
    std::unique_ptr<GenericRV> rv;
    EXPECT_FALSE(CreateFromParsed(rv, parsed));
    EXPECT_EQ(LastWarningCode, 4);
    ASSERT_NE(rv, nullptr);
    EXPECT_FALSE(rv->Initialized);
  }
}

// Texts the factory refuses itself (wrong counts, arguments it checks): its
// console text, and no object.
void FactoryRefusals(const Specification& s) {
  if (s.factoryRefusals.empty()) return;
  for (const auto& r : s.factoryRefusals) {
    SCOPED_TRACE(r.text);
    CapturedConsole console;
    std::unique_ptr<GenericRV> rv;
    MakeDistribution(rv, r.text);
    EXPECT_EQ(console.Output(), r.lines);
    EXPECT_EQ(rv, nullptr);
  }
}

// Each family's checks run as one test case (one process under CTest), each
// check traced by its name.
class Conformance : public testing::TestWithParam<Specification> {};

TEST_P(Conformance, FamilyPattern) {
  const Specification& s = GetParam();
  {
    SCOPED_TRACE("RegistrationRow");
    RegistrationRow(s);
  }
  {
    SCOPED_TRACE("DefaultObject");
    DefaultObject(s);
  }
  {
    SCOPED_TRACE("Examples");
    Examples(s);
  }
  {
    SCOPED_TRACE("IllegalParameterIndexes");
    IllegalParameterIndexes(s);
  }
  {
    SCOPED_TRACE("InitRefusals");
    InitRefusals(s);
  }
  {
    SCOPED_TRACE("FactoryRefusals");
    FactoryRefusals(s);
  }
}

INSTANTIATE_TEST_SUITE_P(Families, Conformance, testing::ValuesIn(Specifications()),
                         [](const testing::TestParamInfo<Specification>& info) {
                           return kestrum::test::IdentifierOf(info.param.family);
                         });

}  // namespace
