#pragma once
// Every controller command the system sends: opcode, structure size (the
// default transfer size), default direction, the command templates it is
// used with, the offset of dwTotalStructureLength for the size probe, the
// byte-order conversion and the structure's dictionary name.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "devicemodel/sysmod/CommandRequest.h"

namespace Interface::SysMod {

// Command templates a trait is used with (a bit set).
enum TraitVariant : std::uint16_t {
    kSense = 1u << 0,                  // SenseControllerCommand
    kSet = 1u << 1,                    // SetControllerCommand
    kNoTransfer = 1u << 2,             // NoTransferControllerCommand
    kSenseLogical = 1u << 3,           // SenseLogicalDriveCommand
    kSetLogical = 1u << 4,             // SetLogicalDriveCommand
    kNoTransferLogical = 1u << 5,      // NoTransferLogicalDriveCommand
    kSensePhysical = 1u << 6,          // SensePhysicalDriveCommand<Trait, 0>
    kSensePhysicalIdentify = 1u << 7,  // SensePhysicalDriveCommand<Trait, 1>
    kSetPhysical = 1u << 8,            // SetPhysicalDriveCommand<Trait, 0>
};

enum class TraitConversion : std::uint8_t {
    None,    // no conversion routine
    Fields,  // multi-byte fields converted between controller and host order
    Empty,   // byte payload: a routine that changes nothing
    Layout,  // converted by the performance-sample layout walk
};

struct ControllerCommandTraitInfo {
    std::string_view name;
    std::uint8_t opcode;
    std::uint32_t size;
    std::uint32_t direction;
    std::uint16_t variants;
    std::uint32_t probeOffset; // 0: no size probe
    TraitConversion conversion;
    std::string_view structure; // empty when the dictionary names none
};

inline constexpr ControllerCommandTraitInfo kControllerCommandTraits[] = {
    {"IdentifyLogicalDriveTrait", 0x10, 512, Command::kDirectionIn, kSenseLogical, 0, TraitConversion::Fields, "IDENTIFY_LOGICAL_DRIVE"},
    {"IdentifyControllerTrait", 0x11, 512, Command::kDirectionIn, kSense, 196, TraitConversion::Fields, "IDENTIFY_CONTROLLER"},
    {"SenseLogicalDriveStatusTrait", 0x12, 1536, Command::kDirectionIn, kSenseLogical, 1020, TraitConversion::Fields, "LOGICAL_DRIVE_STATUS"},
    {"IdentifyPhysicalDriveTrait", 0x15, 2560, Command::kDirectionIn, kSensePhysicalIdentify, 0, TraitConversion::Fields, "PHYSICAL_DRIVE_STATUS"},
    {"SetMaintenanceTrait", 0x16, 512, Command::kDirectionOut, kSet, 0, TraitConversion::Fields, "MAINTENANCE_OPERATION"},
    {"SenseMaintenanceTrait", 0x17, 512, Command::kDirectionIn, kSense, 268, TraitConversion::Fields, "MAINTENANCE_OPERATION"},
    {"ReadLogicalDriveTrait", 0x20, 512, Command::kDirectionIn, kSenseLogical, 0, TraitConversion::None, ""},
    {"SenseDeferredUpdateStatusTrait", 0x27, 156, Command::kDirectionIn, kSense, 0, TraitConversion::Empty, "SENSE_DEFERRED_UPDATE_STATUS"},
    {"WriteLogicalDriveTrait", 0x30, 512, Command::kDirectionOut, kSetLogical, 0, TraitConversion::None, ""},
    {"WriteDeferredUpdateTrait", 0x36, 204, Command::kDirectionOut, kSet, 0, TraitConversion::None, ""},  // the deferred-update package, not in the dictionary
    {"SetDeferredUpdateStatusTrait", 0x37, 4, Command::kDirectionOut, kSetPhysical, 0, TraitConversion::None, ""},
    {"SoftResetControllerTrait", 0x40, 512, Command::kDirectionNone, kNoTransfer, 0, TraitConversion::None, ""},
    {"TamberLocalNVRAMTrait", 0x43, 1024, Command::kDirectionIn, kSense, 0, TraitConversion::Empty, "TAMBER_LOCAL_NVRAM"},
    {"DunmereLocalNVRAMTrait", 0x43, 8192, Command::kDirectionIn, kSense, 0, TraitConversion::Empty, "DUNMERE_LOCAL_NVRAM"},
    {"NVRAMPassThroughTrait", 0x46, 256, Command::kDirectionIn, kSense | kSet, 0, TraitConversion::Empty, "NVRAM_PASS_THROUGH_PAYLOAD"},
    {"SenseLogicalDriveConfigurationTrait", 0x50, 1024, Command::kDirectionIn, kSenseLogical, 256, TraitConversion::Fields, "LOGICAL_DRIVE_CONFIG"},
    {"SetLogicalDriveConfigurationTrait", 0x51, 1024, Command::kDirectionOut, kSetLogical, 0, TraitConversion::Fields, "LOGICAL_DRIVE_CONFIG"},
    {"BypassVolumeStateTrait", 0x52, 512, Command::kDirectionNone, kNoTransferLogical, 0, TraitConversion::None, ""},
    {"ChangeLogicalDriveConfigurationTrait", 0x54, 1024, Command::kDirectionOut, kSetLogical, 0, TraitConversion::Fields, "LOGICAL_DRIVE_CONFIG"},
    {"SenseOriginalLogicalDriveConfigurationTrait", 0x55, 1024, Command::kDirectionIn, kSenseLogical, 256, TraitConversion::Fields, "LOGICAL_DRIVE_CONFIG"},
    {"ReorderLogicalDriveTrait", 0x56, 512, Command::kDirectionOut, kSet, 0, TraitConversion::None, "REORDER_LOGICAL_DRIVES"},
    {"LabelLogicalDriveTrait", 0x57, 512, Command::kDirectionOut, kSetLogical, 0, TraitConversion::None, "LABEL_LOGICAL_DRIVE"},
    {"SenseExpansionAbilityTrait", 0x59, 512, Command::kDirectionIn, kSense, 44, TraitConversion::Fields, "SENSE_EXPANSION_ABILITY"},
    {"MirrorDrivePairInfoTrait", 0x5D, 1024, Command::kDirectionIn, kSenseLogical, 516, TraitConversion::None, "MIRROR_DRIVE_PAIR_INFO"},
    {"JoinSplitLogicalDriveTrait", 0x5E, 1024, Command::kDirectionOut, kSetLogical, 0, TraitConversion::Fields, "LOGICAL_DRIVE_CONFIG"},
    {"SetSurfaceAnalysisDelayTrait", 0x60, 512, Command::kDirectionOut, kSet, 0, TraitConversion::Fields, "SURFACE_DELAY"},
    {"SetMNPDelayTrait", 0x62, 512, Command::kDirectionOut, kSet, 0, TraitConversion::Fields, "MNP_DELAY"},
    {"SetControllerParametersTrait", 0x63, 512, Command::kDirectionOut, kSet, 0, TraitConversion::Fields, "CONTROLLER_PARAMETERS"},
    {"SenseControllerParametersTrait", 0x64, 512, Command::kDirectionIn, kSense, 0, TraitConversion::Fields, "CONTROLLER_PARAMETERS"},
    {"SenseBusParametersTrait", 0x65, 1536, Command::kDirectionIn, kSense, 412, TraitConversion::Fields, "SENSE_BUS_PARAMETERS"},
    {"SenseSubsystemInformationTrait", 0x66, 2048, Command::kDirectionIn, kSense, 704, TraitConversion::None, "SUBSYSTEM_PARAMETERS"},
    {"FlashDriveOrrinCarrierTrait", 0x6C, 32768, Command::kDirectionOut, kSet, 0, TraitConversion::Empty, "FLASH_DRIVE_ORRIN_CARRIER_PAYLOAD"},
    {"FlashFBWCTrait", 0x6C, 49152, Command::kDirectionOut, kSet, 0, TraitConversion::Empty, "FLASH_FBWC_PAYLOAD"},
    {"FlashWendleBackplaneTrait", 0x6C, 512, Command::kDirectionOut, kSet, 0, TraitConversion::Empty, ""},
    {"ClearControllerConfigTrait", 0x6E, 512, Command::kDirectionOut, kSet, 0, TraitConversion::Empty, "CLEAR_CONTROLLER_CONFIG"},
    {"SenseSurfaceStatusTrait", 0x70, 8192, Command::kDirectionIn, kSense, 1422, TraitConversion::Fields, "SURFACE_STATUS"},
    {"SenseMNPStatusTrait", 0x72, 512, Command::kDirectionIn, kSense, 0, TraitConversion::Fields, "MNP_STATUS"},
    {"DebugLogParametersTrait", 0x77, 512, Command::kDirectionIn, kSense, 0, TraitConversion::None, ""},
    {"PassThroughSpecialInquiryTrait", 0x92, 802, Command::kDirectionIn, kSensePhysical, 0, TraitConversion::Fields, "PASS_THROUGH_SPECIAL_INQUIRY"},
    {"PauseBackgroundActivityTrait", 0x98, 512, Command::kDirectionNone, kNoTransfer, 0, TraitConversion::None, ""},
    {"ResumeBackgroundActivityTrait", 0x99, 512, Command::kDirectionNone, kNoTransfer, 0, TraitConversion::None, ""},
    {"SenseMNPStatisticsTrait", 0xA0, 512, Command::kDirectionIn, kSense | kSensePhysical, 0, TraitConversion::Fields, "SENSE_MNP_STATISTICS"},
    {"ResetMNPStatisticsTrait", 0xA0, 512, Command::kDirectionOut, kSet | kSetPhysical, 0, TraitConversion::None, "SENSE_MNP_STATISTICS"},
    {"GetSerialSCSIPhysicalDriveErrorLogTrait", 0xA6, 1536, Command::kDirectionIn, kSensePhysical, 0, TraitConversion::Fields, "SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG"},
    {"StartControllerPerformanceMonitoringTrait", 0xA7, 512, Command::kDirectionNone, kNoTransfer, 0, TraitConversion::None, ""},
    {"SamplePMSDataTrait", 0xA8, 5464, Command::kDirectionIn, kSense, 72, TraitConversion::Layout, "PMS_RECORD"},
    {"StopControllerPerformanceMonitoringTrait", 0xA9, 512, Command::kDirectionNone, kNoTransfer, 0, TraitConversion::None, ""},
    {"SetControllerCacheConfigStatusTrait", 0xC0, 512, Command::kDirectionOut, kSet, 0, TraitConversion::Fields, "CACHE_CONFIG_STATUS"},
    {"SetSSDCacheLUNTrait", 0xC0, 512, Command::kDirectionOut, kSet, 0, TraitConversion::None, ""},
    {"SenseControllerCacheConfigStatusTrait", 0xC1, 512, Command::kDirectionIn, kSense, 16, TraitConversion::Fields, "CACHE_CONFIG_STATUS"},
    {"SenseSSDCacheLUNTrait", 0xC1, 512, Command::kDirectionIn, kSense, 0, TraitConversion::None, ""},
    {"FlushDisableCacheTrait", 0xC2, 512, Command::kDirectionOut, kSet, 0, TraitConversion::Fields, "FLUSH_DISABLE_CACHE"},
    {"RecoverCacheModuleTrait", 0xC3, 512, Command::kDirectionNone, kNoTransfer, 0, TraitConversion::None, ""},
    {"NotifyOnEventTrait", 0xD0, 512, Command::kDirectionIn, kSense, 0, TraitConversion::Empty, "NOTIFY_ON_EVENT"},
    {"CancelEventNotifyTrait", 0xD1, 512, Command::kDirectionNone, kNoTransfer, 0, TraitConversion::None, ""},
    {"CollectBufferTrait", 0xD2, 16384, Command::kDirectionOut, kSet, 0, TraitConversion::None, "COLLECT_BUFFER_PAYLOAD"},
    {"FreeCollectedBufferTrait", 0xD3, 512, Command::kDirectionNone, kNoTransfer, 0, TraitConversion::None, ""},
    {"AcceptMediaExchangeTrait", 0xE0, 512, Command::kDirectionNone, kNoTransferLogical, 0, TraitConversion::None, ""},
    {"EraseDriveTrait", 0xE4, 512, Command::kDirectionOut, kSet, 0, TraitConversion::None, ""},
    {"SenseDriveEraseProgressTrait", 0xE5, 512, Command::kDirectionIn, kSense, 12, TraitConversion::None, "ERASE_STATE"},
    {"GetTotalBoardPowerTrait", 0xED, 4, Command::kDirectionIn, kSense, 0, TraitConversion::None, "TOTAL_BOARD_POWER"},
    {"GetPowerModeTrait", 0xEE, 12, Command::kDirectionIn, kSense, 0, TraitConversion::None, "GET_POWER_MODE"},
    {"SetPowerModeTrait", 0xEE, 4, Command::kDirectionOut, kSet, 0, TraitConversion::None, "SET_POWER_MODE"},
    {"FailPhysicalDriveTrait", 0xF1, 512, Command::kDirectionOut, kSet, 0, TraitConversion::Fields, "FAIL_PHYSICAL_DRIVE_OPERATION"},
    {"SetMNPStatisticsTrait", 0xF3, 512, Command::kDirectionOut, kSet | kSetPhysical, 0, TraitConversion::Fields, "SENSE_MNP_STATISTICS"},
    {"FlashControllerFirmwareTrait", 0xF7, 512, Command::kDirectionNone, kNoTransfer, 0, TraitConversion::None, ""},
    {"InjectFaultTrait", 0xFA, 512, Command::kDirectionOut, kSet, 0, TraitConversion::None, "INJECT_FAULT"},
    {"ToggleActiveRomTrait", 0xFC, 512, Command::kDirectionNone, kNoTransfer, 0, TraitConversion::None, ""},
    {"SenseEncryptionBootPasswordStatusTrait", 0x1E, 512, Command::kDirectionIn, kSense, 0, TraitConversion::None, "ENCRYPTION_BOOT_PASSWORD_STATUS"},
    {"SenseEncryptionBootStatusTrait", 0x1E, 512, Command::kDirectionIn, kSense, 0, TraitConversion::None, "ENCRYPTION_BOOT_STATUS"},
    {"SenseEncryptionIKEKStatusTrait", 0x1E, 512, Command::kDirectionIn, kSense, 0, TraitConversion::None, "ENCRYPTION_IKEK_STATUS"},
    {"SenseEncryptionKeyManagerStatusTrait", 0x1E, 512, Command::kDirectionIn, kSense, 0, TraitConversion::None, "ENCRYPTION_KEY_MANAGER_STATUS"},
    {"SenseEncryptionLocalKEKCacheAttributesTrait", 0x1E, 512, Command::kDirectionIn, kSense, 0, TraitConversion::None, "ENCRYPTION_LOCAL_KEK_CACHE_ATTRIBUTES"},
    {"SenseEncryptionPasswordStatusTrait", 0x1E, 512, Command::kDirectionIn, kSense, 0, TraitConversion::None, "ENCRYPTION_PASSWORD_STATUS"},
    {"SenseEncryptionRoleAttributesTrait", 0x1E, 512, Command::kDirectionIn, kSense, 0, TraitConversion::None, "ENCRYPTION_ROLE_ATTRIBUTES"},
    {"SetEncryptionRecoveryParamsTrait", 0x1E, 512, Command::kDirectionOut, kSense | kSet, 0, TraitConversion::None, "ENCRYPTION_PASSWORD_RECOVERY_PARAMS"},
    {"SetEncryptionBootPasswordTrait", 0x1E, 512, Command::kDirectionOut, kSet, 0, TraitConversion::None, "ENCRYPTION_BOOT_PASSWORD"},
    {"SetEncryptionDriveSpecificFeaturesTrait", 0x1E, 512, Command::kDirectionOut, kSet, 0, TraitConversion::None, "ENCRYPTION_DRIVE_FEATURES"},
    {"SetEncryptionForeignLocalKeyTrait", 0x1E, 512, Command::kDirectionOut, kSet, 0, TraitConversion::None, "ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT"},
    {"SetEncryptionIKEKTrait", 0x1E, 512, Command::kDirectionOut, kSet, 0, TraitConversion::None, "ENCRYPTION_IKEK"},
    {"SetEncryptionLocalKEKCacheTrait", 0x1E, 512, Command::kDirectionOut, kSet, 0, TraitConversion::None, "ENCRYPTION_LOCAL_KEK_CACHE"},
    {"SetEncryptionLocalKEKTrait", 0x1E, 512, Command::kDirectionOut, kSet, 0, TraitConversion::None, "ENCRYPTION_LOCAL_KEK"},
    {"SetEncryptionLockFirmwareTrait", 0x1E, 512, Command::kDirectionOut, kSet, 0, TraitConversion::None, "ENCRYPTION_LOCK_FIRMWARE"},
    {"SetEncryptionModeTrait", 0x1E, 512, Command::kDirectionOut, kSet, 0, TraitConversion::None, "ENCRYPTION_SET_MODE"},
    {"SetEncryptionPasswordTrait", 0x1E, 512, Command::kDirectionOut, kSet, 0, TraitConversion::None, "ENCRYPTION_PASSWORD"},
    {"SetEncryptionRecoveryTrait", 0x1E, 512, Command::kDirectionOut, kSet, 0, TraitConversion::None, "ENCRYPTION_PASSWORD_RECOVERY_PARAMS_CHECK"},
    {"SetEncryptionRekeyTrait", 0x1E, 512, Command::kDirectionOut, kSet, 0, TraitConversion::None, "ENCRYPTION_REKEY"},
    {"SetEncryptionRescanKeysTrait", 0x1E, 512, Command::kDirectionOut, kSet, 0, TraitConversion::None, "ENCRYPTION_RESCAN_KEYS"},
    {"SetEncryptionReturnToFactoryTrait", 0x1E, 512, Command::kDirectionOut, kSet, 0, TraitConversion::None, "ENCRYPTION_RETURN_TO_FACTORY"},
    {"SetEncryptionRoleServicesResetTrait", 0x1E, 512, Command::kDirectionOut, kSet, 0, TraitConversion::None, "ENCRYPTION_ROLE_SERVICES_RESET"},
    {"SetEncryptionRoleServicesTrait", 0x1E, 512, Command::kDirectionOut, kSet, 0, TraitConversion::None, "ENCRYPTION_ROLE_SERVICES"},
    {"SetEncryptionServerNameTrait", 0x1E, 512, Command::kDirectionOut, kSet, 0, TraitConversion::None, "ENCRYPTION_SERVER_NAME"},
    {"VerifyEncryptionPasswordTrait", 0x1E, 512, Command::kDirectionOut, kSet, 0, TraitConversion::None, "ENCRYPTION_VERIFY_PASSWORD"},
    {"SetEncryptionUnlockVolumesTrait", 0x1E, 4096, Command::kDirectionOut, kSet, 0, TraitConversion::None, "ENCRYPTION_UNLOCK_VOLUMES"},
};

inline constexpr std::size_t kControllerCommandTraitCount =
    sizeof kControllerCommandTraits / sizeof kControllerCommandTraits[0];

// The row of a trait, null when there is none.
constexpr const ControllerCommandTraitInfo* FindControllerCommandTrait(std::string_view name) {
    for (const ControllerCommandTraitInfo& row : kControllerCommandTraits)
        if (row.name == name)
            return &row;
    return nullptr;
}

// The same at compile time; an unknown name does not compile.
consteval std::size_t FindControllerCommandTraitRow(std::string_view name) {
    for (std::size_t i = 0; i < kControllerCommandTraitCount; ++i)
        if (kControllerCommandTraits[i].name == name)
            return i;
    throw "unknown controller command trait";
}

} // namespace Interface::SysMod
