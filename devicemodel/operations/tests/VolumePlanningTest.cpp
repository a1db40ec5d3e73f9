// Sizes, counts, offsets and numbers of new volumes.
#include "devicemodel/operations/create/VolumePlanning.h"
#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/operations/create/WriteCreateLogicalDrive.h"
#include "devicemodel/operations/tests/CreationTestSupport.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/LogicalDrive.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace Operations::Test {

namespace {

// An array of `drives` data drives on a 128-drive controller.
Common::shared_ptr<Schema::Array> MakeArray(Interface::SysMod::BMICDevice& limits, unsigned drives,
                                            const std::map<std::string, std::string>& attributes = {})
{
    // The array gets drive numbers 0 to drives - 1 in its data map and one shared empty map for
    // its other four drive maps, so nothing but data drives can influence a calculation.
    PhysicalDriveMap data(limits);
    for (unsigned drive = 0; drive < drives; ++drive)
        data.SetDrive(drive);
    PhysicalDriveMap empty(limits);
    Common::shared_ptr<Schema::Array> array(new Schema::Array(0, LogicalDriveMap(limits), data, empty, empty, empty,
                                                              empty, Schema::LogicalDriveAddressList(), 0, 0));
    // Attributes are set after construction and are the only source of free space, next offset and
    // interface type here. A test that needs one of these has to pass it in.
    for (const auto& [name, value] : attributes)
        array->SetAttribute(Core::NamedAttribute(name, value));
    return array;
}

} // namespace

// Each row is one call of PlanVolumeSizes on a fresh controller and a fresh buffer. Rows often
// come in pairs on either side of a limit: three volumes of 3,000,000 blocks need 9,000,000, so a
// maximum of 8,999,999 is refused and 9,000,000 passes.
TEST(PlanVolumeSizes, RefusesCountsAndSizesOutsideTheLimits)
{
    const struct {
        Arguments arguments;
        const char* maximumVolumes; // "" for none
        // Volumes already present count against the maximum. With a maximum of 64 and 63 present,
        // a request without a count passes as one more volume, while a request for two is refused.
        std::uint16_t existing;
        std::uint64_t maximumBlocks;
        const char* outcome;
        // This is the requested size of one volume before rounding to cylinders. It stays 0 in
        // rows that expect a refusal, where it is not read.
        std::uint64_t blocksPerVolume; // as the geometry records it
    } cases[] = {
        // A total is shared out; per volume each gets the whole size.
        {{{"ATTR_NAME_USEABLE_BLOCKS", "3000000"}, {"ATTR_NAME_VOLUMES_TO_CREATE", "3"}},
         "",
         0,
         3000000,
         "ok",
         1000000},
        {{{"ATTR_NAME_USEABLE_BLOCKS", "3000000"},
          {"ATTR_NAME_VOLUMES_TO_CREATE", "3"},
          {"ATTR_NAME_USEABLE_BLOCKS_MODIFIER", "ATTR_VALUE_USEABLE_BLOCKS_MODIFIER_PER_VOLUME"}},
         "",
         0,
         8999999,
         "ATTR_VALUE_OPERATION_FAILURE_REASON_SIZE_TOO_BIG",
         0},
        {{{"ATTR_NAME_USEABLE_BLOCKS", "3000000"},
          {"ATTR_NAME_VOLUMES_TO_CREATE", "3"},
          {"ATTR_NAME_USEABLE_BLOCKS_MODIFIER", "ATTR_VALUE_USEABLE_BLOCKS_MODIFIER_PER_VOLUME"}},
         "",
         0,
         9000000,
         "ok",
         3000000},
        {{{"ATTR_NAME_USEABLE_BLOCKS", "3000000"}, {"ATTR_NAME_VOLUMES_TO_CREATE", "0"}},
         "",
         0,
         3000000,
         "ATTR_VALUE_OPERATION_FAILURE_REASON_VOLUME_COUNT_TOO_SMALL",
         0},
        {{{"ATTR_NAME_USEABLE_BLOCKS", "100000"}}, "64", 63, 1000000, "ok", 100000},
        {{{"ATTR_NAME_USEABLE_BLOCKS", "100000"}, {"ATTR_NAME_VOLUMES_TO_CREATE", "2"}},
         "64",
         63,
         1000000,
         "ATTR_VALUE_OPERATION_FAILURE_REASON_VOLUME_COUNT_TOO_BIG",
         0},
        // Without a stated maximum a controller takes 32 volumes.
        {{{"ATTR_NAME_USEABLE_BLOCKS", "100000"}, {"ATTR_NAME_VOLUMES_TO_CREATE", "2"}}, "", 30, 1000000, "ok", 50000},
        {{{"ATTR_NAME_USEABLE_BLOCKS", "100000"}, {"ATTR_NAME_VOLUMES_TO_CREATE", "3"}},
         "",
         30,
         1000000,
         "ATTR_VALUE_OPERATION_FAILURE_REASON_VOLUME_COUNT_TOO_BIG",
         0},
        // More volumes present than allowed: nothing more.
        {{{"ATTR_NAME_USEABLE_BLOCKS", "100000"}},
         "4",
         6,
         1000000,
         "ATTR_VALUE_OPERATION_FAILURE_REASON_VOLUME_COUNT_TOO_BIG",
         0},
        {{{"ATTR_NAME_USEABLE_BLOCKS", "32639"}},
         "",
         0,
         1000000,
         "ATTR_VALUE_OPERATION_FAILURE_REASON_SIZE_TOO_SMALL",
         0},
        {{{"ATTR_NAME_USEABLE_BLOCKS", "32130"}, {"ATTR_NAME_SECTORS", "63"}}, "", 0, 1000000, "ok", 32130},
        {{{"ATTR_NAME_USEABLE_BLOCKS", "32129"}, {"ATTR_NAME_SECTORS", "63"}},
         "",
         0,
         1000000,
         "ATTR_VALUE_OPERATION_FAILURE_REASON_SIZE_TOO_SMALL",
         0},
        // count × size would wrap to a small number in 64 bits.
        {{{"ATTR_NAME_USEABLE_BLOCKS", "9223372036854775808"},
          {"ATTR_NAME_VOLUMES_TO_CREATE", "2"},
          {"ATTR_NAME_USEABLE_BLOCKS_MODIFIER", "ATTR_VALUE_USEABLE_BLOCKS_MODIFIER_PER_VOLUME"}},
         "",
         0,
         1000000,
         "ATTR_VALUE_OPERATION_FAILURE_REASON_SIZE_TOO_BIG",
         0},
        // The cylinder division needs 32 or 63 sectors.
        {{{"ATTR_NAME_USEABLE_BLOCKS", "100000"}, {"ATTR_NAME_SECTORS", "0"}},
         "",
         0,
         1000000,
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_SECTORS",
         0},
    };
    for (const auto& c : cases) {
        Schema::ArrayController controller("ctl", 32, 128, "K");
        // Rows without a maximum leave the attribute off altogether, which makes the planner fall
        // back to its default. With 30 volumes present, two more reach 32 and pass, and three more
        // fail.
        if (*c.maximumVolumes != '\0')
            controller.SetAttribute(Core::NamedAttribute("ATTR_NAME_MAX_LOGICAL_VOLUMES", c.maximumVolumes));
        WithArguments run(c.arguments);
        auto buffer = Schema::LogicalDriveConfigBuffer::Make();
        Core::OperationReturn result;
        std::uint16_t count = 1;
        const bool planned =
            PlanVolumeSizes(buffer, controller, run.operation, count, c.existing, c.maximumBlocks, result);
        // The trace shows the value of the first argument and the expected outcome. Dereferencing
        // begin() requires at least one argument in every row, so keep that in mind when adding
        // one.
        SCOPED_TRACE(c.arguments.begin()->second + " " + c.outcome);
        EXPECT_EQ(Outcome(result), c.outcome);
        // The return value and the result object are two reports of the same decision, and callers
        // may use either, so they have to agree.
        EXPECT_EQ(planned, result.IsSuccess());
        if (planned) {
            // The sector count is read back from the buffer, because most rows leave it to the
            // planner. It also selects the expected wOS value below.
            const std::uint64_t sectors = ConfigField(buffer, "logicalDriveParamTable.bSectorsPerTrack");
            // A cylinder is 255 heads times the sector count, and the division drops the
            // remainder. For 1,000,000 blocks at 32 sectors that is 1,000,000 / 8160 = 122, and
            // for 32,130 blocks at 63 sectors it is 32,130 / 16,065 = 2.
            EXPECT_EQ(ConfigField(buffer, "logicalDriveParamTable.wMaxCylinders"), c.blocksPerVolume / (255 * sectors));
            EXPECT_EQ(ConfigField(buffer, "wOS"), sectors == 63 ? 0xFE00u : 0xFD00u);
        } else {
            // Both values wOS can take after a successful plan are nonzero, so a zero here shows
            // that the refusal came before this field was written.
            EXPECT_EQ(ConfigField(buffer, "wOS"), 0u) << "a refusal leaves the configuration alone";
        }
    }
}

TEST(PlanVolumeSizes, KeepsTheSizeInTheBigCountWhenTheCylindersOverflow)
{
    Schema::ArrayController controller("ctl", 32, 128, "K");
    // The size is exactly 70,000 cylinders of 8160 blocks, or 571,200,000 blocks. That is more
    // than the 16-bit cylinder field can hold.
    const std::uint64_t size = 255ull * 32 * 70000;
    WithArguments run({{"ATTR_NAME_USEABLE_BLOCKS", std::to_string(size)}});
    auto buffer = Schema::LogicalDriveConfigBuffer::Make();
    Core::OperationReturn result;
    std::uint16_t count = 1;
    // The maximum passed in equals the requested size, so a request that uses all of the space is
    // still accepted.
    ASSERT_TRUE(PlanVolumeSizes(buffer, controller, run.operation, count, 0, size, result));
    // The field has to stop at its largest value. Plain truncation to 16 bits would leave 70,000 -
    // 65,536 = 4464, which looks like a valid but much smaller volume.
    EXPECT_EQ(ConfigField(buffer, "logicalDriveParamTable.wMaxCylinders"), 65535u);
    EXPECT_EQ(ConfigField(buffer, "qwBigBlocksInLogicalDrive"), size);
    // Only the lowest bit is compared, so other property bits may change without failing this
    // test.
    EXPECT_EQ(ConfigField(buffer, "bLogicalDriveProperty") & 1, 1u);
}

TEST(CheckStripeArgument, NormalCreationNeedsAStripe)
{
    Core::OperationReturn result;
    // The temporary WithArguments lives until the end of the full expression, so its operation is
    // still valid while CheckStripeArgument runs.
    EXPECT_FALSE(
        CheckStripeArgument(WithArguments(Arguments{{"ATTR_NAME_STRIPE_SIZE", "0"}}).operation, false, result));
    EXPECT_EQ(Outcome(result), "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_STRIPE_SIZE");
    // A missing stripe size is refused just like a size of 0. A separate result keeps the error of
    // the first call out of this one.
    Core::OperationReturn missing;
    EXPECT_FALSE(CheckStripeArgument(WithArguments(Arguments{}).operation, false, missing));
    Core::OperationReturn caching;
    // With the caching flag set, the same empty argument list is accepted, so the stripe
    // requirement belongs to normal creation alone.
    EXPECT_TRUE(CheckStripeArgument(WithArguments(Arguments{}).operation, true, caching));
    EXPECT_TRUE(
        CheckStripeArgument(WithArguments(Arguments{{"ATTR_NAME_STRIPE_SIZE", "128"}}).operation, false, caching));
}

// The alignment is given in bytes and the offsets in blocks: 1,048,576 / 512 = 2048 blocks, so
// offset 1000 moves up to 2048 and 1048 blocks are lost. Each of the two drives has 5,000,000 free
// blocks, which leaves 5,000,000 - 1048 for the volume, and one block more no longer fits.
TEST(VolumeFitsOnArray, AlignsTheOffsetAndCountsEveryDrive)
{
    Schema::BmicTransport limits("", 32, 128);
    // Two data drives, 10,000,000 blocks free from offset 1000.
    auto array = MakeArray(limits, 2, {{"ATTR_NAME_FREE_BLOCKS", "10000000"}, {"ATTR_NAME_NEXT_DATA_OFFSET", "1000"}});
    const struct {
        std::uint64_t offset;
        std::uint32_t alignment;
        std::uint64_t blocksPerDrive;
        std::uint64_t alignedOffset;
        bool fits;
    } cases[] = {
        {1000, 1048576, 100, 2048, true},
        {1000, 1048576, 5000000 - 1048, 2048, true},
        {1000, 1048576, 5000000 - 1047, 2048, false},
        {4096, 1048576, 100, 4096, true},
        // Below one block the alignment is one block: no division by zero.
        {1001, 0, 100, 1001, true},
        {1001, 511, 100, 1001, true},
    };
    for (const auto& c : cases) {
        // VolumeFitsOnArray moves the offset it is given, so each row hands over its own copy.
        std::uint64_t offset = c.offset;
        EXPECT_EQ(VolumeFitsOnArray(*array, offset, c.blocksPerDrive, c.alignment), c.fits) << c.blocksPerDrive;
        // The aligned offset is expected whether or not the volume fits; the third row is refused
        // and still ends at 2048.
        EXPECT_EQ(offset, c.alignedOffset);
    }
}

// The result lists the lowest unused numbers in ascending order and continues past the highest
// used one when the gaps run out. With 0, 1, 3 and 4 in use, a request for three gives 2, then 5
// and 6.
TEST(ListFreeLogicalDriveNumbers, FillsTheGapsFirst)
{
    const struct {
        std::vector<unsigned> used;
        std::uint16_t count;
        std::vector<std::uint16_t> free;
    } cases[] = {
        {{0, 1, 3, 4}, 3, {2, 5, 6}},
        {{}, 2, {0, 1}},
        {{1, 2}, 1, {0}},
        {{0, 1, 2}, 2, {3, 4}},
    };
    for (const auto& c : cases) {
        Core::DeviceList drives;
        for (unsigned number : c.used)
            drives.PushBack(Core::DevicePtr(new Schema::LogicalDrive(static_cast<std::uint16_t>(number), "ld")));
        EXPECT_EQ(ListFreeLogicalDriveNumbers(drives, c.count), c.free);
    }
}

// Blocks are rounded down to whole cylinders of 255 × 63 = 16,065. The three checks together leave
// one possible value: 124 cylinders, or 1,992,060 blocks, is the only multiple above 1,983,935 and
// not above 2,000,000.
TEST(ComputeMaxVolumeBlocks, RoundsTheFreeSpaceOfTheLevelsDataDrives)
{
    Schema::BmicTransport limits("", 32, 128);
    Schema::ArrayController controller("ctl", 32, 128, "K");
    // Three drives of 1,000,000 free blocks each; RAID 5 keeps two for data.
    auto array = MakeArray(limits, 3, {{"ATTR_NAME_FREE_BLOCKS", "3000000"}});
    WithArguments run({{"ATTR_NAME_SECTORS", "63"}, {"ATTR_NAME_STRIPE_SIZE", "128"}});
    const std::uint64_t blocks = ComputeMaxVolumeBlocks(*array, controller, "ATTR_VALUE_RAID_5", run.operation, false);
    EXPECT_EQ(blocks % (255 * 63), 0u);
    EXPECT_LE(blocks, 2000000u);
    EXPECT_GT(blocks, 2000000u - 255 * 63);
    // A caching volume plans with 32 sectors whatever the arguments say.
    const std::uint64_t caching = ComputeMaxVolumeBlocks(*array, controller, "ATTR_VALUE_RAID_5", run.operation, true);
    // The 63-sector answer would fail this check, since 1,992,060 leaves a remainder of 1020 when
    // divided by 8160. The test therefore notices if the caching flag is ignored.
    EXPECT_EQ(caching % (255 * 32), 0u);
}

// The steps build on each other, because the controller and the arrays keep what earlier steps
// set. Each step changes one condition, so a changed answer can be put down to that condition.
TEST(CreationTests, OverprovisioningAndRapidParityInitialisation)
{
    Schema::BmicTransport limits("", 32, 128);
    Schema::ArrayController controller("ctl", 32, 128, "K");
    auto ssd = MakeArray(limits, 2, {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS_SSD"}});
    // An SSD array alone is not enough, because the controller has not yet announced support.
    EXPECT_FALSE(OverprovisioningApplies(*ssd, controller));
    controller.SetAttribute(Core::NamedAttribute("ATTR_NAME_OVERPROVISIONING_OPTIMIZATION_SUPPORTED",
                                                 "ATTR_VALUE_OVERPROVISIONING_OPTIMIZATION_SUPPORTED_TRUE"));
    EXPECT_TRUE(OverprovisioningApplies(*ssd, controller));
    auto hdd = MakeArray(limits, 2, {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"}});
    EXPECT_FALSE(OverprovisioningApplies(*hdd, controller));
    // This fills in a logical drive number in the array's own map; no device is created.
    ssd->AddLogicalDrive(0);
    EXPECT_FALSE(OverprovisioningApplies(*ssd, controller)) << "only for the first volume";

    // Plain rapid initialisation: the first volume, every data drive and spare capable.
    controller.SetAttribute(Core::NamedAttribute("ATTR_NAME_RAPID_PARITY_INITIALIZATION_SUPPORTED",
                                                 "ATTR_VALUE_RAPID_PARITY_INITIALIZATION_SUPPORTED_TRUE"));
    // A new array is needed because the SSD array already has a volume, which would block plain
    // rapid initialisation.
    auto array = MakeArray(limits, 2);
    // The array's data map names two drives, but the capability is read from devices linked
    // through the association. Without any linked device the answer is no.
    EXPECT_FALSE(RapidParityInitializationAvailable(*array, controller)) << "no data drive linked";
    // The check reads an attribute of the linked devices, so a logical drive object that carries
    // it is enough here.
    Core::DevicePtr capable(new Schema::LogicalDrive(0, "stand-in"));
    capable->SetAttribute(Core::NamedAttribute("ATTR_NAME_RPI_CAPABLE", "ATTR_VALUE_RPI_CAPABLE_TRUE"));
    // No capability attribute is set on this device, and a missing attribute has to count as not
    // capable.
    Core::DevicePtr incapable(new Schema::LogicalDrive(1, "stand-in"));
    Core::DeviceAssociationPtr data(new Core::DeviceAssociation("ASSOCIATION_DATA_DRIVE"));
    data->AddDevice(capable);
    array->AddAssociation(data);
    EXPECT_TRUE(RapidParityInitializationAvailable(*array, controller));
    Core::DeviceAssociationPtr spares(new Core::DeviceAssociation("ASSOCIATION_SPARE_DRIVE"));
    spares->AddDevice(incapable);
    array->AddAssociation(spares);
    EXPECT_FALSE(RapidParityInitializationAvailable(*array, controller));
    // The spare is unlinked first, so that the refusal after the next step can only come from the
    // volume added there.
    array->RemoveAssociationByName("ASSOCIATION_SPARE_DRIVE");
    array->AddLogicalDrive(0);
    EXPECT_FALSE(RapidParityInitializationAvailable(*array, controller));
    // Enhanced support lifts the first-volume condition: the array still holds volume 0, and the
    // answer turns to yes.
    controller.SetAttribute(
        Core::NamedAttribute("ATTR_NAME_ENHANCED_RPI_SUPPORTED", "ATTR_VALUE_ENHANCED_RPI_SUPPORTED_TRUE"));
    EXPECT_TRUE(RapidParityInitializationAvailable(*array, controller));
}

} // namespace Operations::Test
