#include "devicemodel/sysmod/PerformanceSampleLayout.h"

#include "devicemodel/sysmod/ByteOrder.h"

namespace Interface::SysMod {

namespace {

constexpr std::uint32_t kVersionOffset = 4;             // dwStructureVersion
constexpr std::uint32_t kVolumeDataOffsetField = 80;    // dwOffsetToVolumeData
constexpr std::uint32_t kPhysicalDataOffsetField = 84;  // dwOffsetToPhysicalData

std::uint32_t SampleField(const std::uint8_t* sample, std::uint64_t size, std::uint32_t offset) {
    if (sample == nullptr || offset + 4ull > size)
        return 0;
    return LoadLittleEndian32(sample + offset);
}

} // namespace

PMSLayout ComputePMSLayout(const std::uint8_t* sample, std::uint64_t sampleSize, bool extended,
                           std::uint32_t volumeCount, std::uint32_t /*physicalCount*/) {
    const std::uint32_t version = SampleField(sample, sampleSize, kVersionOffset);
    PMSLayout layout{64, 52, 32, 0, 88, 0};
    if (version >= 101) {
        layout.volumeValidBytes = 56;
        layout.physicalValidBytes = 12;
    }
    if (version >= 104)
        layout.physicalValidBytes = 20;
    if (version >= 105 && extended)
        layout.volumeOffset = SampleField(sample, sampleSize, kVolumeDataOffsetField);
    if (version >= 107) {
        layout.volumeValidBytes = 64;
        layout.physicalValidBytes = 24;
    }
    if (version >= 108) {
        layout.volumeStride = 96;
        layout.volumeValidBytes = 84;
    }
    if (version >= 109)
        layout.physicalValidBytes = 28;
    if (version >= 110) {
        layout.volumeStride = 320;
        layout.volumeValidBytes = 320;
    }
    if (extended && version >= 105)
        layout.physicalOffset = SampleField(sample, sampleSize, kPhysicalDataOffsetField);
    else
        layout.physicalOffset = layout.volumeStride * volumeCount + layout.volumeOffset;
    // The records' fields are little-endian like the host's; nothing to convert.
    return layout;
}

} // namespace Interface::SysMod
