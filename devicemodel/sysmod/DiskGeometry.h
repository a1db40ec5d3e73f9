#pragma once
// Size and geometry of an operating-system disk, with the SCSI address its
// driver gives it.
#include <cstdint>
#include <string>

namespace Interface::SysMod {

struct DiskGeometry {
    // Bit 0 block count, 1 logical block size, 2 physical block size,
    // 3 cylinders, 4 tracks per cylinder, 5 sectors per track, 6 path,
    // 7 target, 8 LUN.
    std::uint16_t validFlags = 0;
    std::uint64_t blockCount = 0;
    std::uint64_t logicalBlockSize = 0;   // bytes
    std::uint64_t physicalBlockSize = 0;  // bytes
    std::int64_t cylinders = 0;
    std::uint64_t tracksPerCylinder = 0;
    std::uint64_t sectorsPerTrack = 0;
    std::uint8_t pathId = 0;
    std::uint8_t targetId = 0;
    std::uint8_t lun = 0;
};

// Always true; the valid flags tell what could be read.
bool ReadDiskGeometry(const std::string& diskAddress, DiskGeometry& geometry);

} // namespace Interface::SysMod
