#include "devicemodel/structures/dumpers/ControllerStatusTables.h"

namespace ExpansionSupportFlagTable {

using namespace DecodedStatus;
constexpr const char* kSupportFlag = "ATTR_NAME_SUPPORT_FLAG";

// clang-format off
constexpr FlagBitRow kRows[] = {
    {0, kSupportFlag, "ATTR_VALUE_SUPPORT_FLAG_VOLUME_EXPANSION_SUPPORTED", nullptr,
                      "ATTR_VALUE_SUPPORT_FLAG_VOLUME_EXPANSION_NOT_SUPPORTED", kInformational},
    {1, kSupportFlag, "ATTR_VALUE_SUPPORT_FLAG_STRIPE_SIZE_MIGRATION_SUPPORTED", nullptr,
                      "ATTR_VALUE_SUPPORT_FLAG_STRIPE_SIZE_MIGRATION_NOT_SUPPORTED", kInformational},
    {2, kSupportFlag, "ATTR_VALUE_SUPPORT_FLAG_RAID_LEVEL_MIGRATION_SUPPORTED", nullptr,
                      "ATTR_VALUE_SUPPORT_FLAG_RAID_LEVEL_MIGRATION_NOT_SUPPORTED", kInformational},
    {3, kSupportFlag, "ATTR_VALUE_SUPPORT_FLAG_LOGICAL_DRIVE_EXTENSION_SUPPORTED", nullptr,
                      "ATTR_VALUE_SUPPORT_FLAG_LOGICAL_DRIVE_EXTENSION_NOT_SUPPORTED", kInformational},
    {4, kSupportFlag, "ATTR_VALUE_SUPPORT_FLAG_EXPANSION_MEMORY_SIZE_FIELD_APPLICABLE", nullptr,
                      "ATTR_VALUE_SUPPORT_FLAG_EXPANSION_MEMORY_SIZE_FIELD_NOT_APPLICABLE", nullptr},
};
// clang-format on

} // namespace ExpansionSupportFlagTable

std::span<const FlagBitRow> ExpansionSupportFlagRows()
{
    return ExpansionSupportFlagTable::kRows;
}
