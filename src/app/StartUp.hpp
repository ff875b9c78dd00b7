// Start-up of every unit, in the order of the units.
#pragma once

namespace kestrum {

// Runs each unit's start function in order: run-time support, random
// generators, special functions, function objects, estimation, distributions,
// registry, then the family units. Safe to call again (tests do, to reset the
// run-wide state).
void StartUpUnits();

}  // namespace kestrum
