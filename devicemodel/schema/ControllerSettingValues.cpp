/*
 * Turns coded setting bytes into attribute value texts. Most getters look the code up in a table
 * and name a default text for codes that the table lacks. The two priority getters use ranges
 * instead, because their byte is a level and not a code, and they also need the number of
 * configured logical drives. All functions depend on their arguments and constant tables alone, so
 * call order does not matter.
 */
#include "devicemodel/schema/ControllerSettingValues.h"

#include "devicemodel/schema/ValueTextTable.h"

namespace Schema {

namespace {

// Priority bytes from this value up are the high setting.
constexpr std::uint8_t kHighPriorityFrom = 118;

constexpr CodeText kDevicePathSelectionMethods[] = {
    {0, "ATTR_VALUE_DEVICE_PATH_SELECTION_METHOD_AUTOMATIC"},
    {1, "ATTR_VALUE_DEVICE_PATH_SELECTION_METHOD_ACTIVE_STANDBY_SHORTEST_PATH"},
    {2, "ATTR_VALUE_DEVICE_PATH_SELECTION_METHOD_ACTIVE_STANDBY_LOAD_BALANCED"},
    {3, "ATTR_VALUE_DEVICE_PATH_SELECTION_METHOD_ACTIVE_STANDBY_LONGEST_PATH"},
    {4, "ATTR_VALUE_DEVICE_PATH_SELECTION_METHOD_ACTIVE_ACTIVE_LOAD_BALANCED"},
};

// Codes 0 and 2 share the automatic detection text, which is also the default for unlisted codes,
// so the text cannot be turned back into a code.
constexpr CodeText kForcedTransferModes[] = {
    {0, "ATTR_VALUE_FORCED_TRANSFER_MODE_AUTOMATIC_DETECTION"},
    {1, "ATTR_VALUE_FORCED_TRANSFER_MODE_ASYNCHRONOUS"},
    {2, "ATTR_VALUE_FORCED_TRANSFER_MODE_AUTOMATIC_DETECTION"},
    {3, "ATTR_VALUE_FORCED_TRANSFER_MODE_ULTRA_SCSI_DISABLE"},
    {4, "ATTR_VALUE_FORCED_TRANSFER_MODE_ULTRA_SCSI_ENABLE"},
    {5, "ATTR_VALUE_FORCED_TRANSFER_MODE_ULTRA_2_DISABLE"},
    {6, "ATTR_VALUE_FORCED_TRANSFER_MODE_ULTRA_2_ENABLE"},
    {7, "ATTR_VALUE_FORCED_TRANSFER_MODE_ULTRA_3_DISABLE"},
    {8, "ATTR_VALUE_FORCED_TRANSFER_MODE_ULTRA_3_ENABLE"},
    {9, "ATTR_VALUE_FORCED_TRANSFER_MODE_ULTRA_320_DISABLE"},
    {10, "ATTR_VALUE_FORCED_TRANSFER_MODE_ULTRA_320_ENABLE"},
};

constexpr CodeText kTVXSupport[] = {
    {0, "ATTR_VALUE_TVX_SUPPORT_DRIVE_SUPPORTED"},
    {1, "ATTR_VALUE_TVX_SUPPORT_SINGLE_PORTED_DRIVE_NOT_SUPPORTED"},
    {2, "ATTR_VALUE_TVX_SUPPORT_SATA_DRIVE_NOT_SUPPORTED"},
    {3, "ATTR_VALUE_TVX_SUPPORT_SMALLER_CAPACITY_DRIVE_NOT_SUPPORTED"},
    {4, "ATTR_VALUE_TVX_SUPPORT_UNRECOGNIZED_DRIVE"},
    {5, "ATTR_VALUE_TVX_SUPPORT_UNSUPPORTED_CONFIGURATION_DATA_ON_DRIVE"},
};

// The row for 0 is needed although its text is empty: without it, code 0 would get the
// unknown-reason default. Codes 7 and 8 share one text.
constexpr CodeText kRedundancyFailureReasons[] = {
    {0, ""},
    {1, "ATTR_VALUE_REDUNDANCY_STATE_FAIL_NOT_INSTALLED"},
    {2, "ATTR_VALUE_REDUNDANCY_STATE_FAIL_MODEL_MISMATCH"},
    {3, "ATTR_VALUE_REDUNDANCY_STATE_FAIL_ICL_NOT_ESTABLISHED"},
    {4, "ATTR_VALUE_REDUNDANCY_STATE_FAIL_FIRMWARE_MISMATCH"},
    {5, "ATTR_VALUE_REDUNDANCY_STATE_FAIL_CACHE_SIZE_MISMATCH"},
    {6, "ATTR_VALUE_REDUNDANCY_STATE_FAIL_CACHE_FAILURE"},
    {7, "ATTR_VALUE_REDUNDANCY_STATE_FAIL_DRIVE_DISPARITY"},
    {8, "ATTR_VALUE_REDUNDANCY_STATE_FAIL_DRIVE_DISPARITY"},
    {9, "ATTR_VALUE_REDUNDANCY_STATE_FAIL_INVALID_DRIVE_FOR_REDUNDANCY"},
    {10, "ATTR_VALUE_REDUNDANCY_STATE_FAIL_EXPANSION_IN_PROGRESS"},
};

// Code 0 and the default give the same text, so an unlisted code such as 9 reads as mixing not
// allowed.
constexpr CodeText kDriveTypeMixing[] = {
    {0, "ATTR_VALUE_DRIVE_TYPE_MIXING_NOT_ALLOWED"},
    {1, "ATTR_VALUE_DRIVE_TYPE_MIXING_NO_RESTRICTION"},
    {2, "ATTR_VALUE_DRIVE_TYPE_MIXING_SAS_ONLY"},
    {3, "ATTR_VALUE_DRIVE_TYPE_MIXING_SATA_ONLY"},
};

// Low, medium or high from the priority byte; medium while no logical
// drive is configured.
const char* PriorityLevel(std::uint16_t configuredLogicalDrives, std::uint8_t priority, const char* low,
                          const char* medium, const char* high)
{
    // The drive count is tested first and outranks the byte: with no drives even priority 0 or 200
    // reads medium. With drives, 0 is low, 1 to 117 medium, and 118 to 255 high.
    if (configuredLogicalDrives == 0)
        return medium;
    if (priority == 0)
        return low;
    return priority >= kHighPriorityFrom ? high : medium;
}

} // namespace

std::string GetCacheDisableCodeValue(std::uint16_t code)
{
    return FindCodeText(CacheDisableCodeTexts(), code, "ATTR_VALUE_CACHE_DISABLE_CODE_UNKNOWN");
}

std::string GetDevicePathSelectionMethodValue(std::uint8_t code)
{
    return FindCodeText(kDevicePathSelectionMethods, code, "ATTR_VALUE_DEVICE_PATH_SELECTION_METHOD_UNKNOWN");
}

std::string GetExpandPriorityValue(std::uint16_t configuredLogicalDrives, std::uint8_t priority)
{
    return PriorityLevel(configuredLogicalDrives, priority, "ATTR_VALUE_EXPAND_PRIORITY_LOW",
                         "ATTR_VALUE_EXPAND_PRIORITY_MEDIUM", "ATTR_VALUE_EXPAND_PRIORITY_HIGH");
}

// The two modes read the same byte on different scales: with drives configured, 64 is medium
// without rapid rebuild but rapid low with it.
std::string GetRebuildPriorityValue(bool rapidRebuild, std::uint16_t configuredLogicalDrives, std::uint8_t priority)
{
    if (!rapidRebuild) {
        return PriorityLevel(configuredLogicalDrives, priority, "ATTR_VALUE_REBUILD_PRIORITY_LOW",
                             "ATTR_VALUE_REBUILD_PRIORITY_MEDIUM", "ATTR_VALUE_REBUILD_PRIORITY_HIGH");
    }
    // Without drives the rapid scale answers its highest level, whereas the ordinary scale answers
    // medium.
    if (configuredLogicalDrives == 0)
        return "ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH";
    if (priority <= 64)
        return "ATTR_VALUE_REBUILD_PRIORITY_RAPID_LOW";
    // The middle levels match exact bytes, not ranges. Bytes above 64 other than 68, 72 and 76
    // fall through to the last return, so 80 reads rapid high.
    if (priority == 68 || priority == 72)
        return "ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM";
    if (priority == 76)
        return "ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM_HIGH";
    return "ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH";
}

std::string GetForcedTransferModeValue(std::uint8_t code)
{
    return FindCodeText(kForcedTransferModes, code, "ATTR_VALUE_FORCED_TRANSFER_MODE_AUTOMATIC_DETECTION");
}

std::string GetForcedTransferWidthValue(std::uint8_t code)
{
    // Just code 1 means narrow; 0, 2 and 255 alike read automatic detection.
    return code == 1 ? "ATTR_VALUE_FORCED_TRANSFER_WIDTH_NARROW" : "ATTR_VALUE_FORCED_TRANSFER_WIDTH_AUTOMATIC_DETECTION";
}

std::string GetTVXSupportValue(std::uint8_t code)
{
    return FindCodeText(kTVXSupport, code, "ATTR_VALUE_TVX_SUPPORT_UNKNOWN");
}

std::string GetRedundancyFailureReasonValue(std::uint8_t code)
{
    return FindCodeText(kRedundancyFailureReasons, code, "ATTR_VALUE_REDUNDANCY_STATE_FAIL_UNKNOWN_REASON");
}

std::string GetDriveTypeMixingValue(std::uint8_t code)
{
    return FindCodeText(kDriveTypeMixing, code, "ATTR_VALUE_DRIVE_TYPE_MIXING_NOT_ALLOWED");
}

} // namespace Schema
