/*
 * Classifies a logical drive's unit status code by severity through a fixed table, for the status
 * decode to attach to the unit status member.
 */
#include "devicemodel/operations/diagnostics/LogicalDriveDecodeTables.h"

namespace Operations::LogicalDriveDecode {

namespace {

struct UnitStatusClassRow {
    std::uint8_t code;
    const char* status;
};

// Codes 0 (OK), 2 and 16 and above have no class.
constexpr UnitStatusClassRow kUnitStatusClasses[] = {
    {1, "ATTR_VALUE_STATUS_CRITICAL"},       {3, "ATTR_VALUE_STATUS_WARNING"},
    {4, "ATTR_VALUE_STATUS_WARNING"},        {5, "ATTR_VALUE_STATUS_WARNING"},
    {6, "ATTR_VALUE_STATUS_WARNING"},        {7, "ATTR_VALUE_STATUS_WARNING"},
    {8, "ATTR_VALUE_STATUS_CRITICAL"},       {9, "ATTR_VALUE_STATUS_CRITICAL"},
    {10, "ATTR_VALUE_STATUS_INFORMATIONAL"}, {11, "ATTR_VALUE_STATUS_INFORMATIONAL"},
    {12, "ATTR_VALUE_STATUS_INFORMATIONAL"}, {13, "ATTR_VALUE_STATUS_CRITICAL"},
    {14, "ATTR_VALUE_STATUS_INFORMATIONAL"}, {15, "ATTR_VALUE_STATUS_INFORMATIONAL"},
};

} // namespace

const char* UnitStatusClass(std::uint8_t code)
{
    // Each code has one row, so the order of rows does not matter. Code 5 yields the warning
    // class; code 2 matches no row and yields null, which callers have to expect.
    for (const UnitStatusClassRow& row : kUnitStatusClasses)
        if (row.code == code)
            return row.status;
    return nullptr;
}

std::size_t UnitStatusClassCount()
{
    // Taken from the table itself, so it stays right when rows are added.
    return std::size(kUnitStatusClasses);
}

} // namespace Operations::LogicalDriveDecode
