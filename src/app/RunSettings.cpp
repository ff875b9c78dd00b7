/*
 * Defines the two run-wide records and resets them by assigning freshly default-constructed ones.
 */
#include "app/RunSettings.hpp"

namespace kestrum {

RunSettingsRecord RunSettings;
DistributionListRecord DistributionList;

void ResetRunSettings() {
  RunSettings = RunSettingsRecord{};
  DistributionList = DistributionListRecord{};
}

}  // namespace kestrum
