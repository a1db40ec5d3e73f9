// The configuration the planner sends for a changed volume, filled over what
// the controller answered: level codes, geometry, drive maps in their
// places, offsets and the fields it must leave alone.
#include "devicemodel/operations/tests/CreationTestSupport.h"
#include "devicemodel/operations/transform/VirtualArray.h"
#include "devicemodel/schema/ArrayController.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Operations::Test {
namespace {

// Planted as the controller's offset of the drive order list. The tests read nothing at byte 600;
// they check only whether the fill keeps the offset or sets it to 0.
constexpr std::uint64_t kOrderList = 600;
// Byte positions in the configuration buffer. The maps hold one bit per drive, so 256 drives take
// 32 bytes: the data map fills 512 to 543 and the spare map starts right behind it at 544.
constexpr std::uint64_t kExtendedDataMap = 512;
constexpr std::uint64_t kExtendedSpareMap = 544;

// A RAID 5 volume on drives 0-2 of a controller of `maxDrives` drives, with
// a configuration as the controller answered it; the volume's planned values
// equal its current ones until a case changes them.
struct ConfigBuild {
    // Sets up an unchanged plan and a configuration full of telling values. Cases then alter the
    // plan, and Build() fills the configuration over what was planted here.
    explicit ConfigBuild(std::uint16_t maxDrives)
        : controller(new Schema::ArrayController("ctl", 32, maxDrives, "K")),
          transport(dynamic_cast<Schema::ArrayController&>(*controller))
    {
        volume.driveMap = PhysicalDriveMap(transport);
        for (unsigned drive : {0u, 1u, 2u})
            volume.driveMap.SetDrive(drive);
        // Copied only after the three drives are in, so that the planned and the current map are
        // equal.
        volume.currentDriveMap = volume.driveMap;
        spares = PhysicalDriveMap(transport);
        // Each planned value is set together with its current twin. A case that changes only the
        // planned one describes a transformation; one that changes both describes a volume that
        // already was like that.
        volume.raid = volume.currentRaid = "ATTR_VALUE_RAID_5";
        volume.stripeSize = volume.currentStripeSize = 128;
        // No whole number of cylinders: with 255 heads and 32 sectors a cylinder has 8,160 blocks,
        // and 122 of them make 995,520, which leaves 4,480 blocks over.
        volume.usableBlocks = volume.currentUsableBlocks = 1000000;
        volume.sectorsPerTrack = 32;
        volume.physicalDriveCount = 8;
        volume.faultToleranceDrives = 1;
        volume.dataOffset = 4096;
        volume.volumeAlignment = volume.currentVolumeAlignment = 512;
        // Fields the fill must clear, keep or overwrite.
        Set("wFaultToleranceMode", 0x55);
        Set("wOffsetToExtendedPhysicalDriveOrderList", kOrderList);
        Set("bDriveTypeMixFlag", 1);
        // One flag is already on, so the I/O bypass case can show that its 0x08 is added to it
        // (0x09) and does not replace it.
        Set("bMoreUnitFlags", 0x01);
        Set("bLogicalDriveAlignment", 5);
        Set("bParityDistributionMode", 0x33);
        Set("bParityShiftFactor", 0x33);
        // All bits on, so an expected 0 proves that the fill cleared the old map and did not just
        // find it empty.
        Set("dwDriveAssignmentMap", 0xFFFFFFFF);
        Set("dwSpareAssignmentMap", 0xFFFFFFFF);
        // Only a controller of more than 128 drives gets offsets for extended maps; the 128-drive
        // cases use the fixed places.
        if (maxDrives > 128) {
            Set("wOffsetToExtendedDriveAssignmentMap", kExtendedDataMap);
            Set("wOffsetToExtendedSpareAssignmentMap", kExtendedSpareMap);
        }
    }

    // Writes a field by its name in the LOGICAL_DRIVE_CONFIG layout, straight into the buffer. It
    // must run before Build() to count as the controller's answer.
    void Set(const char* field, std::uint64_t value)
    {
        Structures::WriteField("LOGICAL_DRIVE_CONFIG", field, config.ByteSpan(), value);
    }

    // Fills the configuration and returns whether the plan could be described. The check of
    // `exposed` runs on a refusal too.
    bool Build()
    {
        // Starts as true so that a fill which never sets it is noticed.
        bool exposed = true;
        const bool built =
            VirtualArray::BuildLogicalDriveConfig(volume, controller, transport, config, spares, exposed, 512);
        EXPECT_FALSE(exposed) << "no drive of a controller without mixed mode is exposed";
        return built;
    }

    // Must stay declared before `transport`: members are initialised in the order of their
    // declaration, and `transport` is a reference into the object that this pointer holds.
    Core::DevicePtr controller;
    Interface::SysMod::BMICDevice& transport;
    VirtualLogicalDrive volume{Core::DevicePtr()};
    DriveMap spares;
    Schema::LogicalDriveConfigBuffer config = Schema::LogicalDriveConfigBuffer::Make();
};

using Fields = std::vector<std::pair<const char*, std::uint64_t>>;

// Each case changes a fresh 128-drive build and names only the fields it is about; fields it does
// not name are not checked. The first case changes nothing and is the base the others depart from.
TEST(VirtualArrayConfig, FieldsFromThePlannedValues)
{
    // 255 heads times 63 sectors make 16,065 blocks a cylinder, so this is 1,052,819,775 blocks.
    constexpr std::uint64_t kLastTableSize = 255ull * 63 * 65535; // 65,535 cylinders of 63 sectors
    const struct {
        const char* name;
        std::function<void(ConfigBuild&)> change;
        Fields expected;
    } cases[] = {
        {"RAID 5 as it is",
         [](ConfigBuild&) {},
         {{"bDataDistributionMode", 2},
          {"wPhysicalDrives", 8},
          {"wAssignedDrives", 3},
          {"wFaultToleranceMode", 3},
          {"wDrivesConsumedForFaultTolerance", 1},
          {"bNumberOfParityGroups", 0},
          {"wDistribution", 128},
          {"dwDriveAssignmentMap", 0},
          {"dwSpareAssignmentMap", 0},
          {"pbBigDriveAssignmentMap[0]", 0x07},
          {"dwDataOffset", 4096},
          // 1,000,000 blocks are no whole number of cylinders: the exact
          // count, or the table would cut the volume down to 995,520.
          {"qwBigBlocksInLogicalDrive", 1000000},
          {"logicalDriveParamTable.wMaxCylinders", 0xFFFF},
          // Not changed by this plan: kept as the controller answered.
          {"bDriveTypeMixFlag", 1},
          {"bMoreUnitFlags", 0x01},
          {"bLogicalDriveAlignment", 5},
          {"bParityDistributionMode", 0x33},
          {"bParityShiftFactor", 0x33},
          {"wOffsetToExtendedPhysicalDriveOrderList", kOrderList}}},
        // Level codes.
        {"RAID 0", [](ConfigBuild& b) { b.volume.raid = "ATTR_VALUE_RAID_0"; }, {{"wFaultToleranceMode", 0}}},
        {"RAID 4", [](ConfigBuild& b) { b.volume.raid = "ATTR_VALUE_RAID_4"; }, {{"wFaultToleranceMode", 1}}},
        {"RAID 1", [](ConfigBuild& b) { b.volume.raid = "ATTR_VALUE_RAID_1"; }, {{"wFaultToleranceMode", 2}}},
        {"RAID 1+0", [](ConfigBuild& b) { b.volume.raid = "ATTR_VALUE_RAID_10"; }, {{"wFaultToleranceMode", 2}}},
        {"RAID 6", [](ConfigBuild& b) { b.volume.raid = "ATTR_VALUE_RAID_6"; }, {{"wFaultToleranceMode", 5}}},
        {"RAID 1 triple", [](ConfigBuild& b) { b.volume.raid = "ATTR_VALUE_RAID_1KTW"; }, {{"wFaultToleranceMode", 6}}},
        {"RAID 10 triple",
         [](ConfigBuild& b) { b.volume.raid = "ATTR_VALUE_RAID_10KTW"; },
         {{"wFaultToleranceMode", 6}}},
        {"a level without a code",
         [](ConfigBuild& b) { b.volume.raid = "ATTR_VALUE_RAID_1E"; },
         {{"wFaultToleranceMode", 0x55}, {"bDataDistributionMode", 2}}},
        // Parity groups: the drive order the controller kept stays only
        // while level and groups stay.
        {"RAID 50 keeping its groups",
         [](ConfigBuild& b) {
             // The current level is set as well. Left at the fixture's RAID 5 it would make this a
             // change of level, and the order list's offset would be expected as 0.
             b.volume.raid = b.volume.currentRaid = "ATTR_VALUE_RAID_50";
             b.volume.parityGroupCount = b.volume.currentParityGroupCount = 2;
         },
         {{"wFaultToleranceMode", 3},
          {"bDataDistributionMode", 7},
          {"bNumberOfParityGroups", 2},
          {"wOffsetToExtendedPhysicalDriveOrderList", kOrderList}}},
        {"RAID 60 keeping its groups",
         [](ConfigBuild& b) {
             b.volume.raid = b.volume.currentRaid = "ATTR_VALUE_RAID_60";
             b.volume.parityGroupCount = b.volume.currentParityGroupCount = 2;
         },
         {{"wFaultToleranceMode", 5},
          {"bDataDistributionMode", 7},
          {"bNumberOfParityGroups", 2},
          {"wOffsetToExtendedPhysicalDriveOrderList", kOrderList}}},
        {"RAID 60 gaining a group",
         [](ConfigBuild& b) {
             // The level stays and only the group count goes from 2 to 3, which is enough to drop
             // the kept drive order.
             b.volume.raid = b.volume.currentRaid = "ATTR_VALUE_RAID_60";
             b.volume.currentParityGroupCount = 2;
             b.volume.parityGroupCount = 3;
         },
         {{"bNumberOfParityGroups", 3}, {"wOffsetToExtendedPhysicalDriveOrderList", 0}}},
        {"RAID 6 becoming RAID 60",
         [](ConfigBuild& b) {
             // The opposite of the case above: equal group counts and a different level. Either
             // difference alone sets the offset to 0.
             b.volume.currentRaid = "ATTR_VALUE_RAID_6";
             b.volume.raid = "ATTR_VALUE_RAID_60";
             b.volume.parityGroupCount = b.volume.currentParityGroupCount = 2;
         },
         {{"wOffsetToExtendedPhysicalDriveOrderList", 0}}},
        // Geometry: whole cylinders go to the table.
        {"whole cylinders",
         [](ConfigBuild& b) { b.volume.usableBlocks = 122 * 255 * 32; },
         {{"qwBigBlocksInLogicalDrive", 0},
          {"logicalDriveParamTable.wMaxCylinders", 122},
          {"logicalDriveParamTable.bMaxHeads", 255},
          {"logicalDriveParamTable.bSectorsPerTrack", 32}}},
        // 65,535 cylinders is the last size the table describes.
        {"the last size of the table",
         [](ConfigBuild& b) {
             // 63 sectors instead of 32 make the planted size a whole number of cylinders. Here
             // 65535 is a real count; the cases without a usable table carry the same 0xFFFF, so
             // only the block count of 0 tells them apart.
             b.volume.sectorsPerTrack = 63;
             b.volume.usableBlocks = kLastTableSize;
         },
         {{"qwBigBlocksInLogicalDrive", 0},
          {"logicalDriveParamTable.wMaxCylinders", 65535},
          {"logicalDriveParamTable.wLandingZone", 65535},
          {"logicalDriveParamTable.bSectorsPerTrack", 63}}},
        {"one cylinder more",
         [](ConfigBuild& b) {
             // 65,536 cylinders no longer fit the 16-bit count. The exact size, 1,052,835,840
             // blocks, goes to the big field although it is a whole number of cylinders.
             b.volume.sectorsPerTrack = 63;
             b.volume.usableBlocks = kLastTableSize + 255 * 63;
         },
         {{"qwBigBlocksInLogicalDrive", kLastTableSize + 255 * 63},
          {"logicalDriveParamTable.wMaxCylinders", 0xFFFF},
          {"logicalDriveParamTable.wLandingZone", 0xFFFF}}},
        // Spares: a RAID 0 volume has them only with predictive spare rebuild.
        {"RAID 0 without predictive spare rebuild",
         [](ConfigBuild& b) {
             // The spare is planned in the map and yet must not reach the configuration.
             b.volume.raid = "ATTR_VALUE_RAID_0";
             b.spares.SetDrive(5);
         },
         {{"pbBigSpareAssignmentMap[0]", 0}}},
        {"RAID 0 with predictive spare rebuild",
         [](ConfigBuild& b) {
             b.volume.raid = "ATTR_VALUE_RAID_0";
             // This flag is the only difference from the case before. Drive 5 then appears as bit
             // 5 of the map's first byte, 0x20.
             b.volume.predictiveSpareRebuild = true;
             b.spares.SetDrive(5);
         },
         {{"pbBigSpareAssignmentMap[0]", 0x20}}},
        {"RAID 5 with a spare", [](ConfigBuild& b) { b.spares.SetDrive(5); }, {{"pbBigSpareAssignmentMap[0]", 0x20}}},
        // Offsets, alignment, flags and parity layout.
        {"an offset beyond 32 bits",
         [](ConfigBuild& b) {
             // Without this attribute the same offset is refused, as the last test shows. With it
             // the 32-bit field is filled with ones and the extended field carries the real
             // offset.
             b.controller->SetAttribute(
                 Core::NamedAttribute("ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED",
                                      "ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_TRUE"));
             b.volume.dataOffset = 0x123456789ull;
         },
         {{"dwDataOffset", 0xFFFFFFFF}, {"qwExtendedOffsetToData", 0x123456789ull}}},
        {"a new alignment of 1 MiB",
         [](ConfigBuild& b) { b.volume.volumeAlignment = 1048576; },
         {{"bLogicalDriveAlignment", 11}}},
        {"a new alignment at offset 0",
         [](ConfigBuild& b) {
             // The same new alignment as in the case before, where the offset of 4096 led to code
             // 11 (1,048,576 / 512 = 2,048 = 2^11). At offset 0 the code is 0, and the planted 5
             // is not kept either.
             b.volume.volumeAlignment = 1048576;
             b.volume.dataOffset = 0;
         },
         {{"bLogicalDriveAlignment", 0}}},
        {"I/O bypass", [](ConfigBuild& b) { b.volume.acceleratorBypass = true; }, {{"bMoreUnitFlags", 0x09}}},
        {"drives reassigned", [](ConfigBuild& b) { b.volume.drivesReassigned = true; }, {{"bDriveTypeMixFlag", 0}}},
        {"parity layout",
         [](ConfigBuild& b) {
             // The first case names no layout and keeps the planted 0x33 in both fields; naming
             // one replaces it with the code.
             b.volume.parityDistribution = "ATTR_VALUE_PARITY_DISTRIBUTION_RIGHT_SYMMETRIC";
             b.volume.parityShift = "ATTR_VALUE_PARITY_SHIFT_NEVER";
         },
         {{"bParityDistributionMode", 3}, {"bParityShiftFactor", 64}}},
        {"parity layout of unknown names",
         [](ConfigBuild& b) {
             // Unknown names do not keep the old bytes, unlike an unknown level. They fall back to
             // 0 for the distribution and 4 for the shift.
             b.volume.parityDistribution = "ATTR_VALUE_PARITY_DISTRIBUTION_OTHER";
             b.volume.parityShift = "ATTR_VALUE_PARITY_SHIFT_OTHER";
         },
         {{"bParityDistributionMode", 0}, {"bParityShiftFactor", 4}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so no change leaks into the next one. The change has to come
        // before Build(), which reads the plan.
        ConfigBuild build(128);
        c.change(build);
        // Ends the whole test at the first plan that is refused, since the fields of an unfinished
        // configuration would say nothing.
        ASSERT_TRUE(build.Build());
        for (const auto& [field, value] : c.expected)
            EXPECT_EQ(ConfigField(build.config, field), value) << field;
    }
}

// Beyond 128 drives the maps go where the controller's offsets point, and
// the fixed places stay empty.
TEST(VirtualArrayConfig, MapsOfLargeControllersGoToTheirExtendedPlaces)
{
    // More than 128 drives, so the constructor has planted the two extended offsets.
    ConfigBuild build(256);
    // Drive 200 is bit 0 of byte 25 (200 = 25 * 8 + 0) and gives 0x01 there; spare 201 is bit 1 of
    // the same byte in its own map and gives 0x02.
    build.volume.driveMap.SetDrive(200);
    build.spares.SetDrive(201);
    ASSERT_TRUE(build.Build());
    const auto bytes = build.config.ByteSpan();
    EXPECT_EQ(bytes[kExtendedDataMap], 0x07);
    EXPECT_EQ(bytes[kExtendedDataMap + 25], 0x01);
    EXPECT_EQ(bytes[kExtendedSpareMap + 25], 0x02);
    // Drives 0 to 2 and 200 are counted; the spare is not.
    EXPECT_EQ(ConfigField(build.config, "wAssignedDrives"), 4u);
    // The two 32-bit maps were planted with all bits on, so here too the fill must clear them
    // although the drives are written elsewhere.
    for (const char* field : {"dwDriveAssignmentMap", "dwSpareAssignmentMap", "pbBigDriveAssignmentMap[0]",
                              "pbBigDriveAssignmentMap[3]", "pbBigSpareAssignmentMap[3]"})
        EXPECT_EQ(ConfigField(build.config, field), 0u) << field;
}

// A volume the configuration cannot describe is refused (and so nothing is
// sent): an offset beyond 32 bits the controller cannot take, no geometry.
TEST(VirtualArrayConfig, VolumesTheConfigurationCannotDescribeAreRefused)
{
    // The far offset from the table above, but on a controller without the attribute that allows
    // it.
    ConfigBuild farOffset(128);
    farOffset.volume.dataOffset = 0x123456789ull;
    EXPECT_FALSE(farOffset.Build());
    ConfigBuild noGeometry(128);
    // Zero sectors per track give no cylinder size to divide the volume by, so the build must
    // return false.
    noGeometry.volume.sectorsPerTrack = 0;
    EXPECT_FALSE(noGeometry.Build());
}

} // namespace
} // namespace Operations::Test
