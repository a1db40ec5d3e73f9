#pragma once
// Controller commands addressed by a 32-bit target and a target extension
// byte, with their Sense (data in), Set (data out), NoTransfer and
// physical-drive forms. Trait types come from ControllerCommandTraits.h.
#include <cstdint>

#include "common/CopyPtr.h"
#include "devicemodel/sysmod/BmicCommand.h"
#include "devicemodel/sysmod/ControllerCommandTraits.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

namespace Interface::SysMod {

template <class Trait>
class ControllerCommand : public BmicCommand {
public:
    using Structure = typename Trait::Structure;
    static_assert(Trait::kProbeOffset + 4 <= Trait::kSize || !Trait::kHasProbe);

    // The data is copied; the direction is the trait's.
    ControllerCommand(const Structure& data, std::uint32_t target, std::uint8_t targetExtension,
                      std::uint32_t blockCount)
        : ControllerCommand(data, target, targetExtension, blockCount, Trait::kDirection) {}

    // The structure the caller fills or reads; a data-in command may have
    // replaced it by a larger byte buffer.
    Common::copy_ptr<Structure>& Data() { return data_; }
    const Common::copy_ptr<Structure>& Data() const { return data_; }

    std::uint32_t GetTarget() const { return target_; }
    std::uint8_t GetTargetExtension() const { return targetExtension_; }
    std::uint32_t GetDirection() const { return direction_; }
    std::uint32_t GetBlockCount() const { return blockCount_; }

    bool Execute(BMICDevice& transport) override {
        Command::BMICRequest& request = Request();
        request.opcode = Trait::kOpcode;
        request.target16 = static_cast<std::uint16_t>(cdbByte1_ | (targetExtension_ << 8));
        request.target = target_;
        request.direction = direction_;
        request.blockCount = blockCount_;
        return CarryWithData(transport, data_, Trait::kSize, Trait::kProbeOffset, true, false);
    }

protected:
    // A zero-filled structure and the given direction.
    ControllerCommand(std::uint32_t target, std::uint8_t targetExtension, std::uint32_t blockCount,
                      std::uint32_t direction)
        : target_(target), targetExtension_(targetExtension),
          data_(Common::copy_ptr<Structure>::Make()), direction_(direction),
          blockCount_(blockCount) {}

    // A copy of the caller's structure and the given direction.
    ControllerCommand(const Structure& data, std::uint32_t target, std::uint8_t targetExtension,
                      std::uint32_t blockCount, std::uint32_t direction)
        : target_(target), targetExtension_(targetExtension),
          data_(Common::copy_ptr<Structure>::Make()), direction_(direction),
          blockCount_(blockCount) {
        *data_ = data;
    }

    // Commands that carry a sub-function in the target set it before
    // running the common execution.
    void SetTarget(std::uint32_t target) { target_ = target; }
    void SetTargetExtension(std::uint8_t extension) { targetExtension_ = extension; }
    // CDB byte 1 selects another form of some opcodes (1: the SSD-cache form
    // of the cache commands).
    void SetCdbByte1(std::uint8_t value) { cdbByte1_ = value; }

private:
    std::uint32_t target_;
    std::uint8_t targetExtension_;
    std::uint8_t cdbByte1_ = 0;
    Common::copy_ptr<Structure> data_;
    std::uint32_t direction_;
    std::uint32_t blockCount_;
};

template <class Trait>
class SenseControllerCommand : public ControllerCommand<Trait> {
public:
    explicit SenseControllerCommand(std::uint32_t target, std::uint32_t blockCount = 0)
        : ControllerCommand<Trait>(target, 0, blockCount, Command::kDirectionIn) {}

    void PostProcess() override {
        ConvertStructureByteOrder<Trait>(this->Data().Bytes(), this->Data().Size(),
                                         Command::kDirectionIn);
    }

protected:
    SenseControllerCommand(std::uint32_t target, std::uint8_t targetExtension,
                           std::uint32_t blockCount)
        : ControllerCommand<Trait>(target, targetExtension, blockCount, Command::kDirectionIn) {}
};

template <class Trait>
class SetControllerCommand : public ControllerCommand<Trait> {
public:
    using Structure = typename Trait::Structure;

    SetControllerCommand(const Structure& data, std::uint32_t target, std::uint32_t blockCount = 0)
        : SetControllerCommand(data, target, 0, blockCount) {}

    void Prepare(BMICDevice*) override {
        ConvertStructureByteOrder<Trait>(this->Data().Bytes(), this->Data().Size(),
                                         Command::kDirectionOut);
    }

protected:
    SetControllerCommand(const Structure& data, std::uint32_t target, std::uint8_t targetExtension,
                         std::uint32_t blockCount)
        : ControllerCommand<Trait>(data, target, targetExtension, blockCount,
                                   Command::kDirectionOut) {}
};

template <class Trait>
class NoTransferControllerCommand : public ControllerCommand<Trait> {
public:
    explicit NoTransferControllerCommand(std::uint32_t target, std::uint32_t blockCount = 0)
        : ControllerCommand<Trait>(target, 0, blockCount, Command::kDirectionNone) {}
};

// Physical-drive commands put the low byte of the drive index into the top
// byte of the target and the high byte into the target extension, which the
// controller path places in CDB bytes 2 and 9.
constexpr std::uint32_t PhysicalDriveTarget(std::uint16_t driveIndex) {
    return static_cast<std::uint32_t>(driveIndex & 0xFF) << 24;
}
constexpr std::uint8_t PhysicalDriveTargetExtension(std::uint16_t driveIndex) {
    return static_cast<std::uint8_t>(driveIndex >> 8);
}

// n is 1 for the identify-physical-drive command, 0 otherwise; the encoding
// is the same.
template <class Trait, int n>
class SensePhysicalDriveCommand : public SenseControllerCommand<Trait> {
public:
    explicit SensePhysicalDriveCommand(std::uint16_t driveIndex)
        : SenseControllerCommand<Trait>(PhysicalDriveTarget(driveIndex),
                                        PhysicalDriveTargetExtension(driveIndex), 0) {}
};

template <class Trait, int n>
class SetPhysicalDriveCommand : public SetControllerCommand<Trait> {
public:
    using Structure = typename Trait::Structure;

    SetPhysicalDriveCommand(const Structure& data, std::uint16_t driveIndex)
        : SetControllerCommand<Trait>(data, PhysicalDriveTarget(driveIndex),
                                      PhysicalDriveTargetExtension(driveIndex), 0) {}
};

} // namespace Interface::SysMod
