#pragma once
// Sense commands of the controller's power and encryption state: total board
// power (0xED), power mode (0xEE) and the encryption status senses (0x1E,
// the sub-function in the target index). Each answers one structure of the
// trait's layout.
#include <cstdint>

#include "devicemodel/sysmod/ControllerCommand.h"

namespace Interface::SysMod {

class GetTotalBoardPower : public ControllerCommand<GetTotalBoardPowerTrait> {
public:
    explicit GetTotalBoardPower(std::uint32_t target = 0, std::uint8_t targetExtension = 0,
                                std::uint32_t blockCount = 0)
        : ControllerCommand<GetTotalBoardPowerTrait>(target, targetExtension, blockCount, Command::kDirectionIn) {}
};

// The controller answers its power mode only with target 1.
class GetPowerMode : public SenseControllerCommand<GetPowerModeTrait> {
public:
    GetPowerMode() : SenseControllerCommand<GetPowerModeTrait>(1, 0, 0) {}
};

// One encryption status sense. Every status shares opcode 0x1E; the
// controller tells them apart by the sub-function code, which is put into
// the target index when the command is sent.
template <class Trait, std::uint32_t SubCode>
class SenseEncryptionClass : public SenseControllerCommand<Trait> {
public:
    static constexpr std::uint32_t kSubCode = SubCode;

    SenseEncryptionClass() : SenseControllerCommand<Trait>(SubCode, 0, 0) {}

    bool Execute(BMICDevice& transport) override {
        this->SetTarget(SubCode);
        return SenseControllerCommand<Trait>::Execute(transport);
    }
};

// The status senses that the controller information read sends. The
// recovery parameters travel as a sense of the set-form trait, which allows it.
using SenseEncryptionLocalKEKCacheAttributes = SenseEncryptionClass<SenseEncryptionLocalKEKCacheAttributesTrait, 1>;
using SenseEncryptionRoleAttributes = SenseEncryptionClass<SenseEncryptionRoleAttributesTrait, 2>;
using SenseEncryptionRecoveryParams = SenseEncryptionClass<SetEncryptionRecoveryParamsTrait, 3>;
using SenseEncryptionBootPasswordStatus = SenseEncryptionClass<SenseEncryptionBootPasswordStatusTrait, 6>;
using SenseEncryptionIKEKStatus = SenseEncryptionClass<SenseEncryptionIKEKStatusTrait, 7>;
using SenseEncryptionBootStatus = SenseEncryptionClass<SenseEncryptionBootStatusTrait, 8>;
using SenseEncryptionPasswordStatus = SenseEncryptionClass<SenseEncryptionPasswordStatusTrait, 9>;
using SenseEncryptionKeyManagerStatus = SenseEncryptionClass<SenseEncryptionKeyManagerStatusTrait, 10>;

} // namespace Interface::SysMod
