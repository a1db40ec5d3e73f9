/*
 * Classifies a status byte by testing it against mask-and-bits rows and returning the text of the
 * row that fits, with a fixed text when none does.
 */
#include "devicemodel/operations/read/ParityInitializationTable.h"

namespace Operations {

namespace {

// Bit 1 failed; bit 2 verified; bit 0 parity valid; bit 7 running.
constexpr ParityInitializationRow kParityInitializationRows[] = {
    {0x02, 0x02, "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_FAILED"},
    {0x07, 0x05, "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_COMPLETED"},
    {0x87, 0x04, "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_NOT_STARTED"},
    {0x87, 0x01, "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_COMPLETED"},
};

} // namespace

std::span<const ParityInitializationRow> ParityInitializationRows()
{
    return kParityInitializationRows;
}

const char* ParityInitializationStatus(std::uint8_t statusByte)
{
    // 0x85 gives COMPLETED because the second mask, 0x07, ignores bit 7; 0x84 fits no row and
    // falls through to IN_PROGRESS.
    for (const ParityInitializationRow& row : kParityInitializationRows)
        if ((statusByte & row.mask) == row.bits)
            return row.status;
    return "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS";
}

} // namespace Operations
