/*
 * Lists which bits of three CONTROLLER_PARAMETERS fields are decoded, and with which texts and
 * statuses. Each row pairs a field name with a bit description: number, attribute name, then text
 * and status for the set state and for the clear state. DumpControllerParameters passes the whole
 * table on in one call, so adding a row is enough to decode another bit.
 */
#include "devicemodel/structures/dumpers/ControllerStatusTables.h"

namespace ControllerParameterBitTable {

using namespace DecodedStatus;
// These three are field names of the structure and must match its spelling, since the fields are
// found by name.
constexpr const char* kConfiguration = "bControllerConfigurationFlags";
constexpr const char* kSlamming = "bAutomaticDriveSlamming";
constexpr const char* kDrive = "bDriveConfigurationFlags";
// These three are the attribute names under which the decoded values are recorded.
constexpr const char* kConfigurationFlag = "ATTR_NAME_CONTROLLER_CONFIGURATION_FLAG";
constexpr const char* kSlammingName = "ATTR_NAME_AUTOMATIC_DRIVE_SLAMMING";
constexpr const char* kDriveFlag = "ATTR_NAME_DRIVE_CONFIGURATION_FLAG";

// Bits 2 and 3 of the drive configuration flags are set when skipping is
// disabled, the opposite sense to bit 0.
// clang-format off
constexpr MemberBitRow kRows[] = {
    {kConfiguration, {2, kConfigurationFlag,
        "ATTR_VALUE_CONTROLLER_CONFIGURATION_FLAG_INCONSISTENCY_REPAIR_POLICY_ENABLED", nullptr,
        "ATTR_VALUE_CONTROLLER_CONFIGURATION_FLAG_INCONSISTENCY_REPAIR_POLICY_DISABLED", nullptr}},
    {kConfiguration, {3, kConfigurationFlag,
        "ATTR_VALUE_CONTROLLER_CONFIGURATION_FLAG_DEGRADED_PERFORMANCE_OPTIMIZATION_ENABLED", nullptr,
        "ATTR_VALUE_CONTROLLER_CONFIGURATION_FLAG_DEGRADED_PERFORMANCE_OPTIMIZATION_DISABLED", nullptr}},
    {kSlamming, {0, kSlammingName,
        "ATTR_VALUE_AUTOMATIC_DRIVE_SLAMMING_ENABLED", kWarning,
        "ATTR_VALUE_AUTOMATIC_DRIVE_SLAMMING_DISABLED", nullptr}},
    {kDrive, {0, kDriveFlag,
        "ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_DRIVE_WRITE_CACHE_ENABLED", kWarning,
        "ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_DRIVE_WRITE_CACHE_DISABLED", nullptr}},
    {kDrive, {1, kDriveFlag,
        "ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_PNDX_POST_PROMPT_DISABLED", nullptr, nullptr, nullptr}},
    {kDrive, {2, kDriveFlag,
        "ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_SKIP_NEVER_ACCESSED_REGIONS_DURING_EXPANSION_DISABLED", nullptr,
        "ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_SKIP_NEVER_ACCESSED_REGIONS_DURING_EXPANSION_ENABLED", nullptr}},
    {kDrive, {3, kDriveFlag,
        "ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_SKIP_NEVER_ACCESSED_REGIONS_DURING_REBUILD_DISABLED", nullptr,
        "ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_SKIP_NEVER_ACCESSED_REGIONS_DURING_REBUILD_ENABLED", nullptr}},
    {kDrive, {4, kDriveFlag,
        "ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_SKIPPING_READ_BUT_NEVER_WRITTEN_REGIONS", nullptr, nullptr, nullptr}},
    {kDrive, {5, kDriveFlag,
        "ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_DISABLE_FIRMWARE_ENABLEMENT_OF_DRIVE_WRITE_CACHE", nullptr, nullptr, nullptr}},
};
// clang-format on

} // namespace ControllerParameterBitTable

// A null clear text means that only the set bit is recorded. Drive configuration flags of 0x05
// give write cache enabled with a warning, expansion skipping disabled and rebuild skipping
// enabled; the clear bits 1, 4 and 5 give nothing.
std::span<const MemberBitRow> ControllerParameterBitRows()
{
    return ControllerParameterBitTable::kRows;
}
