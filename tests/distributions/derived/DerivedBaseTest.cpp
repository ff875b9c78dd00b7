// The shared pattern of derived distributions, on a small derived family
// written for the test: Shift(basis, Offset) is the basis moved by Offset.
// Its parameters are the basis's followed by Offset, so nesting composes the
// indexes; its basis is owned when created for it and borrowed when it is an
// object someone else holds.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "NearReal.hpp"
#include "TestSupport.hpp"
#include "distributions/derived/DerivedRV.hpp"
#include "distributions/families/Normal.hpp"

using namespace kestrum;
using kestrum::test::CapturedConsole;

namespace {

class ShiftRV : public DerivedRV {
 public:
  Component<> Basis{OwnsComponents};
  Real Offset = 0;

  ShiftRV() {
    Description = "Shift";
    static constexpr ParmRow Rows[] = {ComponentRowOf<&ShiftRV::Basis>(), Plain<&ShiftRV::Offset>()};
    static constexpr ParmTable Table{"Shift", "", Rows, ReinitWith<&ShiftRV::Init>,
                                     "Tried to retrieve illegal parameter in ShiftRV.",
                                     "Tried to reset illegal parameter of Shift"};
    UseParmTable(Table);
  }

  void Init(Real offset) {
    if (!ComponentsReady({Basis.get()}, "Tried to initialize Shift distrib. before its basis.")) return;
    ClearComponentCaches({Basis.get()});
    Offset = offset;
    TakeParmsFromTable();
    TakeKindFrom(*Basis);
    LowerBound = Basis->LowerBound + offset;
    UpperBound = Basis->UpperBound + offset;
    Describe("Shift", {Basis->Description, RealToStr(offset)});
    Accept();
  }

  Real PDF(Real x) override { return Basis->PDF(x - Offset); }
};

std::unique_ptr<NormalRV> MakeNormal(Real mu, Real sigma) {
  auto n = std::make_unique<NormalRV>();
  n->Init(mu, sigma);
  return n;
}

// Counts its own destruction, to see who destroys it.
int NormalsDestroyed = 0;
class CountedNormal : public NormalRV {
 public:
  ~CountedNormal() override { ++NormalsDestroyed; }
};

// An object that embeds its basis and lends it to a Shift it also holds.
class Holder {
 public:
  CountedNormal Embedded;
  ShiftRV Shift;
  Holder() {
    Embedded.Init(1, 2);
    Shift.Basis.Borrow(&Embedded);
    Shift.Init(10);
  }
};

TEST(DerivedBase, OwnedAndBorrowedComponentsAreEachDestroyedOnceByTheirOwner) {
  NormalsDestroyed = 0;
  {
    Holder h;
    EXPECT_FALSE(h.Shift.Basis.IsOwned());
    EXPECT_EQ(h.Shift.Description, "Shift(Normal(1,2),10)");
    EXPECT_NEAR_REAL(h.Shift.PDF(11), 1 / (2 * std::sqrt(2 * M_PI)), 1e-15);
  }
  EXPECT_EQ(NormalsDestroyed, 1);  // by the holder, as a member; not by the Shift

  NormalsDestroyed = 0;
  {
    ShiftRV s;
    auto owned = std::make_unique<CountedNormal>();
    owned->Init(0, 1);
    s.Basis.Own(std::move(owned));
    s.Init(3);
    EXPECT_TRUE(s.Basis.IsOwned());
    s.Basis.Own(MakeNormal(0, 2));  // replacing an owned component destroys it
    EXPECT_EQ(NormalsDestroyed, 1);
  }
  EXPECT_EQ(NormalsDestroyed, 1);

  // An owner that does not own its components only forgets them.
  CountedNormal kept;
  kept.Init(0, 1);
  NormalsDestroyed = 0;
  {
    auto s = std::make_unique<ShiftRV>();
    s->OwnsComponents = false;
    s->Basis.Own(std::unique_ptr<NormalRV>(&kept));
    s->Init(1);
  }
  EXPECT_EQ(NormalsDestroyed, 0);
}

TEST(DerivedBase, ParametersAreTheBasissFollowedByItsOwnAndNestingComposes) {
  CapturedConsole console;
  auto inner = std::make_unique<ShiftRV>();
  inner->Basis.Own(MakeNormal(5, 2));
  inner->Init(7);
  ShiftRV outer;
  outer.Basis.Own(std::move(inner));
  outer.Init(-1);

  EXPECT_EQ(outer.NParms, 4);
  EXPECT_EQ(outer.FitControl, "RRFF");
  EXPECT_EQ(outer.Description, "Shift(Shift(Normal(5,2),7),-1)");
  EXPECT_EQ(outer.ithParm(1), 5);
  EXPECT_EQ(outer.ithParm(2), 2);
  EXPECT_EQ(outer.ithParm(3), 7);
  EXPECT_EQ(outer.ithParm(4), -1);
  EXPECT_EQ(outer.ithParm(5), 0);
  EXPECT_EQ(console.Output(), "   Warning:  Tried to retrieve illegal parameter in ShiftRV.\n");

  // A basis index re-initialises the basis and then the outer object, whose
  // bounds follow.
  outer.ResetParm(2, 3);
  EXPECT_EQ(outer.ithParm(2), 3);
  EXPECT_EQ(outer.Description, "Shift(Shift(Normal(5,3),7),-1)");
  EXPECT_EQ(outer.LowerBound, 5 - 20 * 3 + 7 - 1);
  outer.ResetParm(4, 2.5L);
  EXPECT_EQ(outer.Description, "Shift(Shift(Normal(5,3),7),2.5)");

  // Through the vector: every parameter free, Sigma stored as its root.
  outer.Parms.Init("RRRR", true);
  outer.Parms.Rewind();
  outer.ParmsToVector(outer.Parms);
  EXPECT_EQ(outer.Parms.ParmValues[1], 5);
  EXPECT_EQ(outer.Parms.ParmValues[2], std::sqrt(3.0L));
  EXPECT_EQ(outer.Parms.ParmValues[3], 7);
  EXPECT_EQ(outer.Parms.ParmValues[4], 2.5L);
  outer.Parms.ParmValues[2] = 2;  // Sigma 4
  outer.Parms.ParmValues[3] = 1;
  outer.Parms.Rewind();
  outer.ParmsFromVector(outer.Parms);
  EXPECT_EQ(outer.Description, "Shift(Shift(Normal(5,4),1),2.5)");
  EXPECT_EQ(outer.UpperBound, 5 + 20 * 4 + 1 + 2.5L);
  EXPECT_EQ(outer.FitControl, "RRFF");  // rebuilt from the components at Init
}

TEST(DerivedBase, InitRefusesAnUninitialisedBasisAndASuccessfulInitErasesWarnings) {
  CapturedConsole console;
  ShiftRV s;
  s.Basis.Own(std::make_unique<NormalRV>());  // never initialised
  s.Init(1);
  EXPECT_FALSE(s.Initialized);
  EXPECT_EQ(s.Description, "UNKNOWN");
  EXPECT_EQ(LastWarningCode, 4);
  EXPECT_EQ(console.Output(), "   Warning:  Tried to initialize Shift distrib. before its basis.\n");

  s.Basis->ResetParm(1, 0);  // Normal(0,1) from its defaults
  LastWarningCode = 8;
  s.Init(1);
  EXPECT_TRUE(s.Initialized);
  EXPECT_EQ(LastWarningCode, 0);
}

}  // namespace
