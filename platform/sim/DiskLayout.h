#pragma once
// The partition table of a simulated disk, laid out from its description:
// partitions without a start follow the previous one on the next 1 MiB
// boundary, a partition without a length takes the rest of the disk.
#include "platform/sim/OsDiskModel.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Sim {

struct PlacedPartition {
    std::uint32_t number = 0;  // 1, 2, ... in table order
    std::uint64_t startBytes = 0;
    std::uint64_t lengthBytes = 0;
    const PartitionDescription* description = nullptr;
};

// False with `error` when the partitions do not fit the disk or overlap.
bool PlacePartitions(const DiskDescription& disk, std::uint64_t diskBytes, std::vector<PlacedPartition>& placed,
                     std::string& error);

} // namespace Sim
