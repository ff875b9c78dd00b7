// Test entry point: starts every unit once, as the program does, then runs
// the tests.
#include <gtest/gtest.h>

#include "app/StartUp.hpp"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  kestrum::StartUpUnits();
  return RUN_ALL_TESTS();
}
