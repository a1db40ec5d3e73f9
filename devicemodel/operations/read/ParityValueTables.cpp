/*
 * Supplies two constant code-to-text tables as spans over static storage, so a caller can keep the
 * view without copying the rows.
 */
#include "devicemodel/operations/read/LogicalDriveValueTables.h"

namespace Operations {

namespace {

// The codes 0, 4 and 64 are sparse, so look them up by value, not by position.
constexpr Schema::CodeText kParityShift[] = {
    {0, "ATTR_VALUE_PARITY_SHIFT_EVERY_STRIPE"},
    {4, "ATTR_VALUE_PARITY_SHIFT_EVERY_16_STRIPES"},
    {64, "ATTR_VALUE_PARITY_SHIFT_NEVER"},
};

constexpr Schema::CodeText kParityDistribution[] = {
    {0, "ATTR_VALUE_PARITY_DISTRIBUTION_LEFT_ASYMMETRIC"},
    {1, "ATTR_VALUE_PARITY_DISTRIBUTION_RIGHT_ASYMMETRIC"},
    {2, "ATTR_VALUE_PARITY_DISTRIBUTION_LEFT_SYMMETRIC"},
    {3, "ATTR_VALUE_PARITY_DISTRIBUTION_RIGHT_SYMMETRIC"},
};

} // namespace

std::span<const Schema::CodeText> ParityShiftTexts() { return kParityShift; }
std::span<const Schema::CodeText> ParityDistributionTexts() { return kParityDistribution; }

} // namespace Operations
