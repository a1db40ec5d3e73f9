/*
 * Sends the performance-sample command and hands out single volume and drive records from its
 * reply. Execute notes the drive limits, PostProcess combines them with the reply into offsets,
 * strides and lengths, and the record getters rely on those figures, so PostProcess must have run
 * first. The records are views into the command's own buffer and must not outlive it.
 */
#include "devicemodel/operations/maintenance/SamplePMSData.h"

#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/PerformanceSampleLayout.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

namespace Operations {

SamplePMSData::SamplePMSData(std::uint32_t flags)
    : Interface::SysMod::SenseControllerCommand<Interface::SysMod::SamplePMSDataTrait>(flags), flags_(flags)
{
    // Counters move between samples: a stored reply would be stale.
    SetNoCacheStore(true);
}

bool SamplePMSData::Execute(Interface::SysMod::BMICDevice& transport)
{
    // Stored before the command runs because PostProcess needs both limits and has no transport to
    // ask.
    logicalDriveCount_ = transport.GetMaxLogicalDevices();
    physicalDriveCount_ = transport.GetMaxPhysicalDevices();
    return SenseControllerCommand::Execute(transport);
}

std::uint64_t SamplePMSData::ReturnedBytes() const
{
    const std::uint64_t size = Data().Size();
    const std::uint64_t stated =
        Structures::ReadField("PMS_RECORD", "dwTotalStructureLength", Data().ByteSpan()).value_or(0);
    // With a buffer of 4096 bytes, a stated length of 1000 gives 1000, while 0 or 5000 gives 4096.
    return stated != 0 && stated < size ? stated : size;
}

void SamplePMSData::PostProcess()
{
    const Interface::SysMod::PMSLayout layout = Interface::SysMod::ComputePMSLayout(
        Data().Bytes(), ReturnedBytes(), (flags_ & kAreaOffsetsValid) != 0, logicalDriveCount_, physicalDriveCount_);
    volumeAreaOffset_ = layout.volumeOffset;
    physicalAreaOffset_ = layout.physicalOffset;
    volumeRecordStride_ = layout.volumeStride;
    physicalRecordStride_ = layout.physicalStride;
    volumeDataLength_ = layout.volumeValidBytes;
    physicalDataLength_ = layout.physicalValidBytes;
}

std::span<const std::uint8_t> SamplePMSData::Record(std::uint64_t offset, std::uint32_t length) const
{
    // 64-bit sums of 32-bit figures cannot wrap.
    if (offset + length > ReturnedBytes())
        return {};
    return std::span<const std::uint8_t>(Data().Bytes() + offset, length);
}

std::span<const std::uint8_t> SamplePMSData::GetVolumeRecord(std::uint16_t n) const
{
    // With an offset of 88, a stride of 64 and 32 valid bytes, record 2 starts at 216 and ends at
    // 248; a reply of 240 bytes therefore gives an empty span.
    return Record(std::uint64_t(volumeAreaOffset_) + std::uint64_t(n) * volumeRecordStride_, volumeDataLength_);
}

std::span<const std::uint8_t> SamplePMSData::GetPhysicalRecord(std::uint16_t n) const
{
    return Record(std::uint64_t(physicalAreaOffset_) + std::uint64_t(n) * physicalRecordStride_, physicalDataLength_);
}

} // namespace Operations
