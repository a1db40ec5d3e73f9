/*
 * Provides two constant tables that describe how connection-flag bits become texts and statuses.
 * Each row carries its own bit number and a mode that limits it to SAS controllers, to others, or
 * to neither. The first table needs the mode because bits 12 and 15 appear twice with different
 * meanings, so a reader must check the mode before using a row. The accessors hand out views of
 * the static arrays without copying.
 */
#include "devicemodel/structures/dumpers/ConnectionFlagTables.h"

// Named rather than unnamed: unity builds join this file with others.
namespace ConnectionFlagRows {

using Mode = ConnectionFlagBit::Mode;
// These status texts are kept in this namespace, so they do not clash with the equally named
// constants of other tables in a unity build.
constexpr const char* kInfo = "ATTR_VALUE_STATUS_INFORMATIONAL";
constexpr const char* kWarning = "ATTR_VALUE_STATUS_WARNING";
constexpr const char* kCritical = "ATTR_VALUE_STATUS_CRITICAL";

// clang-format off
const ConnectionFlagBit kConnectionFlags[] = {
    // Both connectors in use at once is the fault; either alone is normal.
    {0, Mode::Any, "ATTR_VALUE_CONNECTION_FLAG_EXTERNAL_CONNECTOR_IS_USED", kCritical, nullptr, 0x0002},
    {1, Mode::Any, "ATTR_VALUE_CONNECTION_FLAG_INTERNAL_CONNECTOR_IS_USED", kCritical, nullptr, 0x0001},
    {2, Mode::Any, "ATTR_VALUE_CONNECTION_FLAG_DOWNGRADED_FROM_WIDE_TO_NARROW", kWarning, nullptr, 0},
    {3, Mode::Any, "ATTR_VALUE_CONNECTION_FLAG_VARDANE_STORAGE_DETECTED", nullptr, nullptr, 0},
    {4, Mode::Any, "ATTR_VALUE_CONNECTION_FLAG_UNSUPPORTED_BACKPLANE_ATTACHED_TO_BUS", kWarning, nullptr, 0},
    {5, Mode::Any, "ATTR_VALUE_CONNECTION_FLAG_ENCLOSURE_INTERRUPT_TEST_FAILED", kWarning, nullptr, 0},
    {6, Mode::Any, "ATTR_VALUE_CONNECTION_FLAG_PROTOCOL_CHIP_NOT_PRESENT", kWarning, nullptr, 0},
    {7, Mode::Any, "ATTR_VALUE_CONNECTION_FLAG_BACKPLANE_SELECTION_ERROR", kWarning, nullptr, 0},
    {8, Mode::SasOnly, "ATTR_VALUE_CONNECTION_FLAG_PSOC_OUT_OF_REVISION", kCritical, nullptr, 0},
    {9, Mode::SasOnly, "ATTR_VALUE_CONNECTION_FLAG_PSOC_ERROR", kCritical, nullptr, 0},
    {10, Mode::SasOnly, "ATTR_VALUE_CONNECTION_FLAG_PHY_ERRORS_DETECTED", kWarning, nullptr, 0},
    {11, Mode::SasOnly, "ATTR_VALUE_CONNECTION_FLAG_SGPIO_ERROR", kCritical, nullptr, 0},
    {12, Mode::SasOnly, "ATTR_VALUE_CONNECTION_FLAG_SINGLE_PORTED_DEVICE_WHERE_ONLY_IO_MODULE_2_PRESENT", kCritical, nullptr, 0},
    {13, Mode::SasOnly, "ATTR_VALUE_CONNECTION_FLAG_REDUNDANT_IO_MODULES_NOT_CABLED_FOR_GOOD_FAULT_TOLERANCE", kWarning, nullptr, 0},
    {14, Mode::SasOnly, "ATTR_VALUE_CONNECTION_FLAG_IO_MODULES_HAVE_MULTIPLE_PATHS_TO_CONTROLLER", kWarning, nullptr, 0},
    {15, Mode::SasOnly, "ATTR_VALUE_CONNECTION_FLAG_BOX_FAILURE_DUE_TO_PRIMARY_IO_MODULE", kCritical, nullptr, 0},
    {12, Mode::NotSas, "ATTR_VALUE_CONNECTION_FLAG_TERMINATION_POWER_ERROR", kCritical, nullptr, 0},
    {15, Mode::NotSas, "ATTR_VALUE_CONNECTION_FLAG_CONNECTION_ERROR", kCritical, nullptr, 0},
};

// No row here depends on the controller type or on another bit. Bit 2 is the one with a clear
// text: set it means bay numbering, clear it means ID numbering, so an entry results either way.
const ConnectionFlagBit kMoreConnectionFlags[] = {
    {0, Mode::Any, "ATTR_VALUE_CONNECTION_FLAG_RUNNING_IN_LVD_MODE", nullptr, nullptr, 0},
    {1, Mode::Any, "ATTR_VALUE_CONNECTION_FLAG_DAUGHTERCARD_ATTACHED", nullptr, nullptr, 0},
    {2, Mode::Any, "ATTR_VALUE_CONNECTION_FLAG_USING_BAY_NUMBERING", nullptr, "ATTR_VALUE_CONNECTION_FLAG_USING_ID_NUMBERING", 0},
    {3, Mode::Any, "ATTR_VALUE_CONNECTION_FLAG_UNSUPPORTED_FLASH_ROM", kCritical, nullptr, 0},
    {4, Mode::Any, "ATTR_VALUE_CONNECTION_FLAG_U160_DISABLED", kCritical, nullptr, 0},
    {5, Mode::Any, "ATTR_VALUE_CONNECTION_FLAG_BLINK_NOT_SUPPORTED", kInfo, nullptr, 0},
    {6, Mode::Any, "ATTR_VALUE_CONNECTION_FLAG_INCORRECT_CABLING", kCritical, nullptr, 0},
    {7, Mode::Any, "ATTR_VALUE_CONNECTION_FLAG_BOX_SUPPORTS_IO_MODULE_REDUNDANCY", nullptr, nullptr, 0},
};
// clang-format on

} // namespace ConnectionFlagRows

// The last column of bits 0 and 1 names the other bit's mask. Flags of 0x0003 make both entries
// critical, while 0x0001 gives the external connector entry without a status. On a controller
// without SAS, bits 8 to 11, 13 and 14 match no row.
std::span<const ConnectionFlagBit> ConnectionFlagBits()
{
    return ConnectionFlagRows::kConnectionFlags;
}

std::span<const ConnectionFlagBit> MoreConnectionFlagBits()
{
    return ConnectionFlagRows::kMoreConnectionFlags;
}
