// The bounded real array: its limit, its halts and its storage. The expected
// texts are the program's fixed messages.
#include <gtest/gtest.h>

#include "TestSupport.hpp"
#include "support/ArrObjs.hpp"

using namespace kestrum;
using kestrum::test::CapturedConsole;
using kestrum::test::StopCode;

TEST(PreciseNumArAlloc, LargestCountGivesAllElements) {
  CapturedConsole con;
  PreciseNumArAlloc a;
  a.Init(2021, "Bins.PDFVal");
  EXPECT_EQ(a.Count(), 2021);
  EXPECT_EQ(a.Name(), "PreciseNumArAlloc Object called: Bins.PDFVal");
  // Elements 0..2021 start at 0 and can all be written (the sanitizer build
  // catches a short allocation here).
  for (int i = 0; i <= 2021; ++i) {
    EXPECT_EQ(a[i], 0.0L) << i;
    a[i] = i;
  }
  EXPECT_EQ(a[2021], 2021.0L);
  EXPECT_EQ(con.Output(), "");

  // A second Init replaces the storage; Done empties the array.
  a.Init(3, "Again");
  EXPECT_EQ(a.Count(), 3);
  EXPECT_EQ(a[3], 0.0L);
  a.Done();
  EXPECT_EQ(a.Count(), -1);
  EXPECT_EQ(a.Data(), nullptr);
}

TEST(PreciseNumArAlloc, CountAboveLimitHalts) {
  CapturedConsole con;
  PreciseNumArAlloc a;
  EXPECT_EQ(StopCode([&] { a.Init(2022, "Big"); }), 1);
  EXPECT_EQ(con.Output(),
            "Halting in VArrObjs due to the following fatal error:\n"
            "Requested an impossibly large array for the PreciseNumArAlloc Object called: Big\n");
}

TEST(PreciseNumArAlloc, MissingMemoryHalts) {
  CapturedConsole con;
  const auto saved = detail::AllocateReals;
  detail::AllocateReals = [](std::size_t) { return std::unique_ptr<Real[]>(); };
  PreciseNumArAlloc a;
  const int code = StopCode([&] { a.Init(10, "Hist.CDFVal"); });
  detail::AllocateReals = saved;
  EXPECT_EQ(code, 1);
  EXPECT_EQ(con.Output(),
            "Halting in VArrObjs due to the following fatal error:\n"
            "Ran out of RAM requesting an array for the PreciseNumArAlloc Object called: "
            "Hist.CDFVal\n");
}

TEST(PreciseNumArAlloc, NegativeCountHasNoElements) {
  CapturedConsole con;
  PreciseNumArAlloc a(-5, "Empty");
  EXPECT_EQ(a.Count(), -1);
  EXPECT_EQ(a.Data(), nullptr);
  PreciseNumArAlloc b(0, "One");
  b[0] = 1.5L;
  EXPECT_EQ(b[0], 1.5L);
  EXPECT_EQ(con.Output(), "");
}
