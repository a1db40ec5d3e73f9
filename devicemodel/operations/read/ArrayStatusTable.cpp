#include "devicemodel/operations/read/ArrayStatusTable.h"

namespace Operations {

namespace {

constexpr ArrayStatusRow kRows[] = {
    {ArrayCondition::FailedDriveInMap, "ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE"},
    {ArrayCondition::BadDataDrive, "ATTR_VALUE_STATUS_FAILED"},
    {ArrayCondition::Erasing, "ATTR_VALUE_STATUS_HAS_ERASING_DRIVE"},
    {ArrayCondition::Gaps, "ATTR_VALUE_STATUS_LOGICAL_DRIVES_NOT_CONTIGUOUS"},
    {ArrayCondition::SparesTooSmall, "ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL"},
    {ArrayCondition::Initializing, "ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE"},
    {ArrayCondition::Always, "ATTR_VALUE_STATUS_OK"},
};

bool Holds(ArrayCondition condition, const ArrayConditions& c)
{
    switch (condition) {
    case ArrayCondition::FailedDriveInMap:
        return c.hasFailedDriveInMap;
    case ArrayCondition::BadDataDrive:
        return !c.allDataDrivesGood;
    case ArrayCondition::Erasing:
        return c.erasing;
    case ArrayCondition::Gaps:
        return c.hasGaps;
    case ArrayCondition::SparesTooSmall:
        return !c.sparesLargeEnough;
    case ArrayCondition::Initializing:
        return c.initializing;
    case ArrayCondition::Always:
        return true;
    }
    return false;
}

} // namespace

std::span<const ArrayStatusRow> ArrayStatusRows()
{
    return kRows;
}

const char* ArrayStatus(const ArrayConditions& conditions)
{
    for (const ArrayStatusRow& row : kRows)
        if (Holds(row.condition, conditions))
            return row.status;
    return "ATTR_VALUE_STATUS_OK";
}

} // namespace Operations
