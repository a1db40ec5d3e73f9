#pragma once
// RAID levels of logical drives: the level text of a configuration record,
// the data drives a level leaves for a drive count, and the largest strip
// size a controller allows.
#include "devicemodel/core/Device.h"

#include <cstdint>
#include <string>

namespace Schema {

// By the low byte of wFaultToleranceMode, bDataDistributionMode and
// wDrivesConsumedForFaultTolerance of LOGICAL_DRIVE_CONFIG; empty when the
// combination names no level.
std::string GetRaidLevelValue(std::uint8_t faultToleranceMode, std::uint8_t dataDistributionMode,
                              std::uint16_t drivesConsumedForFaultTolerance);

// Whether `driveCount` drives (in `parityGroupCount` groups for RAID 50 and
// 60) make a valid layout of the level. The data-drive count is written for
// every known level except where noted below, also for some invalid counts
// (RAID 10 over 5 drives gives 2); RAID 50 and 60 write it only when valid,
// RAID 1E and unknown levels never.
bool GetDataDriveCountForRaid(const std::string& raidLevel, std::uint16_t driveCount, std::uint8_t parityGroupCount,
                              std::uint16_t& dataDriveCount);

// The larger of the owning controller's "ATTR_NAME_RAID_45_STRIPE_SIZE" and
// "ATTR_NAME_RAID_6_STRIPE_SIZE" (16-bit values), or 512 when neither is set.
std::uint16_t GetMaxStripeSizeForRaid(Core::DevicePtr device);

} // namespace Schema
