/*
 * Decides whether a change of strip size fits the memory it is moved through. Without a usable
 * cache module that memory counts as 0 blocks, so only a volume keeping its strip size passes.
 */
#include "platform/sim/TransformationMemory.h"

#include <algorithm>
#include <numeric>

namespace Sim {

std::uint64_t TransformationMemoryBlocks(const ArrayController& controller)
{
    const Cache& cache = controller.cache;
    if (!cache.boardPresent || (cache.batteryCount != 0 && cache.batteryFailed))
        return 0;
    return std::uint64_t(cache.totalMemoryMiB) * 2;
}

bool StripeChangeFits(const ArrayController& controller, const LogicalDrive& volume, const std::string& newLevel,
                      std::uint16_t newDrives, std::uint8_t newParityGroups, std::uint16_t newStripBlocks)
{
    if (newStripBlocks == volume.stripBlocks)
        return true;
    const auto oldDrives = static_cast<std::uint16_t>(volume.dataDrives.size());
    const std::string oldLevel = DecodeRaidLevel(volume);
    const std::uint64_t oldWidth =
        std::uint64_t(volume.stripBlocks) * DataDriveCount(oldLevel, oldDrives, volume.parityGroups);
    const std::uint64_t newWidth = std::uint64_t(newStripBlocks) * DataDriveCount(newLevel, newDrives, newParityGroups);
    // Going from 128 blocks on 3 data drives (384) to 256 on 4 (1024) needs 3072 blocks. The floor
    // of 1 stops a zero width making the multiple 0, which would always fit.
    const std::uint64_t need = std::lcm(std::max<std::uint64_t>(oldWidth, 1), std::max<std::uint64_t>(newWidth, 1));
    return need <= TransformationMemoryBlocks(controller);
}

} // namespace Sim
