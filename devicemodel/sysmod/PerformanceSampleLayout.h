#pragma once
// Where the volume and physical-drive records of a performance sample lie;
// the layout grew with the sample's structure version.
#include <cstdint>

namespace Interface::SysMod {

struct PMSLayout {
    std::uint32_t volumeStride;
    std::uint32_t physicalStride;
    std::uint32_t volumeValidBytes;
    std::uint32_t physicalValidBytes;
    std::uint32_t volumeOffset;
    std::uint32_t physicalOffset;
};

// sample/sampleSize: the returned sample record. Fields the buffer does not
// hold read as 0.
PMSLayout ComputePMSLayout(const std::uint8_t* sample, std::uint64_t sampleSize, bool extended,
                           std::uint32_t volumeCount, std::uint32_t physicalCount);

} // namespace Interface::SysMod
