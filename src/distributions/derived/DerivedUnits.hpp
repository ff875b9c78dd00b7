// The start functions of the derived family units, in the order start-up
// calls them (after the elementary families). Each registers the families of
// its unit.
#pragma once

namespace kestrum {

}  // namespace kestrum
