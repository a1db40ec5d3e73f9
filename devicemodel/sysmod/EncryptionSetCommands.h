#pragma once
// The set side of the controller's encryption command (0x1E, data out): one
// class per sub-function, which travels in the command's target index. The
// caller fills the structure; the command sends all of it.
#include <cstdint>

#include "devicemodel/sysmod/ControllerCommand.h"

namespace Interface::SysMod {

template <class Trait, std::uint32_t SubFunction>
class SetEncryptionClass : public SetControllerCommand<Trait> {
public:
    using Structure = typename Trait::Structure;
    static constexpr std::uint32_t kSubFunction = SubFunction;

    explicit SetEncryptionClass(const Structure& data) : SetControllerCommand<Trait>(data, SubFunction) {}

    // The buffer goes out as the caller built it: no byte-order conversion.
    void Prepare(BMICDevice*) override {}

    bool Execute(BMICDevice& transport) override
    {
        this->SetTarget(SubFunction);
        return SetControllerCommand<Trait>::Execute(transport);
    }
};

using SetControllerEncryptionIKEK = SetEncryptionClass<SetEncryptionIKEKTrait, 10>;
using SetControllerEncryptionServerName = SetEncryptionClass<SetEncryptionServerNameTrait, 11>;
using SetControllerEncryptionPassword = SetEncryptionClass<SetEncryptionPasswordTrait, 12>;
using SetControllerEncryptionMode = SetEncryptionClass<SetEncryptionModeTrait, 13>;
using SetControllerEncryptionLocalKEKCache = SetEncryptionClass<SetEncryptionLocalKEKCacheTrait, 14>;
using SetControllerEncryptionRekey = SetEncryptionClass<SetEncryptionRekeyTrait, 16>;
using SetControllerEncryptionLockFirmware = SetEncryptionClass<SetEncryptionLockFirmwareTrait, 17>;
using SetControllerEncryptionReturnToFactory = SetEncryptionClass<SetEncryptionReturnToFactoryTrait, 18>;
using SetControllerEncryptionLocalKEK = SetEncryptionClass<SetEncryptionLocalKEKTrait, 19>;
using SetControllerEncryptionVerifyPassword = SetEncryptionClass<VerifyEncryptionPasswordTrait, 20>;
using SetControllerEncryptionRecoveryParams = SetEncryptionClass<SetEncryptionRecoveryParamsTrait, 21>;
using SetControllerEncryptionRecoveryCheck = SetEncryptionClass<SetEncryptionRecoveryTrait, 22>;
using SetControllerEncryptionForeignLocalKeyImport = SetEncryptionClass<SetEncryptionForeignLocalKeyTrait, 23>;
using SetControllerEncryptionRescanKeys = SetEncryptionClass<SetEncryptionRescanKeysTrait, 24>;
using SetControllerEncryptionSetBootPassword = SetEncryptionClass<SetEncryptionBootPasswordTrait, 25>;
using SetControllerEncryptionUnlockVolumes = SetEncryptionClass<SetEncryptionUnlockVolumesTrait, 26>;
using SetControllerEncryptionBootPasswordRemove = SetEncryptionClass<SetEncryptionBootPasswordTrait, 27>;
using SetControllerEncryptionBootPasswordSuspend = SetEncryptionClass<SetEncryptionBootPasswordTrait, 28>;
using SetControllerEncryptionBootPasswordResume = SetEncryptionClass<SetEncryptionBootPasswordTrait, 29>;
using SetControllerEncryptionRoleServices = SetEncryptionClass<SetEncryptionRoleServicesTrait, 32>;
using SetControllerEncryptionRoleServicesReset = SetEncryptionClass<SetEncryptionRoleServicesResetTrait, 33>;
using SetControllerEncryptionDriveFeatures = SetEncryptionClass<SetEncryptionDriveSpecificFeaturesTrait, 34>;

} // namespace Interface::SysMod
