// The planner's edits on models built by hand: levels and groups when drives
// are added, sizes rounded to whole cylinders, and where volumes land.
#include "devicemodel/operations/transform/VirtualArray.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/ArrayController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Operations::Test {
namespace {

constexpr std::uint32_t kMiB = 1048576;

// A model of an array on drives 0 to n-1 of a 128-drive controller that
// offers RAID 5 (stripe 128) and RAID 6 (stripe 256).
struct Planner {
    explicit Planner(unsigned drives, std::uint32_t alignment = 512)
    {
        model.dataDrives = Drives(0, drives);
        model.spareDrives = Drives(0, 0);
        model.alignment = alignment;
        model.totalBlocksPerDrive = 1ull << 32;
        model.raid5Supported = model.raid6Supported = true;
        model.raid5DefaultStripeSize = 128;
        model.raid6DefaultStripeSize = 256;
    }

    DriveMap Drives(unsigned first, unsigned count)
    {
        PhysicalDriveMap map(controller);
        for (unsigned drive = first; drive < first + count; ++drive)
            map.SetDrive(drive);
        return map;
    }

    // A volume as the controller holds it.
    VirtualLogicalDrive& Add(const char* raid, std::uint64_t offset, std::uint64_t blocksPerDrive,
                             std::uint64_t alignment = 512)
    {
        VirtualLogicalDrive volume{Core::DevicePtr()};
        volume.driveNumber = static_cast<std::uint16_t>(model.logicalDrives.Size());
        volume.raid = volume.currentRaid = raid;
        volume.stripeSize = volume.currentStripeSize = 64;
        volume.driveMap = volume.currentDriveMap = model.dataDrives;
        volume.dataOffset = volume.currentDataOffset = offset;
        volume.blocksPerDrive = volume.currentBlocksPerDrive = blocksPerDrive;
        volume.volumeAlignment = volume.currentVolumeAlignment = alignment;
        model.logicalDrives.PushBack(volume);
        return *std::prev(model.logicalDrives.End());
    }

    std::string Offsets()
    {
        std::string text;
        for (const VirtualLogicalDrive& volume : model.logicalDrives)
            text += (text.empty() ? "" : " ") + std::to_string(volume.dataOffset);
        return text;
    }

    Schema::ArrayController controller{"ctl", 32, 128, "K"};
    VirtualArray model{Core::DevicePtr()};
};

// A mirror that grows to an odd count of drives takes the parity level the
// controller offers, with its default stripe.
TEST(VirtualArrayEdits, AMirrorGrowingToAnOddCountChangesLevel)
{
    const struct {
        unsigned added;
        bool raid5, raid6;
        const char* raid;
        std::uint16_t stripe;
        std::uint8_t faultTolerance;
        std::uint64_t blocksPerDrive;
    } cases[] = {
        // 25,600 blocks: 200 stripes of 128 over 2 data drives.
        {1, true, true, "ATTR_VALUE_RAID_5", 128, 1, 12800},
        // 100 stripes of 256 over 3 data drives: 34 a drive.
        {3, true, true, "ATTR_VALUE_RAID_6", 256, 2, 34 * 256},
        {3, true, false, "ATTR_VALUE_RAID_5", 128, 1, 50 * 128},
        // Four drives still hold a mirror: two data drives.
        {2, true, true, "ATTR_VALUE_RAID_1", 64, 2, 200 * 64},
    };
    for (const auto& c : cases) {
        Planner planner(2);
        planner.model.raid5Supported = c.raid5;
        planner.model.raid6Supported = c.raid6;
        planner.Add("ATTR_VALUE_RAID_1", 0, 25600).usableBlocks = 25600;
        planner.model.AddDataDrives(planner.Drives(2, c.added), false, 512);
        const VirtualLogicalDrive& volume = *planner.model.logicalDrives.Begin();
        SCOPED_TRACE(std::to_string(c.added) + " added");
        EXPECT_EQ(volume.raid, c.raid);
        EXPECT_EQ(volume.stripeSize, c.stripe);
        EXPECT_EQ(volume.faultToleranceDrives, c.faultTolerance);
        EXPECT_EQ(volume.blocksPerDrive, c.blocksPerDrive);
        EXPECT_EQ(volume.driveMap.CountDrives(), 2u + c.added);
        EXPECT_FALSE(planner.model.planInvalid);
    }
    // Without a parity level to go to, the level stays.
    Planner none(2);
    none.model.raid5Supported = none.model.raid6Supported = false;
    none.Add("ATTR_VALUE_RAID_1", 0, 25600).usableBlocks = 25600;
    none.model.AddDataDrives(none.Drives(2, 1), false, 512);
    EXPECT_EQ(none.model.logicalDrives.Begin()->raid, "ATTR_VALUE_RAID_1");
}

// RAID 50 in two groups of three.
TEST(VirtualArrayEdits, ParityGroupsGrowByWholeGroupsOnlyWhenAsked)
{
    const struct {
        bool addGroups;
        unsigned added;
        std::uint8_t groups, faultTolerance;
        bool invalid;
    } cases[] = {
        // A third group of three: 2 + 3 / (6 / 2).
        {true, 3, 3, 3, false},
        // Both groups one drive wider.
        {false, 2, 2, 2, false},
        // Nine drives in two groups: no layout, nothing may be sent.
        {false, 3, 2, 0, true},
    };
    for (const auto& c : cases) {
        Planner planner(6);
        VirtualLogicalDrive& volume = planner.Add("ATTR_VALUE_RAID_50", 0, 1000);
        volume.parityGroupCount = volume.currentParityGroupCount = 2;
        volume.usableBlocks = 64 * 600;
        planner.model.AddDataDrives(planner.Drives(6, c.added), c.addGroups, 512);
        const VirtualLogicalDrive& grown = *planner.model.logicalDrives.Begin();
        SCOPED_TRACE(std::to_string(c.added) + (c.addGroups ? " in new groups" : " in the groups"));
        EXPECT_EQ(grown.parityGroupCount, c.groups);
        EXPECT_EQ(grown.driveMap.CountDrives(), 6u + c.added);
        EXPECT_EQ(planner.model.Validate(false), !c.invalid);
        if (!c.invalid) {
            EXPECT_EQ(grown.faultToleranceDrives, c.faultTolerance);
        }
    }
}

TEST(VirtualArrayEdits, ExtendedSizesRoundDownToWholeCylindersBelowTheGeometryLimit)
{
    const struct {
        std::uint8_t sectors;
        std::uint64_t requested;
        std::uint64_t stored;
    } cases[] = {
        {63, 1000000000, 999998055}, // 62,247 cylinders of 16,065 blocks
        {63, 1052819775, 1052819775}, // 65,535 cylinders: stored as asked
        {32, 534765599, 534757440}, // 65,534 cylinders of 8,160 blocks
        {32, 534765600, 534765600},   {16, 1000001, 1000001}, // no rounding for other geometries
    };
    for (const auto& c : cases) {
        Planner planner(3);
        VirtualLogicalDrive& volume = planner.Add("ATTR_VALUE_RAID_5", 0, 100);
        volume.sectorsPerTrack = c.sectors;
        planner.model.ExtendLogicalDrive(0, c.requested);
        EXPECT_EQ(planner.model.logicalDrives.Begin()->usableBlocks, c.stored) << c.requested;
    }
}

// Volumes of 5,000 blocks each; with 1 MiB alignment (2,048 blocks) a
// volume after one ending at block 5,000 starts at block 6,144.
TEST(VirtualArrayEdits, VolumesLandOnTheirAlignment)
{
    {
        // Removing the middle one of three moves the third down to the end
        // of the first, rounded up to its step.
        Planner planner(3, kMiB);
        planner.Add("ATTR_VALUE_RAID_5", 0, 5000, kMiB);
        planner.Add("ATTR_VALUE_RAID_5", 6144, 5000, kMiB);
        planner.Add("ATTR_VALUE_RAID_5", 12288, 5000, kMiB);
        planner.model.RemoveLogicalDrive(1);
        EXPECT_EQ(planner.Offsets(), "0 6144");
    }
    {
        // Without a gap, every volume is laid out again from block 0 with
        // the array's wider alignment.
        Planner planner(3, kMiB);
        planner.Add("ATTR_VALUE_RAID_5", 0, 5000);
        planner.Add("ATTR_VALUE_RAID_5", 5000, 5000);
        planner.model.RemoveGaps();
        EXPECT_EQ(planner.Offsets(), "0 6144");
        EXPECT_EQ(std::prev(planner.model.logicalDrives.End())->volumeAlignment, kMiB);
    }
    {
        // A gap: the volumes behind it move down to close it, with their
        // own alignment when the wider one would not fit.
        Planner planner(3, kMiB);
        planner.model.totalBlocksPerDrive = 15000;
        planner.Add("ATTR_VALUE_RAID_5", 0, 5000);
        planner.Add("ATTR_VALUE_RAID_5", 6000, 5000);
        planner.Add("ATTR_VALUE_RAID_5", 11000, 4000);
        planner.model.RemoveGaps();
        EXPECT_EQ(planner.Offsets(), "0 5000 10000");
    }
    {
        // A new volume goes behind the last, aligned or not as asked.
        for (bool align : {true, false}) {
            Planner planner(3, kMiB);
            planner.Add("ATTR_VALUE_RAID_5", 0, 5000);
            VirtualLogicalDrive added{Core::DevicePtr()};
            added.driveNumber = 1;
            planner.model.AddLogicalDrive(added, align);
            EXPECT_EQ(planner.Offsets(), align ? "0 6144" : "0 5000");
            EXPECT_EQ(added.volumeAlignment, align ? kMiB : 512u);
            EXPECT_TRUE(std::prev(planner.model.logicalDrives.End())->drivesReassigned);
        }
    }
}

// The first volume of an empty array starts at block 0, aligned to a block,
// and bypasses the controller only when both it and the array ask for it.
TEST(VirtualArrayEdits, TheFirstVolumeOfAnEmptyArray)
{
    const struct {
        bool volumeBypass, arrayAccelerated, expected;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    for (const auto& c : cases) {
        Planner planner(3, kMiB);
        planner.model.currentAccelerated = c.arrayAccelerated;
        VirtualLogicalDrive added{Core::DevicePtr()};
        added.currentAcceleratorBypass = c.volumeBypass;
        planner.model.AddLogicalDrive(added, true);
        EXPECT_EQ(planner.Offsets(), "0");
        EXPECT_EQ(added.volumeAlignment, 512u);
        EXPECT_EQ(added.acceleratorBypass, c.expected);
        EXPECT_EQ(planner.model.accelerated, c.expected);
    }
}

// Layouts the planner cannot compute are refused before anything is sent;
// an alignment below one block aligns to single blocks.
TEST(VirtualArrayEdits, LayoutsWithoutAStepOrStripe)
{
    Planner noStripe(3);
    VirtualLogicalDrive& volume = noStripe.Add("ATTR_VALUE_RAID_5", 0, 100);
    volume.stripeSize = volume.currentStripeSize = 0;
    volume.usableBlocks = 200;
    noStripe.model.AddDataDrives(noStripe.Drives(3, 1), false, 512);
    EXPECT_FALSE(noStripe.model.Validate(false));

    Planner tinyAlignment(3, 100);
    tinyAlignment.Add("ATTR_VALUE_RAID_5", 0, 5000, 0);
    tinyAlignment.Add("ATTR_VALUE_RAID_5", 5001, 5000, 0);
    tinyAlignment.model.AlignLogicalDrives();
    EXPECT_EQ(tinyAlignment.Offsets(), "0 5000");
    EXPECT_TRUE(tinyAlignment.model.Validate(false));
}

// The registry hands out a model built now: the edits of a user that never
// released its model do not reach the next one.
TEST(VirtualArrayRegistry, AnUnreleasedModelIsReplacedNotHandedOn)
{
    Schema::ArrayController controller{"ctl", 32, 128, "K"};
    PhysicalDriveMap data(controller);
    data.SetDrive(0);
    data.SetDrive(1);
    PhysicalDriveMap empty(controller);
    Core::DevicePtr array(new Schema::Array(0, LogicalDriveMap(controller), data, empty, empty, empty, empty,
                                            Schema::LogicalDriveAddressList(), 0, 0));
    ResetVirtualArrayRegistryForTests();

    Common::shared_ptr<VirtualArray> first = GetVirtualArray(array);
    PhysicalDriveMap more(controller);
    more.SetDrive(2);
    first->AddDataDrives(more, false, 512);
    Common::shared_ptr<VirtualArray> second = GetVirtualArray(array);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(second->dataDrives.CountDrives(), 2u);
    EXPECT_EQ(VirtualArrayRegistrySize(), 1u);
    // Releasing the stale model leaves the entry of the new one.
    ReleaseVirtualArray(first);
    EXPECT_EQ(VirtualArrayRegistrySize(), 1u);
    {
        ScopedVirtualArray scoped(array);
        EXPECT_EQ(scoped->dataDrives.CountDrives(), 2u);
    }
    EXPECT_EQ(VirtualArrayRegistrySize(), 0u);
    ReleaseVirtualArray(second); // no entry left: nothing happens
    EXPECT_EQ(VirtualArrayRegistrySize(), 0u);
}

} // namespace
} // namespace Operations::Test
