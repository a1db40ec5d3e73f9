/*
 * Maps numeric erase codes to attribute-value texts through two constant tables, handed out as
 * spans over static storage, so a caller may keep them for the whole run.
 */
#include "devicemodel/operations/read/LogicalDriveValueTables.h"

namespace Operations {

namespace {

// Code 0 has no row, so it takes the caller's fallback.
constexpr Schema::CodeText kEraseStatus[] = {
    {1, "ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE"},
    {2, "ATTR_VALUE_ERASE_STATUS_ERASING"},
    {3, "ATTR_VALUE_ERASE_STATUS_COMPLETED"},
    {4, "ATTR_VALUE_ERASE_STATUS_FAILED"},
    {5, "ATTR_VALUE_ERASE_STATUS_ABORTED"},
};

// For codes 0-3 the pattern number in the text is one above the code.
constexpr Schema::CodeText kErasePattern[] = {
    {0, "ATTR_VALUE_ERASE_PATTERN_1"},
    {1, "ATTR_VALUE_ERASE_PATTERN_2"},
    {2, "ATTR_VALUE_ERASE_PATTERN_3"},
    {3, "ATTR_VALUE_ERASE_PATTERN_4"},
    {4, "ATTR_VALUE_ERASE_RESTRICTED_SANITIZE"},
    {5, "ATTR_VALUE_ERASE_UNRESTRICTED_SANITIZE"},
    {6, "ATTR_VALUE_ERASE_UNMAP"},
};

} // namespace

std::span<const Schema::CodeText> LogicalDriveEraseStatusTexts() { return kEraseStatus; }
std::span<const Schema::CodeText> LogicalDriveErasePatternTexts() { return kErasePattern; }

} // namespace Operations
