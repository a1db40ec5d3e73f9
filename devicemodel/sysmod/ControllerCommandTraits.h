#pragma once
// The trait types that instantiate the controller command templates. Each
// takes its figures from its row of the trait table, so the table is the one
// place where opcodes and sizes are written.
#include <bit>
#include <cstddef>
#include <cstdint>

#include "devicemodel/sysmod/ControllerCommandTraitTable.h"

namespace Interface::SysMod {

// Controller structures are packed little-endian records. They are moved in
// place, so the conversion hooks change nothing on a little-endian host; a
// big-endian port would have to swap the multi-byte fields here.
static_assert(std::endian::native == std::endian::little,
              "controller structures are exchanged in host order");

// The raw bytes of one controller structure of a given size.
template <std::size_t Size>
struct ControllerStructure {
    std::uint8_t bytes[Size];
};

template <std::size_t Row>
struct ControllerCommandTrait {
    static constexpr const ControllerCommandTraitInfo& kInfo = kControllerCommandTraits[Row];
    static constexpr std::uint8_t kOpcode = kInfo.opcode;
    static constexpr std::uint32_t kSize = kInfo.size;
    static constexpr std::uint32_t kDirection = kInfo.direction;
    static constexpr std::uint32_t kProbeOffset = kInfo.probeOffset;
    static constexpr bool kHasProbe = kInfo.probeOffset != 0;
    static constexpr TraitConversion kConversion = kInfo.conversion;
    using Structure = ControllerStructure<kInfo.size>;

    // Between controller and host order (direction 0 received, 2 outgoing).
    static void ConvertByteOrder(std::uint8_t* /*bytes*/, std::uint64_t /*size*/,
                                 std::uint32_t /*direction*/) {}
};

// The byte-order hook of the command templates.
template <class Trait>
void ConvertStructureByteOrder(std::uint8_t* bytes, std::uint64_t size, std::uint32_t direction) {
    if constexpr (Trait::kConversion == TraitConversion::Fields)
        Trait::ConvertByteOrder(bytes, size, direction);
}

struct IdentifyLogicalDriveTrait : ControllerCommandTrait<FindControllerCommandTraitRow("IdentifyLogicalDriveTrait")> {};
struct IdentifyControllerTrait : ControllerCommandTrait<FindControllerCommandTraitRow("IdentifyControllerTrait")> {};
struct SenseLogicalDriveStatusTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SenseLogicalDriveStatusTrait")> {};
struct IdentifyPhysicalDriveTrait : ControllerCommandTrait<FindControllerCommandTraitRow("IdentifyPhysicalDriveTrait")> {};
struct SetMaintenanceTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SetMaintenanceTrait")> {};
struct SenseMaintenanceTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SenseMaintenanceTrait")> {};
struct ReadLogicalDriveTrait : ControllerCommandTrait<FindControllerCommandTraitRow("ReadLogicalDriveTrait")> {};
struct SenseDeferredUpdateStatusTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SenseDeferredUpdateStatusTrait")> {};
struct WriteLogicalDriveTrait : ControllerCommandTrait<FindControllerCommandTraitRow("WriteLogicalDriveTrait")> {};
struct WriteDeferredUpdateTrait : ControllerCommandTrait<FindControllerCommandTraitRow("WriteDeferredUpdateTrait")> {};
struct SetDeferredUpdateStatusTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SetDeferredUpdateStatusTrait")> {};
struct SoftResetControllerTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SoftResetControllerTrait")> {};
struct TamberLocalNVRAMTrait : ControllerCommandTrait<FindControllerCommandTraitRow("TamberLocalNVRAMTrait")> {};
struct DunmereLocalNVRAMTrait : ControllerCommandTrait<FindControllerCommandTraitRow("DunmereLocalNVRAMTrait")> {};
struct NVRAMPassThroughTrait : ControllerCommandTrait<FindControllerCommandTraitRow("NVRAMPassThroughTrait")> {};
struct SenseLogicalDriveConfigurationTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SenseLogicalDriveConfigurationTrait")> {};
struct SetLogicalDriveConfigurationTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SetLogicalDriveConfigurationTrait")> {};
struct BypassVolumeStateTrait : ControllerCommandTrait<FindControllerCommandTraitRow("BypassVolumeStateTrait")> {};
struct ChangeLogicalDriveConfigurationTrait : ControllerCommandTrait<FindControllerCommandTraitRow("ChangeLogicalDriveConfigurationTrait")> {};
struct SenseOriginalLogicalDriveConfigurationTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SenseOriginalLogicalDriveConfigurationTrait")> {};
struct ReorderLogicalDriveTrait : ControllerCommandTrait<FindControllerCommandTraitRow("ReorderLogicalDriveTrait")> {};
struct LabelLogicalDriveTrait : ControllerCommandTrait<FindControllerCommandTraitRow("LabelLogicalDriveTrait")> {};
struct SenseExpansionAbilityTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SenseExpansionAbilityTrait")> {};
struct MirrorDrivePairInfoTrait : ControllerCommandTrait<FindControllerCommandTraitRow("MirrorDrivePairInfoTrait")> {};
struct JoinSplitLogicalDriveTrait : ControllerCommandTrait<FindControllerCommandTraitRow("JoinSplitLogicalDriveTrait")> {};
struct SetSurfaceAnalysisDelayTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SetSurfaceAnalysisDelayTrait")> {};
struct SetMNPDelayTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SetMNPDelayTrait")> {};
struct SetControllerParametersTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SetControllerParametersTrait")> {};
struct SenseControllerParametersTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SenseControllerParametersTrait")> {};
struct SenseBusParametersTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SenseBusParametersTrait")> {};
struct SenseSubsystemInformationTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SenseSubsystemInformationTrait")> {};
struct FlashDriveOrrinCarrierTrait : ControllerCommandTrait<FindControllerCommandTraitRow("FlashDriveOrrinCarrierTrait")> {};
struct FlashFBWCTrait : ControllerCommandTrait<FindControllerCommandTraitRow("FlashFBWCTrait")> {};
struct FlashWendleBackplaneTrait : ControllerCommandTrait<FindControllerCommandTraitRow("FlashWendleBackplaneTrait")> {};
struct ClearControllerConfigTrait : ControllerCommandTrait<FindControllerCommandTraitRow("ClearControllerConfigTrait")> {};
struct SenseSurfaceStatusTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SenseSurfaceStatusTrait")> {};
struct SenseMNPStatusTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SenseMNPStatusTrait")> {};
struct DebugLogParametersTrait : ControllerCommandTrait<FindControllerCommandTraitRow("DebugLogParametersTrait")> {};
struct PassThroughSpecialInquiryTrait : ControllerCommandTrait<FindControllerCommandTraitRow("PassThroughSpecialInquiryTrait")> {};
struct PauseBackgroundActivityTrait : ControllerCommandTrait<FindControllerCommandTraitRow("PauseBackgroundActivityTrait")> {};
struct ResumeBackgroundActivityTrait : ControllerCommandTrait<FindControllerCommandTraitRow("ResumeBackgroundActivityTrait")> {};
struct SenseMNPStatisticsTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SenseMNPStatisticsTrait")> {};
struct ResetMNPStatisticsTrait : ControllerCommandTrait<FindControllerCommandTraitRow("ResetMNPStatisticsTrait")> {};
struct GetSerialSCSIPhysicalDriveErrorLogTrait : ControllerCommandTrait<FindControllerCommandTraitRow("GetSerialSCSIPhysicalDriveErrorLogTrait")> {};
struct StartControllerPerformanceMonitoringTrait : ControllerCommandTrait<FindControllerCommandTraitRow("StartControllerPerformanceMonitoringTrait")> {};
struct SamplePMSDataTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SamplePMSDataTrait")> {};
struct StopControllerPerformanceMonitoringTrait : ControllerCommandTrait<FindControllerCommandTraitRow("StopControllerPerformanceMonitoringTrait")> {};
struct SetControllerCacheConfigStatusTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SetControllerCacheConfigStatusTrait")> {};
struct SetSSDCacheLUNTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SetSSDCacheLUNTrait")> {};
struct SenseControllerCacheConfigStatusTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SenseControllerCacheConfigStatusTrait")> {};
struct SenseSSDCacheLUNTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SenseSSDCacheLUNTrait")> {};
struct FlushDisableCacheTrait : ControllerCommandTrait<FindControllerCommandTraitRow("FlushDisableCacheTrait")> {};
struct RecoverCacheModuleTrait : ControllerCommandTrait<FindControllerCommandTraitRow("RecoverCacheModuleTrait")> {};
struct NotifyOnEventTrait : ControllerCommandTrait<FindControllerCommandTraitRow("NotifyOnEventTrait")> {};
struct CancelEventNotifyTrait : ControllerCommandTrait<FindControllerCommandTraitRow("CancelEventNotifyTrait")> {};
struct CollectBufferTrait : ControllerCommandTrait<FindControllerCommandTraitRow("CollectBufferTrait")> {};
struct FreeCollectedBufferTrait : ControllerCommandTrait<FindControllerCommandTraitRow("FreeCollectedBufferTrait")> {};
struct AcceptMediaExchangeTrait : ControllerCommandTrait<FindControllerCommandTraitRow("AcceptMediaExchangeTrait")> {};
struct EraseDriveTrait : ControllerCommandTrait<FindControllerCommandTraitRow("EraseDriveTrait")> {};
struct SenseDriveEraseProgressTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SenseDriveEraseProgressTrait")> {};
struct GetTotalBoardPowerTrait : ControllerCommandTrait<FindControllerCommandTraitRow("GetTotalBoardPowerTrait")> {};
struct GetPowerModeTrait : ControllerCommandTrait<FindControllerCommandTraitRow("GetPowerModeTrait")> {};
struct SetPowerModeTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SetPowerModeTrait")> {};
struct FailPhysicalDriveTrait : ControllerCommandTrait<FindControllerCommandTraitRow("FailPhysicalDriveTrait")> {};
struct SetMNPStatisticsTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SetMNPStatisticsTrait")> {};
struct FlashControllerFirmwareTrait : ControllerCommandTrait<FindControllerCommandTraitRow("FlashControllerFirmwareTrait")> {};
struct InjectFaultTrait : ControllerCommandTrait<FindControllerCommandTraitRow("InjectFaultTrait")> {};
struct ToggleActiveRomTrait : ControllerCommandTrait<FindControllerCommandTraitRow("ToggleActiveRomTrait")> {};
struct SenseEncryptionBootPasswordStatusTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SenseEncryptionBootPasswordStatusTrait")> {};
struct SenseEncryptionBootStatusTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SenseEncryptionBootStatusTrait")> {};
struct SenseEncryptionIKEKStatusTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SenseEncryptionIKEKStatusTrait")> {};
struct SenseEncryptionKeyManagerStatusTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SenseEncryptionKeyManagerStatusTrait")> {};
struct SenseEncryptionLocalKEKCacheAttributesTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SenseEncryptionLocalKEKCacheAttributesTrait")> {};
struct SenseEncryptionPasswordStatusTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SenseEncryptionPasswordStatusTrait")> {};
struct SenseEncryptionRoleAttributesTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SenseEncryptionRoleAttributesTrait")> {};
struct SetEncryptionRecoveryParamsTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SetEncryptionRecoveryParamsTrait")> {};
struct SetEncryptionBootPasswordTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SetEncryptionBootPasswordTrait")> {};
struct SetEncryptionDriveSpecificFeaturesTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SetEncryptionDriveSpecificFeaturesTrait")> {};
struct SetEncryptionForeignLocalKeyTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SetEncryptionForeignLocalKeyTrait")> {};
struct SetEncryptionIKEKTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SetEncryptionIKEKTrait")> {};
struct SetEncryptionLocalKEKCacheTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SetEncryptionLocalKEKCacheTrait")> {};
struct SetEncryptionLocalKEKTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SetEncryptionLocalKEKTrait")> {};
struct SetEncryptionLockFirmwareTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SetEncryptionLockFirmwareTrait")> {};
struct SetEncryptionModeTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SetEncryptionModeTrait")> {};
struct SetEncryptionPasswordTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SetEncryptionPasswordTrait")> {};
struct SetEncryptionRecoveryTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SetEncryptionRecoveryTrait")> {};
struct SetEncryptionRekeyTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SetEncryptionRekeyTrait")> {};
struct SetEncryptionRescanKeysTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SetEncryptionRescanKeysTrait")> {};
struct SetEncryptionReturnToFactoryTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SetEncryptionReturnToFactoryTrait")> {};
struct SetEncryptionRoleServicesResetTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SetEncryptionRoleServicesResetTrait")> {};
struct SetEncryptionRoleServicesTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SetEncryptionRoleServicesTrait")> {};
struct SetEncryptionServerNameTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SetEncryptionServerNameTrait")> {};
struct VerifyEncryptionPasswordTrait : ControllerCommandTrait<FindControllerCommandTraitRow("VerifyEncryptionPasswordTrait")> {};
struct SetEncryptionUnlockVolumesTrait : ControllerCommandTrait<FindControllerCommandTraitRow("SetEncryptionUnlockVolumesTrait")> {};

} // namespace Interface::SysMod
