/*
 * Walks the described partitions once in table order, gives each a start and a length, and checks
 * it against the usable space and the partitions placed before it. The first violation ends the
 * walk with a message. Entries placed up to then stay in the output list, so it counts only after
 * a true result.
 */
#include "platform/sim/DiskLayout.h"

namespace Sim {

namespace {
constexpr std::uint64_t kMiB = 1ull << 20;
// Sectors that a GPT keeps at each end of the disk for its headers and entries.
constexpr std::uint64_t kGptReservedBytes = 34 * 512;
} // namespace

bool PlacePartitions(const DiskDescription& disk, std::uint64_t diskBytes, std::vector<PlacedPartition>& placed,
                     std::string& error)
{
    placed.clear();
    if (disk.style == PartitionStyle::Raw) {
        if (!disk.partitions.empty()) {
            error = "a raw disk has no partitions";
            return false;
        }
        return true;
    }
    if (disk.style == PartitionStyle::Mbr && disk.partitions.size() > 4) {
        error = "an MBR disk holds at most 4 partitions";
        return false;
    }
    const bool gpt = disk.style == PartitionStyle::Gpt;
    const std::uint64_t first = gpt ? kGptReservedBytes : 512;
    // A GPT disk no larger than the reserve gets an end of 0. This keeps the subtraction from
    // wrapping and makes any start fail the check below.
    const std::uint64_t end = gpt ? (diskBytes > kGptReservedBytes ? diskBytes - kGptReservedBytes : 0) : diskBytes;
    std::uint64_t next = kMiB;
    for (std::size_t i = 0; i < disk.partitions.size(); ++i) {
        const PartitionDescription& partition = disk.partitions[i];
        PlacedPartition p;
        p.number = static_cast<std::uint32_t>(i + 1);
        // Points into the caller's description, which must outlive the placed list.
        p.description = &partition;
        p.startBytes = partition.startBytes.value_or(next);
        const std::string name = "partition " + std::to_string(p.number);
        if (p.startBytes < first || p.startBytes % 512 != 0 || p.startBytes >= end) {
            error = name + " does not start on a sector of the disk's usable space";
            return false;
        }
        p.lengthBytes = partition.lengthBytes.value_or(end - p.startBytes);
        // Compared with the space left and not as start plus length, which could overflow. The
        // start is already known to lie below the end.
        if (p.lengthBytes == 0 || p.lengthBytes % 512 != 0 || p.lengthBytes > end - p.startBytes) {
            error = name + " does not fit the disk (" + std::to_string(diskBytes) + " bytes)";
            return false;
        }
        for (const auto& other : placed) {
            // Both ranges exclude their end, so partitions that merely touch do not overlap.
            if (p.startBytes < other.startBytes + other.lengthBytes && other.startBytes < p.startBytes + p.lengthBytes) {
                error = name + " overlaps partition " + std::to_string(other.number);
                return false;
            }
        }
        // Rounds the end up to a full MiB: 1,000,448 bytes placed at 1 MiB end at 2,049,024, and
        // the next default start is 2,097,152. An end already on a boundary stays there.
        next = (p.startBytes + p.lengthBytes + kMiB - 1) / kMiB * kMiB;
        placed.push_back(p);
    }
    return true;
}

} // namespace Sim
