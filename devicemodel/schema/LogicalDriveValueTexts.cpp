#include "devicemodel/schema/LogicalDriveValueTexts.h"

#include "devicemodel/schema/ValueTextTable.h"
#include "devicemodel/structures/StructureFieldAccess.h"

#include <span>

namespace Schema {

namespace {

constexpr std::uint8_t kEraseInProgressFlag = 0x80;

constexpr CodeText kDataDistributionModes[] = {
    {0, "ATTR_VALUE_DATA_DISTRIBUTION_MODE_OS_MAPPING"},
    {1, "ATTR_VALUE_DATA_DISTRIBUTION_MODE_DIRECT_MAPPING"},
    {2, "ATTR_VALUE_DATA_DISTRIBUTION_MODE_MULTIPLE_BLOCK_INTERLEAVE_MAPPING"},
    {3, "ATTR_VALUE_DATA_DISTRIBUTION_MODE_BLOCK_INTERLEAVE_MAPPING"},
    {4, "ATTR_VALUE_DATA_DISTRIBUTION_MODE_DUAL_PARITY_BLOCK_INTERLEAVE_MAPPING"},
    {5, "ATTR_VALUE_DATA_DISTRIBUTION_MODE_DUAL_PARITY_MULTI_BLOCK_INTERLEAVE_MAPPING"},
    {6, "ATTR_VALUE_DATA_DISTRIBUTION_MODE_MIXED_DRIVE_CAPACITY_MAPPING"},
    {7, "ATTR_VALUE_DATA_DISTRIBUTION_MODE_MULTIPLE_PARITY_GROUP_MAPPING"},
    {10, "ATTR_VALUE_DATA_DISTRIBUTION_MODE_DUAL_PARITY_GROUP_INTERLEAVE_MAPPING"},
};

constexpr CodeText kExpandFailureReasons[] = {
    {0x00, "ATTR_VALUE_EXPAND_FAILURE_REASON_SUCCESS"},
    {0x81, "ATTR_VALUE_EXPAND_FAILURE_REASON_CACHE_BOARD_MISSING"},
    {0x82, "ATTR_VALUE_EXPAND_FAILURE_REASON_PROGRESS_DATA_INVALID"},
    {0x83, "ATTR_VALUE_EXPAND_FAILURE_REASON_FATAL_ERROR"},
    {0x84, "ATTR_VALUE_EXPAND_FAILURE_REASON_SET_CONFIG_ISSUED"},
    {0x85, "ATTR_VALUE_EXPAND_FAILURE_REASON_FATAL_CACHE_ERROR"},
};

constexpr CodeText kTransformationCapabilityStates[] = {
    {0, "ATTR_VALUE_TRANSFORMATION_CAPABILITY_STATUS_OK"},
    {1, "ATTR_VALUE_TRANSFORMATION_CAPABILITY_STATUS_DRIVE_NOT_CONFIGURED"},
    {2, "ATTR_VALUE_TRANSFORMATION_CAPABILITY_STATUS_DRIVE_FAILED"},
    {3, "ATTR_VALUE_TRANSFORMATION_CAPABILITY_STATUS_NO_RESERVED_SECTORS"},
};

} // namespace

std::string GetLogicalDriveStatusValue(const Common::copy_ptr<LogicalDriveStatus>& status)
{
    const std::span<const std::uint8_t> bytes = status.ByteSpan();
    const auto code = Structures::ReadField("LOGICAL_DRIVE_STATUS", "bUnitStatus", bytes);
    if (!code)
        return "ATTR_VALUE_STATUS_UNKNOWN";
    const std::string text = FindCodeText(LogicalDriveStatusTexts(), static_cast<unsigned>(*code),
                                          "ATTR_VALUE_STATUS_UNKNOWN");
    const auto flags = Structures::ReadField("LOGICAL_DRIVE_STATUS", "bUnitFlags", bytes);
    if (text == "ATTR_VALUE_STATUS_OK" && flags && (*flags & kEraseInProgressFlag) != 0)
        return "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS";
    return text;
}

std::string GetDataDistributionModeValue(std::uint8_t code)
{
    return FindCodeText(kDataDistributionModes, code, "ATTR_VALUE_DATA_DISTRIBUTION_MODE_UNKNOWN");
}

std::string GetExpandFailureReasonValue(std::uint8_t code)
{
    return FindCodeText(kExpandFailureReasons, code, "ATTR_VALUE_EXPAND_FAILURE_REASON_ANY");
}

std::string GetTransformationCapabilityStatusValue(std::uint8_t code)
{
    return FindCodeText(kTransformationCapabilityStates, code, "ATTR_VALUE_TRANSFORMATION_CAPABILITY_STATUS_OK");
}

} // namespace Schema
