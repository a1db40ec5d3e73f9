#pragma once
// Controller commands addressed to one logical drive: the drive number goes
// into the 16-bit target field and the 32-bit target stays 0.
#include <cstdint>

#include "common/CopyPtr.h"
#include "devicemodel/sysmod/BmicCommand.h"
#include "devicemodel/sysmod/ControllerCommandTraits.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

namespace Interface::SysMod {

template <class Trait>
class LogicalDriveCommand : public BmicCommand {
public:
    using Structure = typename Trait::Structure;
    static_assert(Trait::kProbeOffset + 4 <= Trait::kSize || !Trait::kHasProbe);

    // Controllers within these limits answer with the structure's own size.
    static constexpr std::uint16_t kDirectMapLogicalDrives = 32;
    static constexpr std::uint16_t kDirectMapPhysicalDrives = 128;

    Common::copy_ptr<Structure>& Data() { return data_; }
    const Common::copy_ptr<Structure>& Data() const { return data_; }
    std::uint16_t GetLogicalDrive() const { return logicalDrive_; }
    std::uint32_t GetDirection() const { return direction_; }
    std::uint32_t GetBlockCount() const { return blockCount_; }

    bool Execute(BMICDevice& transport) override {
        Command::BMICRequest& request = Request();
        request.opcode = Trait::kOpcode;
        request.target16 = logicalDrive_;
        request.target = 0;
        request.direction = direction_;
        request.blockCount = blockCount_;
        // Only a controller beyond the direct-map limits answers with a
        // larger structure, so only there is probing worth it.
        const bool mayProbe = transport.GetMaxLogicalDevices() > kDirectMapLogicalDrives ||
                              transport.GetMaxPhysicalDevices() > kDirectMapPhysicalDrives;
        return CarryWithData(transport, data_, Trait::kSize, Trait::kProbeOffset, mayProbe, true);
    }

protected:
    LogicalDriveCommand(std::uint16_t logicalDrive, std::uint32_t blockCount, std::uint32_t direction)
        : logicalDrive_(logicalDrive), blockCount_(blockCount),
          data_(Common::copy_ptr<Structure>::Make()), direction_(direction) {}

    LogicalDriveCommand(const Structure& data, std::uint16_t logicalDrive, std::uint32_t blockCount,
                        std::uint32_t direction)
        : LogicalDriveCommand(logicalDrive, blockCount, direction) {
        *data_ = data;
    }

private:
    std::uint16_t logicalDrive_;
    std::uint32_t blockCount_;
    Common::copy_ptr<Structure> data_;
    std::uint32_t direction_;
};

template <class Trait>
class SenseLogicalDriveCommand : public LogicalDriveCommand<Trait> {
public:
    explicit SenseLogicalDriveCommand(std::uint16_t logicalDrive, std::uint32_t blockCount = 0)
        : LogicalDriveCommand<Trait>(logicalDrive, blockCount, Command::kDirectionIn) {}

    void PostProcess() override {
        ConvertStructureByteOrder<Trait>(this->Data().Bytes(), this->Data().Size(),
                                         Command::kDirectionIn);
    }
};

template <class Trait>
class SetLogicalDriveCommand : public LogicalDriveCommand<Trait> {
public:
    using Structure = typename Trait::Structure;

    SetLogicalDriveCommand(const Structure& data, std::uint16_t logicalDrive,
                           std::uint32_t blockCount = 0)
        : LogicalDriveCommand<Trait>(data, logicalDrive, blockCount, Command::kDirectionOut) {}

    void Prepare(BMICDevice*) override {
        ConvertStructureByteOrder<Trait>(this->Data().Bytes(), this->Data().Size(),
                                         Command::kDirectionOut);
    }
};

template <class Trait>
class NoTransferLogicalDriveCommand : public LogicalDriveCommand<Trait> {
public:
    explicit NoTransferLogicalDriveCommand(std::uint16_t logicalDrive, std::uint32_t blockCount = 0)
        : LogicalDriveCommand<Trait>(logicalDrive, blockCount, Command::kDirectionNone) {}
};

} // namespace Interface::SysMod
