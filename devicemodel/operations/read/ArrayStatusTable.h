#pragma once
// An array's status: the first row whose condition holds.
#include <cstdint>
#include <span>

namespace Operations {

struct ArrayConditions {
    bool hasFailedDriveInMap = false;
    bool allDataDrivesGood = true;
    bool erasing = false;
    bool hasGaps = false;
    bool sparesLargeEnough = true;
    bool initializing = false;
};

enum class ArrayCondition : std::uint8_t {
    FailedDriveInMap,
    BadDataDrive,
    Erasing,
    Gaps,
    SparesTooSmall,
    Initializing,
    Always
};

struct ArrayStatusRow {
    ArrayCondition condition;
    const char* status;
};

std::span<const ArrayStatusRow> ArrayStatusRows();
const char* ArrayStatus(const ArrayConditions& conditions);

} // namespace Operations
