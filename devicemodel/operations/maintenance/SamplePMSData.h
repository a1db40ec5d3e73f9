#pragma once
// The controller's performance-sample command (0xA8) and where the records
// of its reply lie.
#include "devicemodel/sysmod/ControllerCommand.h"

#include <cstdint>
#include <span>

namespace Operations {

class SamplePMSData : public Interface::SysMod::SenseControllerCommand<Interface::SysMod::SamplePMSDataTrait> {
public:
    // Bit 8 resets the counters, bit 9 asks raw counts instead of averages,
    // bit 10 says the reply's area offsets are to be used.
    static constexpr std::uint32_t kBaseFlags = 0xC00;
    static constexpr std::uint32_t kResetCounters = 0x100;
    static constexpr std::uint32_t kRawCounts = 0x200;
    static constexpr std::uint32_t kAreaOffsetsValid = 0x400;

    explicit SamplePMSData(std::uint32_t flags);

    bool Execute(Interface::SysMod::BMICDevice& transport) override;
    // Locates the record areas from the reply's version and offsets.
    void PostProcess() override;

    // The controller's drive limits, as the command was sent.
    std::uint32_t LogicalDriveCount() const { return logicalDriveCount_; }
    std::uint32_t PhysicalDriveCount() const { return physicalDriveCount_; }

    // The valid bytes of record n; empty when they do not lie wholly inside
    // what the controller returned (a reply whose offsets point past its own
    // length must not make us read beyond it).
    std::span<const std::uint8_t> GetVolumeRecord(std::uint16_t n) const;
    std::span<const std::uint8_t> GetPhysicalRecord(std::uint16_t n) const;
    std::uint32_t PhysicalDataLength() const { return physicalDataLength_; }

private:
    std::span<const std::uint8_t> Record(std::uint64_t offset, std::uint32_t length) const;
    // The bytes of the buffer the reply fills: its stated total length when
    // that is not 0 and fits the buffer, else the whole buffer.
    std::uint64_t ReturnedBytes() const;

    std::uint32_t flags_;
    std::uint32_t logicalDriveCount_ = 0;
    std::uint32_t physicalDriveCount_ = 0;
    std::uint32_t volumeAreaOffset_ = 88;
    std::uint32_t physicalAreaOffset_ = 0;
    std::uint32_t volumeRecordStride_ = 64;
    std::uint32_t physicalRecordStride_ = 52;
    std::uint32_t volumeDataLength_ = 32;
    std::uint32_t physicalDataLength_ = 0;
};

} // namespace Operations
