/*
 * Feeds hand-built identify answers to PublishControllerFeatureAttributes and checks which
 * attributes end up on a scripted controller. Most of it is one table: each row names a few answer
 * fields, a controller family and one attribute, and PublishedValue publishes them on a new
 * controller and returns that attribute's value. The separate tests cover what a row cannot
 * express: an answer too short for a flag word, a mode that withholds rows, and the follow-up
 * sense 0xC1 with its record count, target and off switch.
 */
#include "devicemodel/operations/read/ControllerFeatureAttributes.h"
#include "devicemodel/operations/read/tests/ScriptedController.h"
#include "devicemodel/schema/CapabilityMaskSwitches.h"

#include <gtest/gtest.h>

namespace ReadTest {

namespace {

constexpr const char* kNone = "";  // the attribute is not published

// Rows fill this aggregate by position and may stop early, since family and texts have defaults. A
// row that needs texts must still give the family first, which is why several rows pass kDunmere
// although it equals the default.
struct FeatureCase {
    const char* title;
    Fields fields;  // on top of the extended fields
    const char* attribute;
    const char* expected;
    const char* family = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_DUNMERE";
    Texts texts = {};
};

// Uses a new controller for each call, so an attribute left by one row cannot satisfy the next.
std::string PublishedValue(const FeatureCase& c, bool extended = true)
{
    ScriptedController controller;
    // Has to be set before publishing, because some rows depend on the family: PCIe generation 2
    // is published for kCaddow, while the default family gets no generation at all for a 3.
    controller.SetAttribute(Core::NamedAttribute("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", c.family));
    Operations::PublishControllerFeatureAttributes(controller,
                                                   IdentifyAnswer(extended ? WithExtendedFields(c.fields) : c.fields, c.texts));
    return controller.GetValueFor(c.attribute);
}

const char* kDunmere = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_DUNMERE";
const char* kVarrow = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VARROW";
const char* kCaddow = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_CADDOW";
const char* kCorvell = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_CORVELL";

// A full byte-wide field hands over to a wider one: a configured count of 255 takes 300 from the
// extended word, while 7 is used as it is. A zero depends on the layout: with flag 0x20 set, 0
// drives per port becomes 256, otherwise it stays 0. Limits left unset fall back to the
// transport's 32 volumes and 128 drives per array.
TEST(FeatureAttributes, RowsFollowTheirFields)
{
    // VPX support is true from 192 to 201 inclusive, so 191 and 202 are false. One MB of safe
    // stripe becomes 2048 blocks of 512 bytes. Drive counts come from bit maps: present 0x05 or
    // external 0x06 gives 0x07, three drives, and present 0x07 without the non-disk bit 0x04
    // leaves 0x03, two drives.
    const FeatureCase cases[] = {
        {"extended logical count", {{"bConfiguredLogicalDrives", 255}, {"wExtendedLogicalUnitCount", 300}},
         "ATTR_NAME_LOGICAL_DRIVE_COUNT", "300"},
        {"plain logical count", {{"bConfiguredLogicalDrives", 7}, {"wExtendedLogicalUnitCount", 300}},
         "ATTR_NAME_LOGICAL_DRIVE_COUNT", "7"},
        {"no safe stripe size", {}, "ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE", kNone},
        {"safe stripe in blocks", {{"dwMaximumSafeFullStripeSizeMB", 1}}, "ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE", "2048"},
        {"logical limit from the transport", {}, "ATTR_NAME_MAX_LOGICAL_VOLUMES", "32"},
        {"drives per array from the transport", {}, "ATTR_NAME_MAX_DRIVES_PER_ARRAY", "128"},
        {"drives per array reported", {{"wMaximumPhysicalDrivesPerLogicalUnit", 64}}, "ATTR_NAME_MAX_DRIVES_PER_ARRAY",
         "64"},
        {"newer layout: 0 drives per port is 256", {{"bMoreControllerFlags", 0x20}}, "ATTR_NAME_DRIVES_PER_PORT", "256"},
        {"older layout: 0 drives per port", {}, "ATTR_NAME_DRIVES_PER_PORT", "0"},
        {"ports of the older layout", {{"bProtocolChipCount", 2}}, "ATTR_NAME_PORTS", "2"},
        {"ports left to the subsystem read", {{"bMoreControllerFlags", 0x20}, {"bProtocolChipCount", 2}},
         "ATTR_NAME_PORTS", kNone},
        {"lower-case revision", {}, "ATTR_NAME_HARDWARE_REVISION", "ATTR_VALUE_HARDWARE_REVISION_UNKNOWN", kDunmere,
         {{"cMarketingRevision", "a"}}},
        {"no revision", {}, "ATTR_NAME_HARDWARE_REVISION", "ATTR_VALUE_HARDWARE_REVISION_UNKNOWN"},
        {"revision letter", {}, "ATTR_NAME_HARDWARE_REVISION", "B", kDunmere, {{"cMarketingRevision", "B"}}},
        {"VPX below its range", {{"bVPXSupport", 191}}, "ATTR_NAME_IS_VPX_SUPPORTED", "ATTR_VALUE_IS_VPX_SUPPORTED_FALSE"},
        {"VPX first", {{"bVPXSupport", 192}}, "ATTR_NAME_IS_VPX_SUPPORTED", "ATTR_VALUE_IS_VPX_SUPPORTED_TRUE"},
        {"VPX last", {{"bVPXSupport", 201}}, "ATTR_NAME_IS_VPX_SUPPORTED", "ATTR_VALUE_IS_VPX_SUPPORTED_TRUE"},
        {"VPX above its range", {{"bVPXSupport", 202}}, "ATTR_NAME_IS_VPX_SUPPORTED", "ATTR_VALUE_IS_VPX_SUPPORTED_FALSE"},
        {"drive format SAS and SATA", {}, "ATTR_NAME_DDFF_VERSION", "ATTR_VALUE_DDFF_VERSION_SAS_AND_SATA", kDunmere,
         {{"sDDFFVersion", "0102"}}},
        {"unknown drive format", {}, "ATTR_NAME_DDFF_VERSION", kNone, kDunmere, {{"sDDFFVersion", "0301"}}},
        {"PCIe gen 4 unknown", {{"bPCIEGeneration", 4}, {"bPCIEWidth", 8}}, "ATTR_NAME_PCIE_GEN", kNone, kCaddow},
        {"PCIe gen 2", {{"bPCIEGeneration", 2}}, "ATTR_NAME_PCIE_GEN", "ATTR_VALUE_PCIE_GEN_GEN2", kCaddow},
        {"PCIe width 0", {{"bPCIEGeneration", 2}}, "ATTR_NAME_PCIE_WIDTH", kNone, kCaddow},
        {"PCIe width", {{"bPCIEGeneration", 3}, {"bPCIEWidth", 8}}, "ATTR_NAME_PCIE_WIDTH", "8", kVarrow},
        {"PCIe other family", {{"bPCIEGeneration", 3}}, "ATTR_NAME_PCIE_GEN", kNone},
        {"split mirror", {{"pbFeaturesSupported[0]", 0x40}}, "ATTR_NAME_SPLIT_MIRROR_SUPPORTED",
         "ATTR_VALUE_SPLIT_MIRROR_SUPPORTED_TRUE"},
        {"no split mirror in the three families", {{"pbFeaturesSupported[0]", 0xC0}, {"pbFeaturesSupported[4]", 0xC0}},
         "ATTR_NAME_ONLINE_SPLIT_MIRROR_ENABLED", "ATTR_VALUE_ONLINE_SPLIT_MIRROR_ENABLED_FALSE", kCorvell},
        {"erase marked unsupported", {{"dwExtraControllerFlags", 1u << 6}}, "ATTR_NAME_LOGICAL_DRIVE_ERASE_SUPPORTED",
         "ATTR_VALUE_LOGICAL_DRIVE_ERASE_SUPPORTED_FALSE"},
        {"NVRAM checksum", {{"dwEvenMoreControllerFlags", 2}}, "ATTR_NAME_NVRAM_CHECKSUM_STATUS",
         "ATTR_VALUE_NVRAM_CHECKSUM_STATUS_USING_BACKUP"},
        {"split cache error needs both bits", {{"dwEvenMoreControllerFlags", 1u << 13}},
         "ATTR_NAME_SPLITCACHE_READ_ALLOCATION_ERROR", kNone},
        {"split cache error", {{"dwEvenMoreControllerFlags", (1u << 13) | (1u << 26)}},
         "ATTR_NAME_SPLITCACHE_READ_ALLOCATION_ERROR", "ATTR_VALUE_SPLITCACHE_READ_ALLOCATION_ERROR_TRUE"},
        {"RPI", {{"dwEvenMoreControllerFlags", 1u << 16}}, "ATTR_NAME_RAPID_PARITY_INITIALIZATION_SUPPORTED",
         "ATTR_VALUE_RAPID_PARITY_INITIALIZATION_SUPPORTED_TRUE"},
        {"stamp needs a moved drive map", {}, "ATTR_NAME_FIRMWARE_COMPILE_STAMP", kNone, kDunmere,
         {{"sFirmwareCompileTimeStamp", "Jan 15 2024"}}},
        {"stamp", {{"wOffsetToExtendedDrivePresentMap", 300}}, "ATTR_NAME_FIRMWARE_COMPILE_STAMP", "Jan 15 2024",
         kDunmere, {{"sFirmwareCompileTimeStamp", "Jan 15 2024"}}},
        {"present or external drives",
         {{"dwDrivePresentMap", 0}, {"pbBigDrivePresentMap[0]", 0x05}, {"pbBigExternalDriveMap[0]", 0x06}},
         "ATTR_NAME_PHYSICAL_DRIVE_COUNT", "3"},
        // A present tape drive is no physical drive.
        {"present devices that are no disk",
         {{"dwDrivePresentMap", 0}, {"pbBigDrivePresentMap[0]", 0x07}, {"pbBigNonDiskMap[0]", 0x04}},
         "ATTR_NAME_PHYSICAL_DRIVE_COUNT", "2"},
        {"stripe limit", {{"wMaximumRAID45StripeSize", 1024}}, "ATTR_NAME_RAID_45_STRIPE_SIZE", "1024"},
    };
    for (const FeatureCase& c : cases)
        EXPECT_EQ(PublishedValue(c), c.expected) << c.title;
}

// The flag word is filled with ones although the declared fixed length ends before it, so a read
// that ignored the length would see set bits and fail the checks below.
TEST(FeatureAttributes, ShortAnswerReadsEveryExtraFlagClear)
{
    // Fixed part up to 286 bytes: dwExtraControllerFlags is not there.
    const Fields fields = {{"dwYetMoreControllerFlags", 1u << 20}, {"dwFixedStructureLength", 286},
                           {"dwExtraControllerFlags", 0xFFFFFFFF}};
    ScriptedController controller;
    Operations::PublishControllerFeatureAttributes(controller, IdentifyAnswer(fields));
    EXPECT_TRUE(controller.IsAttributeFalse("ATTR_NAME_CLEAR_CONTROLLER_CONFIG_SUPPORTED"));
    EXPECT_TRUE(controller.IsAttributeFalse("ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED"));
    EXPECT_TRUE(controller.IsAttributeFalse("ATTR_NAME_MODIFY_REBUILD_MODE_SUPPORTED"));
    // Erase support is inverted: bit 6 of the flag word marks it unsupported, as a table row above
    // shows, so a word read as clear means supported.
    EXPECT_TRUE(controller.IsAttributeTrue("ATTR_NAME_LOGICAL_DRIVE_ERASE_SUPPORTED"));
    EXPECT_TRUE(controller.IsAttributeTrue("ATTR_NAME_CACHE_OPERATIONS_SUPPORTED"));
}

// Mode 1 withholds rows altogether instead of publishing them as false. The extra flags 0x18 set
// bits 3 and 4, so the two rows that still come have a true value to show.
TEST(FeatureAttributes, UnconfigurableModeGetsOnlyTheClearRows)
{
    ScriptedController controller;
    Operations::PublishControllerFeatureAttributes(
        controller, IdentifyAnswer(WithExtendedFields({{"bCurrentControllerMode", 1}, {"dwExtraControllerFlags", 0x18}})));
    EXPECT_TRUE(controller.IsAttributeTrue("ATTR_NAME_CLEAR_CONTROLLER_CONFIG_SUPPORTED"));
    EXPECT_TRUE(controller.IsAttributeTrue("ATTR_NAME_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED"));
    for (const char* name : {"ATTR_NAME_RAID_01_STRIPE_SIZE", "ATTR_NAME_SSD_CACHING_SUPPORTED", "ATTR_NAME_MPG_SUPPORTED",
                             "ATTR_NAME_VOD_SUPPORTED", "ATTR_NAME_MAX_LOGICAL_VOLUMES", "ATTR_NAME_IS_VPX_SUPPORTED",
                             "ATTR_NAME_HOTPLUG_SUPPORTED"})
        EXPECT_FALSE(controller.HasAttribute(name)) << name;
    // Rows for every controller still come.
    EXPECT_TRUE(controller.HasAttribute("ATTR_NAME_CPU_REVISION"));
}

// LU_CACHE_RAM_INFO with a valid length and four algorithm records.
Bytes RamInformation(std::uint64_t validLength)
{
    Fields fields = {{"wValidDataLength", validLength}, {"dwMemoryUsedForLUCacheBytes", 4096},
                     {"dwMemoryAvailableForLUCacheBytes", 65536}};
    const char* types[] = {"bAlgo0Type", "bAlgo1Type", "bAlgo2Type", "bAlgo3Type"};
    for (std::uint64_t n = 0; n < 4; ++n)
        fields.emplace_back(types[n], n + 1);
    // The structure is 512 bytes whatever the valid length says, so all four records are in the
    // buffer and the valid length alone decides how many count.
    return Structure("LU_CACHE_RAM_INFO", 512, fields);
}

TEST(FeatureAttributes, CacheRamRecordsFollowTheValidLength)
{
    struct Case {
        std::uint64_t validLength;
        int records;
    };
    // 15 is one byte short of the first record and 36 one short of the fourth. With evenly spaced
    // records that means one more every 7 bytes: 16, 23, 30 and 37. A length of 500 still gives
    // four, so the count is capped.
    for (const Case& c : {Case{15, 0}, Case{16, 1}, Case{36, 3}, Case{37, 4}, Case{500, 4}}) {
        ScriptedController controller;
        controller.answers[0xC1] = RamInformation(c.validLength);
        Operations::PublishControllerFeatureAttributes(controller,
                                                       IdentifyAnswer(WithExtendedFields({{"pbFeaturesSupported[6]", 1}})));
        EXPECT_EQ(controller.GetValueFor("ATTR_NAME_SSD_CACHING_MEMORY_AVAILABLE"), "65536") << c.validLength;
        for (int n = 0; n < 4; ++n)
            EXPECT_EQ(controller.HasAttribute("ATTR_NAME_SSD_CACHING_ALGO" + std::to_string(n) + "_TYPE"), n < c.records)
                << c.validLength << " record " << n;
        // The SSD-cache form of the sense: information kind 3, logical unit 0.
        ASSERT_EQ(controller.opcodes, std::vector<std::uint8_t>{0xC1});
        // The upper 16 bits hold the kind and the lower 16 the unit, so kind 3 with unit 0 is
        // 0x30000. Indexing is valid here because the assertion above ends the test unless exactly
        // one command was sent.
        EXPECT_EQ(controller.targets[0], 3u << 16);
        EXPECT_EQ(controller.cdbByte1[0], 1u);
    }
}

// Bit 0 of this feature byte was enough to send the sense in the test above; 0x8F includes it, so
// the silence here comes from the switch.
TEST(FeatureAttributes, SwitchedOffSsdCachingSendsNothing)
{
    ScriptedController controller;
    Schema::SetOrrinCacheSupportEnabled(false);
    Operations::PublishControllerFeatureAttributes(controller,
                                                   IdentifyAnswer(WithExtendedFields({{"pbFeaturesSupported[6]", 0x8F}})));
    // Reset before the checks, so the global switch is back in place for later tests whatever the
    // results are.
    Schema::ResetCapabilityMaskSwitchesForTests();
    EXPECT_TRUE(controller.IsAttributeFalse("ATTR_NAME_SSD_CACHING_SUPPORTED"));
    EXPECT_FALSE(controller.HasAttribute("ATTR_NAME_SSD_CACHING_VERSION"));
    EXPECT_TRUE(controller.opcodes.empty());
}

} // namespace

} // namespace ReadTest
