/*
 * Supplies the rows that turn the mode bits of the two GET_POWER_MODE members into named values,
 * for the power mode dump to apply to the command's answer.
 */
#include "devicemodel/structures/dumpers/ControllerStatusTables.h"

namespace PowerModeBitTable {

constexpr const char* kOperational = "dwPowerModeOperational";
constexpr const char* kConfigured = "dwPowerModeConfigured";
// The operational mode is the one about to take effect, hence "Pending".
constexpr const char* kPending = "Pending Power Mode";
constexpr const char* kCurrent = "Current Power Mode";

// Both members use the same three bits and texts; only the attribute differs. A
// dwPowerModeOperational of 0x4 has bit 2 set and reads as the performant mode under "Pending
// Power Mode".
constexpr MemberBitRow kRows[] = {
    {kOperational, {0, kPending, "ATTR_VALUE_POWER_MODE_LOW", nullptr, nullptr, nullptr}},
    {kOperational, {1, kPending, "ATTR_VALUE_POWER_MODE_LOW_AUTOMATED", nullptr, nullptr, nullptr}},
    {kOperational, {2, kPending, "ATTR_VALUE_POWER_MODE_PERFORMANT", nullptr, nullptr, nullptr}},
    {kConfigured, {0, kCurrent, "ATTR_VALUE_POWER_MODE_LOW", nullptr, nullptr, nullptr}},
    {kConfigured, {1, kCurrent, "ATTR_VALUE_POWER_MODE_LOW_AUTOMATED", nullptr, nullptr, nullptr}},
    {kConfigured, {2, kCurrent, "ATTR_VALUE_POWER_MODE_PERFORMANT", nullptr, nullptr, nullptr}},
};

} // namespace PowerModeBitTable

std::span<const MemberBitRow> PowerModeBitRows()
{
    return PowerModeBitTable::kRows;
}
