// The configuration a new volume is described with: golden records filled
// over what simulated controllers answered, and fixtures for the field rules.
#include "devicemodel/operations/create/LogicalDriveConfigFill.h"
#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/operations/create/VolumePlanning.h"
#include "devicemodel/operations/create/WriteCreateArray.h"
#include "devicemodel/operations/create/WriteCreateLogicalDrive.h"
#include "devicemodel/operations/tests/CreationMachine.h"
#include "devicemodel/operations/tests/CreationTestSupport.h"
#include "devicemodel/schema/CapabilityMaskSwitches.h"
#include "devicemodel/schema/PhysicalDrive.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/LogicalDriveCommand.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

namespace Operations::Test {

namespace {

// Sixteen bytes a line, with the offset.
std::string Hex(const Schema::LogicalDriveConfigBuffer& buffer)
{
    std::string text;
    const auto bytes = buffer.ByteSpan();
    for (std::size_t offset = 0; offset < bytes.size(); offset += 16) {
        char line[24];
        std::snprintf(line, sizeof line, "%04zx:", offset);
        text += line;
        for (std::size_t i = offset; i < offset + 16 && i < bytes.size(); ++i) {
            char byte[4];
            std::snprintf(byte, sizeof byte, " %02x", bytes[i]);
            text += byte;
        }
        text += "\n";
    }
    return text;
}

} // namespace

TEST_F(CreationMachine, GoldenConfigurationsOverSensedRecords)
{
    const struct {
        const char* machine;
        const char* slot;
        std::vector<unsigned> drives;
        Arguments arguments;
        const char* golden;
    } cases[] = {
        {"data/capability_machine.json",
         "1",
         {0, 1},
         {{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_0"},
          {"ATTR_NAME_STRIPE_SIZE", "16"},
          {"ATTR_NAME_SECTORS", "32"},
          {"ATTR_NAME_USEABLE_BLOCKS", "1000000"}},
         "config_raid0.hex"},
        {"data/capability_machine.json",
         "1",
         {0, 1, 2},
         {{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_5"},
          {"ATTR_NAME_STRIPE_SIZE", "64"},
          {"ATTR_NAME_SECTORS", "63"},
          {"ATTR_NAME_USEABLE_BLOCKS", "2000000"},
          {"ATTR_NAME_VOLUME_VISIBLE", "ATTR_VALUE_VOLUME_VISIBLE_FALSE"},
          {"ATTR_NAME_PARITY_INITIALIZATION_METHOD", "ATTR_VALUE_PARITY_INITIALIZATION_METHOD_RAPID"}},
         "config_raid5.hex"},
        {"data/capability_machine.json",
         "1",
         {0, 1, 2, 3, 4, 5},
         {{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_50"},
          {"ATTR_NAME_PARITY_GROUP_COUNT", "2"},
          {"ATTR_NAME_STRIPE_SIZE", "32"},
          {"ATTR_NAME_SECTORS", "63"},
          {"ATTR_NAME_USEABLE_BLOCKS", "3000000"}},
         "config_raid50.hex"},
        // 256 drives: the maps go to the extended places.
        {"default",
         "2",
         {0, 1, 2, 3},
         {{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_6"},
          {"ATTR_NAME_STRIPE_SIZE", "64"},
          {"ATTR_NAME_SECTORS", "32"},
          {"ATTR_NAME_USEABLE_BLOCKS", "4000000"}},
         "config_raid6_extended.hex"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        Core::DevicePtr controller =
            Discover(std::string(c.machine) == "default" ? DefaultMachinePath() : c.machine, c.slot);
        ASSERT_TRUE(controller);
        ASSERT_TRUE(RunWithDrives(controller, Core::DeviceOperationPtr(new WriteCreateArray), c.drives).IsSuccess());
        Core::DevicePtr array = *FindArrays(controller).Begin();
        array->Refresh();

        using namespace Interface::SysMod;
        Core::OperationReturn result;
        SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense(0);
        ASSERT_TRUE(ExecuteBmicAndReportFailure(sense, controller, result) && result.IsSuccess());
        Schema::LogicalDriveConfigBuffer buffer = sense.Data();
        WriteCreateLogicalDrive operation;
        AddArguments(operation, c.arguments);
        auto& arrayController = dynamic_cast<Schema::ArrayController&>(*controller);
        ASSERT_TRUE(FillLogicalDriveConfig(buffer, dynamic_cast<Schema::Array&>(*array), arrayController, operation,
                                           false, result));
        std::uint16_t count = 1;
        ASSERT_TRUE(PlanVolumeSizes(buffer, arrayController, operation, count, 0, ~0ull, result));
        EXPECT_EQ(ConfigField(buffer, "wAssignedDrives"), c.drives.size());
        ExpectGolden(Hex(buffer), c.golden);
    }
}

// A controller of 128 drives with an array of `drives` data drives and, on
// request, a spare drive 10.
struct FillTree {
    explicit FillTree(unsigned drives, bool spare = false)
    {
        PhysicalDriveMap data(controller);
        for (unsigned drive = 0; drive < drives; ++drive)
            data.SetDrive(drive);
        PhysicalDriveMap spares(controller);
        PhysicalDriveMap empty(controller);
        if (spare)
            spares.SetDrive(10);
        array =
            Common::shared_ptr<Schema::Array>(new Schema::Array(0, LogicalDriveMap(controller), data, empty, spares,
                                                                empty, empty, Schema::LogicalDriveAddressList(), 0, 0));
        if (spare) {
            spareDrive->SetAttribute(Core::NamedAttribute("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_SPARE"));
            Core::DeviceAssociationPtr link(new Core::DeviceAssociation("ASSOCIATION_SPARE_DRIVE"));
            link->AddDevice(spareDrive);
            array->AddAssociation(link);
        }
    }

    bool Fill(const Arguments& arguments, bool caching = false)
    {
        WriteCreateLogicalDrive operation;
        AddArguments(operation, arguments);
        return FillLogicalDriveConfig(buffer, *array, controller, operation, caching, result);
    }

    Schema::ArrayController controller{"ctl", 32, 128, "K"};
    Common::shared_ptr<Schema::Array> array;
    Core::DevicePtr spareDrive{new Schema::PhysicalDrive("pd", 10, 0)};
    Schema::LogicalDriveConfigBuffer buffer = Schema::LogicalDriveConfigBuffer::Make();
    Core::OperationReturn result;
};

TEST(FillLogicalDriveConfig, CachingStripeFollowsTheSafeFullStripe)
{
    const struct {
        unsigned drives;
        const char* raid;
        std::uint64_t stripe;
    } cases[] = {
        {3, "ATTR_VALUE_RAID_5", 64}, // d = 2: 8, 16, 32 and stop
        {7, "ATTR_VALUE_RAID_5", 16}, // d = 6: 8 × 6 exceeds 32 at once
        {2, "ATTR_VALUE_RAID_1", 128},
        {4, "ATTR_VALUE_RAID_6", 0}, // kept as the controller gave it
    };
    for (const auto& c : cases) {
        FillTree tree(c.drives);
        tree.controller.SetAttribute(Core::NamedAttribute("ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE", "2048"));
        ASSERT_TRUE(tree.Fill({{"ATTR_NAME_RAID", c.raid}, {"ATTR_NAME_STRIPE_SIZE", "512"}}, true));
        EXPECT_EQ(ConfigField(tree.buffer, "wDistribution"), c.stripe) << c.raid << c.drives;
        EXPECT_EQ(ConfigField(tree.buffer, "bBIOSDisableFlag") & 0x02, 0x02u) << "cache volumes are hidden";
    }
    // One data drive has no stripe by that rule: refused, nothing endless.
    FillTree single(1);
    EXPECT_FALSE(single.Fill({{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_5"}}, true));
    EXPECT_EQ(single.result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ARGUMENT_INVALID");
    EXPECT_EQ(single.result.GetValueFor("ATTR_NAME_ARGUMENT_NAME"), "ATTR_NAME_RAID");
}

TEST(FillLogicalDriveConfig, LevelFields)
{
    const struct {
        const char* raid;
        unsigned drives;
        const char* groups;
        std::uint64_t faultTolerance, distribution, consumed, parityGroups;
    } cases[] = {
        {"ATTR_VALUE_RAID_0", 2, "", 0, 2, 0x55, 0x55},  {"ATTR_VALUE_RAID_6", 4, "", 5, 2, 2, 0x55},
        {"ATTR_VALUE_RAID_50", 6, "2", 3, 7, 2, 2},      {"ATTR_VALUE_RAID_60", 8, "2", 5, 7, 4, 2},
        {"ATTR_VALUE_RAID_51", 6, "", 4, 2, 0x55, 0x55}, {"ATTR_VALUE_RAID_61", 8, "", 4, 2, 0x55, 0x55},
        {"ATTR_VALUE_RAID_10KTW", 6, "", 6, 2, 4, 0x55},
    };
    for (const auto& c : cases) {
        FillTree tree(c.drives);
        // Fields the level does not name keep what the controller answered.
        Structures::WriteField("LOGICAL_DRIVE_CONFIG", "wDrivesConsumedForFaultTolerance", tree.buffer.ByteSpan(),
                               0x55);
        Structures::WriteField("LOGICAL_DRIVE_CONFIG", "bNumberOfParityGroups", tree.buffer.ByteSpan(), 0x55);
        Arguments arguments{{"ATTR_NAME_RAID", c.raid}, {"ATTR_NAME_STRIPE_SIZE", "64"}};
        if (*c.groups != '\0')
            arguments["ATTR_NAME_PARITY_GROUP_COUNT"] = c.groups;
        ASSERT_TRUE(tree.Fill(arguments));
        SCOPED_TRACE(c.raid);
        EXPECT_EQ(ConfigField(tree.buffer, "wFaultToleranceMode"), c.faultTolerance);
        EXPECT_EQ(ConfigField(tree.buffer, "bDataDistributionMode"), c.distribution);
        EXPECT_EQ(ConfigField(tree.buffer, "wDrivesConsumedForFaultTolerance"), c.consumed);
        EXPECT_EQ(ConfigField(tree.buffer, "bNumberOfParityGroups"), c.parityGroups);
        EXPECT_EQ(ConfigField(tree.buffer, "wDistribution"), 64u);
    }
}

TEST(FillLogicalDriveConfig, ParityLayoutOnlyWithTheExperimentalMask)
{
    const Arguments arguments{{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_5"},
                              {"ATTR_NAME_PARITY_DISTRIBUTION", "ATTR_VALUE_PARITY_DISTRIBUTION_RIGHT_SYMMETRIC"},
                              {"ATTR_NAME_PARITY_SHIFT", "ATTR_VALUE_PARITY_SHIFT_NEVER"}};
    FillTree plain(3);
    ASSERT_TRUE(plain.Fill(arguments));
    EXPECT_EQ(ConfigField(plain.buffer, "bParityDistributionMode"), 0u);
    EXPECT_EQ(ConfigField(plain.buffer, "bParityShiftFactor"), 4u);
    Schema::SetExperimentalCapabilityMaskEnabled(true);
    FillTree experimental(3);
    ASSERT_TRUE(experimental.Fill(arguments));
    Schema::ResetCapabilityMaskSwitchesForTests();
    EXPECT_EQ(ConfigField(experimental.buffer, "bParityDistributionMode"), 3u);
    EXPECT_EQ(ConfigField(experimental.buffer, "bParityShiftFactor"), 64u);
}

TEST(FillLogicalDriveConfig, FirstRaid0VolumeGivesUpTheSpares)
{
    FillTree raid0(2, true);
    ASSERT_TRUE(raid0.Fill({{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_0"}}));
    EXPECT_EQ(raid0.spareDrive->GetValueFor("ATTR_NAME_DRIVE_TYPE"), "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED");
    EXPECT_FALSE(raid0.array->HasAssociation("ASSOCIATION_SPARE_DRIVE"));
    EXPECT_EQ(raid0.array->GetSpareDriveMap().CountDrives(), 0u);
    EXPECT_EQ(ConfigField(raid0.buffer, "pbBigSpareAssignmentMap[1]"), 0u);

    // With spares rebuilt early even RAID 0 keeps them; a parity level always does.
    FillTree predictive(2, true);
    predictive.controller.SetAttribute(
        Core::NamedAttribute("ATTR_NAME_PREDICTIVE_SPARE_REBUILD", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED"));
    ASSERT_TRUE(predictive.Fill({{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_0"}}));
    FillTree raid5(3, true);
    ASSERT_TRUE(raid5.Fill({{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_5"}}));
    for (FillTree* kept : {&predictive, &raid5}) {
        EXPECT_EQ(kept->spareDrive->GetValueFor("ATTR_NAME_DRIVE_TYPE"), "ATTR_VALUE_DRIVE_TYPE_SPARE");
        EXPECT_EQ(ConfigField(kept->buffer, "pbBigSpareAssignmentMap[1]"), 0x04u) << "drive 10";
    }
}

TEST(FillLogicalDriveConfig, AlignmentExponentAndDataOffset)
{
    const struct {
        const char* nextOffset;
        const char* alignment;
        std::uint64_t exponent;
    } cases[] = {
        {"0", "1048576", 0},
        {"4096", "1048576", 11},
        {"4096", "", 0},
        {"4096", "256", 0},
    };
    for (const auto& c : cases) {
        FillTree tree(2);
        tree.array->SetAttribute(Core::NamedAttribute("ATTR_NAME_NEXT_DATA_OFFSET", c.nextOffset));
        if (*c.alignment != '\0')
            tree.array->SetAttribute(Core::NamedAttribute("ATTR_NAME_ALIGNMENT_SIZE", c.alignment));
        ASSERT_TRUE(tree.Fill({{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_1"}}));
        EXPECT_EQ(ConfigField(tree.buffer, "bLogicalDriveAlignment"), c.exponent) << c.nextOffset << " " << c.alignment;
        EXPECT_EQ(ConfigField(tree.buffer, "dwDataOffset"), std::stoull(c.nextOffset));
    }
}

} // namespace Operations::Test
