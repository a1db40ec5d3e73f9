#pragma once
// A drive's workload as its own logs report it (the vendor workload page or
// log, or the ATA device statistics).
#include <cstdint>

namespace Sim {

struct DriveWorkload {
    std::uint16_t ratedTerabytesPerYear = 0; // 0: the drive does not know
    std::uint16_t utilizationHundredths = 0; // of a percent
    std::uint64_t blocksRead = 0;
    std::uint64_t blocksWritten = 0;
    // A SAS drive lists its workload page among its log pages; the maker's
    // own firmware may leave it out and still answer it.
    bool pageListed = true;
    // A SATA drive keeps the vendor workload log; else only the device
    // statistics.
    bool vendorLog = true;
};

} // namespace Sim
