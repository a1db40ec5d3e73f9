#include "devicemodel/sysmod/ControllerCommandTraitTable.h"
#include "devicemodel/sysmod/ControllerCommandTraits.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace {

using namespace Interface::SysMod;

TEST(ControllerCommandTraitTableTest, HoldsEveryTraitOnce) {
    EXPECT_EQ(kControllerCommandTraitCount, 94u);
    std::set<std::string_view> names;
    std::size_t encryption = 0;
    for (const auto& row : kControllerCommandTraits) {
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
        EXPECT_NE(row.variants, 0) << row.name;
        EXPECT_TRUE(row.probeOffset == 0 || row.probeOffset + 4 <= row.size) << row.name;
        if (row.opcode == 0x1E)
            ++encryption;
    }
    EXPECT_EQ(encryption, 26u);
}

TEST(ControllerCommandTraitTableTest, SampleRows) {
    struct Expected {
        std::string_view name;
        std::uint8_t opcode;
        std::uint32_t size;
        std::uint32_t direction;
        std::uint16_t variants;
        std::uint32_t probe;
        TraitConversion conversion;
        std::string_view structure;
    };
    const Expected rows[] = {
        {"IdentifyControllerTrait", 0x11, 512, 0, kSense, 196, TraitConversion::Fields, "IDENTIFY_CONTROLLER"},
        {"IdentifyPhysicalDriveTrait", 0x15, 2560, 0, kSensePhysicalIdentify, 0, TraitConversion::Fields, "PHYSICAL_DRIVE_STATUS"},
        {"SenseLogicalDriveConfigurationTrait", 0x50, 1024, 0, kSenseLogical, 256, TraitConversion::Fields, "LOGICAL_DRIVE_CONFIG"},
        {"DunmereLocalNVRAMTrait", 0x43, 8192, 0, kSense, 0, TraitConversion::Empty, "DUNMERE_LOCAL_NVRAM"},
        {"FlashFBWCTrait", 0x6C, 49152, 2, kSet, 0, TraitConversion::Empty, "FLASH_FBWC_PAYLOAD"},
        {"SenseMNPStatisticsTrait", 0xA0, 512, 0, kSense | kSensePhysical, 0, TraitConversion::Fields, "SENSE_MNP_STATISTICS"},
        {"ResetMNPStatisticsTrait", 0xA0, 512, 2, kSet | kSetPhysical, 0, TraitConversion::None, "SENSE_MNP_STATISTICS"},
        {"SamplePMSDataTrait", 0xA8, 5464, 0, kSense, 72, TraitConversion::Layout, "PMS_RECORD"},
        {"BypassVolumeStateTrait", 0x52, 512, 5, kNoTransferLogical, 0, TraitConversion::None, ""},
        {"GetPowerModeTrait", 0xEE, 12, 0, kSense, 0, TraitConversion::None, "GET_POWER_MODE"},
        {"SetPowerModeTrait", 0xEE, 4, 2, kSet, 0, TraitConversion::None, "SET_POWER_MODE"},
        {"ToggleActiveRomTrait", 0xFC, 512, 5, kNoTransfer, 0, TraitConversion::None, ""},
        {"SenseEncryptionIKEKStatusTrait", 0x1E, 512, 0, kSense, 0, TraitConversion::None, "ENCRYPTION_IKEK_STATUS"},
        {"SetEncryptionRecoveryParamsTrait", 0x1E, 512, 2, kSense | kSet, 0, TraitConversion::None, "ENCRYPTION_PASSWORD_RECOVERY_PARAMS"},
        {"SetEncryptionUnlockVolumesTrait", 0x1E, 4096, 2, kSet, 0, TraitConversion::None, "ENCRYPTION_UNLOCK_VOLUMES"},
    };
    for (const Expected& e : rows) {
        const ControllerCommandTraitInfo* found = FindControllerCommandTrait(e.name);
        ASSERT_NE(found, nullptr) << e.name;
        const auto& row = *found;
        EXPECT_EQ(row.opcode, e.opcode) << e.name;
        EXPECT_EQ(row.size, e.size) << e.name;
        EXPECT_EQ(row.direction, e.direction) << e.name;
        EXPECT_EQ(row.variants, e.variants) << e.name;
        EXPECT_EQ(row.probeOffset, e.probe) << e.name;
        EXPECT_EQ(row.conversion, e.conversion) << e.name;
        EXPECT_EQ(row.structure, e.structure) << e.name;
    }
}

TEST(ControllerCommandTraitTableTest, TraitTypesCarryTheirRow) {
    static_assert(IdentifyControllerTrait::kOpcode == 0x11);
    static_assert(sizeof(SenseSurfaceStatusTrait::Structure) == 8192);
    static_assert(SenseSurfaceStatusTrait::kProbeOffset == 1422);
    static_assert(!IdentifyLogicalDriveTrait::kHasProbe);
    static_assert(CollectBufferTrait::kDirection == 2);
    static_assert(sizeof(SetEncryptionUnlockVolumesTrait::Structure) == 4096);
    EXPECT_EQ(InjectFaultTrait::kInfo.name, "InjectFaultTrait");
}

} // namespace
