#pragma once
// The parity initialisation state from the low byte of a logical drive's
// surface-analysis status word: the first row whose masked bits match.
#include <cstdint>
#include <span>

namespace Operations {

struct ParityInitializationRow {
    std::uint8_t mask;
    std::uint8_t bits;
    const char* status;
};

// Rows in match order; a byte that matches none is IN_PROGRESS.
std::span<const ParityInitializationRow> ParityInitializationRows();
const char* ParityInitializationStatus(std::uint8_t statusByte);

} // namespace Operations
