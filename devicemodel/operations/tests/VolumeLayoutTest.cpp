// Changing one volume's layout (extend, migrate, move) and an array's
// (gather gaps, align) on simulated controllers: the trees and filters, the
// arguments refused before anything is sent, the commands sent, and what a
// later read and another process see.
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/maintenance/VolumeTransformChecks.h"
#include "devicemodel/operations/maintenance/WriteArrayLayoutTidy.h"
#include "devicemodel/operations/maintenance/WriteExtendLogicalDrive.h"
#include "devicemodel/operations/maintenance/WriteMigrateLogicalDrive.h"
#include "devicemodel/operations/maintenance/WriteMoveLogicalDrive.h"
#include "devicemodel/operations/tests/ArrayTransformMachine.h"
#include "devicemodel/operations/tests/CreationTestSupport.h"
#include "devicemodel/operations/transform/OfferedArguments.h"
#include "devicemodel/operations/transform/VirtualArray.h"
#include "platform/sim/FaultInjector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Operations::Test {
namespace {

constexpr const char* kLayoutMachine = "data/layout_machine.json";
// Adapter indexes and slots of the machine.
constexpr std::size_t kWide = 0;
// Index 3 is the adapter named "move" in slot "4": indexes count from zero and slots from one. The
// tests on slots "2" and "3" likewise use the indexes 1 and 2.
constexpr std::size_t kMove = 3;

using LayoutMarks = std::vector<std::string>;

// Turns a filter's answer into one string, so that a table row can hold either "available" or the
// reason for a refusal.
std::string AnswerText(const Core::FilterReturn& answer)
{
    return answer.IsAvailable() ? std::string("available") : answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON");
}

// Asks the operation's own filter without performing the operation, so an object used this way can
// be asked again about other volumes and other trees.
std::string FilterAnswer(Core::DeviceOperation& operation, const Core::DevicePtr& device)
{
    return AnswerText(operation.pFilterImpl()->Apply(device));
}

// The marks of the parameter `name` below the instance `value` of the
// parameter `parent` below `node`.
LayoutMarks MarksBelow(const Common::shared_ptr<Core::Capability>& node, const char* parent, const std::string& value,
                       const char* name)
{
    // A value that is not offered gives one mark that says so. An offered value without the wanted
    // parameter is passed on to ChoiceMarks instead, so a failing comparison shows which of the
    // two happened.
    Common::shared_ptr<Core::Capability> instance = OfferedValue(node, parent, value);
    if (!instance)
        return {"not offered"};
    // ChoiceMarks looks for a parameter below a node. The holder is given just the children with
    // the wanted name, so the other parameters of the instance play no part in the result.
    Common::shared_ptr<Core::Capability> holder(new Core::Capability);
    for (auto it = instance->SubCapabilitiesBegin(); it != instance->SubCapabilitiesEnd(); ++it)
        if ((*it)->HasAttributeWithValue("ATTR_NAME_ATTRIBUTE_NAME", name))
            holder->AddSubCapability(*it);
    return ChoiceMarks(holder, name);
}

// Unlike the deletion fixture, this one leaves it to each test to call Discover, since several
// tests look at more than one slot or need a fresh tree for each row. A test that compares with
// another process passes its own state directory.
class VolumeLayout : public ArrayTransform {
protected:
    Core::DevicePtr Volume(const std::string& slot, int number) { return LogicalDrive(slot, number); }

    // Takes ownership of the new operation. The arguments are a list of pairs and not a map
    // because a name may occur several times: a move to a new array gives one ATTR_NAME_UNIQUE_ID
    // for each drive.
    static Core::DeviceOperationPtr WithArguments(Core::DeviceOperation* operation,
                                                  const std::vector<std::pair<std::string, std::string>>& arguments)
    {
        Core::DeviceOperationPtr owned(operation);
        for (const auto& [name, value] : arguments)
            owned->AddArgument(Core::DeviceOperation::ActionSet, name, value);
        return owned;
    }

    // Clears the log first, so that the commands checked afterwards belong to this one operation
    // and not to the discovery or an earlier attempt.
    Core::OperationReturn Perform(const Core::DevicePtr& device, const Core::DeviceOperationPtr& operation)
    {
        sim_->machine().Log().Clear();
        return device->PerformOperation(operation);
    }

    // Blocks the operating system sees on the disk of the adapter's only volume.
    std::uint64_t HostBlocks(const std::string& adapter)
    {
        // A disk belongs to the adapter if its unit name starts with the adapter's name and
        // "/ld/"; rfind with position 0 tests just the start. The first match is returned, so the
        // answer is definite only for an adapter with one volume, and it is 0 if there is none.
        for (const Sim::OsDisk& disk : sim_->machine().Os().disks)
            if (disk.identity.storeUnit.rfind(adapter + "/ld/", 0) == 0)
                return disk.identity.blocks;
        return 0;
    }
};

TEST(ExtendMaximum, RoundsToCylindersBelowTheGeometryLimitAndCapsWithoutLargeVolumes)
{
    // The raw size is shared among the drives, rounded down to 512 blocks on each and multiplied
    // by the data drives; the rest of one drive is added. In the first row that is 3 × 99,840 +
    // 160 = 299,680, which holds 18 cylinders of 255 × 63 = 16,065 blocks, or 289,170.
    const struct {
        std::uint64_t raw;
        std::uint16_t drives, dataDrives;
        std::uint8_t sectors;
        // Without large volumes the result is capped at 4,294,967,295, the largest 32-bit number.
        // The fourth and fifth rows differ in this flag alone: 20,000,000,000 blocks are cut to
        // the cap or kept.
        bool largeVolumes;
        std::uint64_t maximum;
    } cases[] = {
        // 4 drives of 100,000 blocks, RAID 5: 3 × (100,000 − 100,000 mod 512) + 160, to 16,065 blocks.
        {400000, 4, 3, 63, true, 289170},
        {400000, 4, 3, 32, true, 293760}, // to 8,160 blocks
        {4000000000ull, 2, 1, 63, true, 2000000000}, // beyond 1,052,819,775: no cylinders
        {20000000000ull, 2, 2, 63, false, 4294967295ull},
        {20000000000ull, 2, 2, 63, true, 20000000000ull},
        {400000, 4, 0, 0, true, 160}, // a level without a data-drive count
    };
    for (const auto& c : cases)
        EXPECT_EQ(MaximumExtendedBlocks(c.raw, c.drives, c.dataDrives, c.sectors, 512, c.largeVolumes), c.maximum)
            << c.raw << " " << unsigned(c.sectors);
}

TEST(ResizeLayout, SizesBelowTheGeometryLimitAreWholeCylindersAndTheNextLargerIsTheNextCylinder)
{
    // With 32 sectors a cylinder has 255 × 32 = 8,160 blocks. The first size holds 12,850 whole
    // cylinders, or 104,856,000 blocks, and the next larger layout has 12,851, or 104,864,160.
    const struct {
        std::uint64_t blocks;
        std::uint8_t sectors;
        // The second value is the smallest size that is laid out larger than the asked one. The
        // limit is 65,535 cylinders, 534,765,600 blocks here; from there on, and without a
        // geometry, sizes are taken to the block, so it is one more.
        std::uint64_t laidOut, nextLarger;
    } cases[] = {
        {104857600, 32, 104856000, 104864160}, // 50 GiB: cylinders of 8,160 blocks
        {104864160, 32, 104864160, 104872320}, // already whole cylinders
        {534765599, 32, 534757440, 534765600}, // the next is the limit, taken as asked
        {600000000, 32, 600000000, 600000001}, // beyond the limit: one block more
        {1000000, 63, 996030, 1012095},        // cylinders of 16,065 blocks
        {1000000, 0, 1000000, 1000001},        // no geometry
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LaidOutResizeBlocks(c.blocks, kLayoutHeads, c.sectors), c.laidOut) << c.blocks;
        EXPECT_EQ(SmallestLargerLaidOutBlocks(c.blocks, kLayoutHeads, c.sectors), c.nextLarger) << c.blocks;
    }
}

TEST_F(VolumeLayout, ExtendGrowsToTheMaximumWhichTheHostSeesOnceTheDataHasMoved)
{
    // The directory is kept in a variable because the dump at the end must read the same state
    // that this test's machine writes.
    const std::string state = SimTest::FreshStateDirectory();
    Discover(kLayoutMachine, "1", state);
    Core::DevicePtr volume = Volume("1", 0);
    ASSERT_TRUE(volume);
    // This object is used for the filter and the tree alone. Each extension that is performed gets
    // a new operation, so arguments of one attempt cannot reach the next.
    WriteExtendLogicalDrive probe;
    EXPECT_EQ(FilterAnswer(probe, volume), "available");
    const Common::shared_ptr<Core::Capability> tree = probe.GetCapability(volume);
    const std::string current = volume->GetValueFor("ATTR_NAME_USEABLE_BLOCKS");
    // Proves that the size parameter exists before the first child of the tree is dereferenced on
    // the next line.
    ASSERT_FALSE(ChoiceMarks(tree, "ATTR_NAME_USEABLE_BLOCKS").empty());
    const Common::shared_ptr<Core::Capability> size = *tree->SubCapabilitiesBegin();
    const std::string maximum = size->GetValueFor("ATTR_NAME_MAXIMUM_VALUE");
    // The range starts at the first size that grows the volume: 200 GiB
    // (419,430,400 blocks) is laid out in cylinders of 8,160 blocks, the next
    // whole one being the 51,401st.
    EXPECT_EQ(current, "419430400");
    EXPECT_EQ(size->GetValueFor("ATTR_NAME_MINIMUM_VALUE"), "419432160");
    // Two marks are expected: today's size as the current value and the maximum as the default,
    // although the range itself starts above today's size.
    EXPECT_EQ(ChoiceMarks(tree, "ATTR_NAME_USEABLE_BLOCKS"), (LayoutMarks{current + " current", maximum + " default"}));
    // Kept for the check after the extension: the host must go on seeing this size until the data
    // has moved.
    const std::uint64_t oldHostBlocks = HostBlocks("wide");

    // Refused before anything is sent.
    const std::uint64_t max = std::stoull(maximum);
    // The rows cover a missing argument, text that is no number, a negative number and a number
    // below the minimum. The negative one matters because reading it as unsigned would wrap it to
    // a huge size instead of refusing it.
    const struct {
        const char* size; // null: no argument
        std::string outcome;
    } refusals[] = {
        {nullptr, "ATTR_VALUE_STATUS_ARGUMENT_MISSING ATTR_NAME_USEABLE_BLOCKS"},
        {"many", "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_USEABLE_BLOCKS"},
        {"-5", "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_USEABLE_BLOCKS"},
        {"1", "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_USEABLE_BLOCKS"},
    };
    for (const auto& r : refusals) {
        // The operation is held by a raw pointer while the argument is added and passes to an
        // owning pointer in the Perform call below.
        auto* operation = new WriteExtendLogicalDrive;
        if (r.size != nullptr)
            operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_USEABLE_BLOCKS", r.size);
        EXPECT_EQ(Outcome(Perform(volume, Core::DeviceOperationPtr(operation))), r.outcome) << (r.size ? r.size : "");
        EXPECT_TRUE(ConfigurationCommands("wide").empty());
    }
    // Today's size, and a size just above it that whole cylinders round
    // below it: neither grows the volume.
    const std::uint64_t now = std::stoull(current);
    // The first size lies beyond the maximum. The last, 419,431,400, is larger than today's
    // 419,430,400 but short of the 51,401st cylinder, so it would be laid out as 51,400 cylinders,
    // 419,424,000 blocks, which is less than the volume has now.
    for (const std::uint64_t size : {max + 2048, now, now + 1000}) {
        EXPECT_EQ(Outcome(Perform(volume, WithArguments(new WriteExtendLogicalDrive,
                                                        {{"ATTR_NAME_USEABLE_BLOCKS", std::to_string(size)}}))),
                  "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_USEABLE_BLOCKS")
            << size;
        EXPECT_TRUE(ConfigurationCommands("wide").empty()) << size;
    }

    // Within the last 2,048 blocks below the maximum: the maximum.
    ASSERT_NE(max % 2048, 0u);
    // The request is the last multiple of 2,048 below the maximum: with a maximum of 10,000 it
    // would be 8,192. The volume must still get the full maximum. The ASSERT above makes sure that
    // the two sizes differ, as otherwise the rounding would not be tested.
    EXPECT_EQ(Outcome(Perform(volume, WithArguments(new WriteExtendLogicalDrive,
                                                    {{"ATTR_NAME_USEABLE_BLOCKS", std::to_string(max - max % 2048)}}))),
              "ok");
    EXPECT_EQ(ConfigurationCommands("wide"), (Commands_{"50:0", "54:0"}));
    EXPECT_GE(Rescans("wide"), 1u);

    // Reading the controller again builds new devices, so the volume has to be looked up anew; the
    // old pointer would still show the size from before the extension.
    volume = Find(Reread("1"), "ATTR_VALUE_TYPE_LOGICAL_DRIVE");
    EXPECT_EQ(volume->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_EXPANDING");
    EXPECT_EQ(volume->GetValueFor("ATTR_NAME_USEABLE_BLOCKS"), maximum);
    // The controller reports the new size at once, with the status expanding, while the host keeps
    // the old size. The two agree only after the simulated clock has moved on by an hour.
    EXPECT_EQ(HostBlocks("wide"), oldHostBlocks);
    // No room left: the extension is offered no more.
    sim_->clock().Advance(3600 * 1000);
    volume = Find(Reread("1"), "ATTR_VALUE_TYPE_LOGICAL_DRIVE");
    EXPECT_EQ(volume->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_OK");
    EXPECT_EQ(HostBlocks("wide"), max);
    EXPECT_EQ(FilterAnswer(probe, volume), "ATTR_VALUE_UNAVAILABLE_REASON_SPACE_FOR_TRANSFORMATION_NOT_AVAILABLE");

    const std::string dump = ControllerInDump(TreeDumpOf(kLayoutMachine, state), "1");
    EXPECT_EQ(DumpedDeviceAttribute(dump, "<ATTR_VALUE_TYPE_LOGICAL_DRIVE", "ATTR_NAME_USEABLE_BLOCKS"), maximum);
    EXPECT_EQ(DumpedDeviceAttribute(dump, "<ATTR_VALUE_TYPE_LOGICAL_DRIVE", "ATTR_NAME_STATUS"),
              "ATTR_VALUE_STATUS_OK");
}

TEST_F(VolumeLayout, AFailedSecondChangeIsReportedAndTheNextRunPlansAfresh)
{
    Discover(kLayoutMachine, "4");
    Core::DevicePtr volume = Volume("4", 0);
    ASSERT_TRUE(volume);
    // After(1) lets the first 0x54 on this adapter pass and makes the second fail. An extension
    // that needs two changes is thus stopped halfway, with volume 1 already moved and volume 0
    // unchanged.
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0x54, "move"), Sim::Fault::CheckCondition(5, 0x26, 0).After(1));
    WriteExtendLogicalDrive probe;
    const Common::shared_ptr<Core::Capability> tree = probe.GetCapability(volume);
    ASSERT_TRUE(HasSubCapabilities(*tree));
    const std::string maximum = (*tree->SubCapabilitiesBegin())->GetValueFor("ATTR_NAME_MAXIMUM_VALUE");
    const Core::OperationReturn failed =
        Perform(volume, WithArguments(new WriteExtendLogicalDrive, {{"ATTR_NAME_USEABLE_BLOCKS", maximum}}));
    EXPECT_EQ(failed.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_EQ(failed.GetValueFor("ATTR_NAME_SCSI_SENSE_KEY"), "5");
    // The volume behind moves first, then the extended one is refused.
    EXPECT_EQ(ConfigurationCommands("move"), (Commands_{"50:1", "54:1", "50:0", "54:0"}));
    // The plan of the failed run assumed both changes. If it stayed registered, the next operation
    // would start from a layout that the controller never reached.
    EXPECT_EQ(VirtualArrayRegistrySize(), 0u);

    // The next plan starts from what the controller holds now.
    Core::DevicePtr controller = Reread("4");
    Core::DevicePtr behind = Find(controller, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "ATTR_NAME_DRIVE_NUMBER", "1");
    // The new plan is built from the tree just read again and is held by a scoped object. It must
    // show volume 1 at the offset it has moved to, although the operation that moved it failed.
    ScopedVirtualArray plan(ArrayOf(controller));
    for (auto it = plan->LogicalDrivesBegin(); it != plan->LogicalDrivesEnd(); ++it) {
        if (it->driveNumber == 1) {
            EXPECT_EQ(std::to_string(it->dataOffset), behind->GetValueFor("ATTR_NAME_DATA_OFFSET"));
        }
    }
    // The volume object was read before the attempt and still holds the old size, which makes it
    // the value to compare with: the refused change must have left volume 0 as it was.
    EXPECT_EQ(SimLogicalDrive(kMove, 0).blocks, std::stoull(volume->GetValueFor("ATTR_NAME_USEABLE_BLOCKS")));
}

TEST_F(VolumeLayout, VolumeChangeFiltersRefuseArraysThatAreNotReady)
{
    // Each row changes one attribute and expects the same answer from the extend and the migrate
    // filter, so a check added to one of them alone shows up here.
    const struct {
        bool onArray;
        const char* name;
        const char* value; // null: the attribute removed
        const char* reason;
    } cases[] = {
        {true, "ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES", "ATTR_VALUE_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES_TRUE",
         "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES"},
        {false, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS",
         "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_ERASING"},
        {true, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE",
         "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE"},
        {true, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED", "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK"},
        // A missing array status counts as OK.
        {true, "ATTR_NAME_STATUS", nullptr, "available"},
    };
    for (const auto& c : cases) {
        // The tree is built anew for every row, so a changed or removed attribute never has to be
        // put back and cannot influence the next row.
        Discover(kLayoutMachine, "1");
        Core::DevicePtr volume = Volume("1", 0);
        Core::DevicePtr target = c.onArray ? ArrayOf(Controller("1")) : volume;
        if (c.value != nullptr)
            target->SetAttribute(Core::NamedAttribute(c.name, c.value));
        else
            Core::RemoveAttributeByName(*target, c.name);
        WriteExtendLogicalDrive extend;
        WriteMigrateLogicalDrive migrate;
        EXPECT_EQ(FilterAnswer(extend, volume), c.reason) << c.name << " " << (c.value ? c.value : "none");
        EXPECT_EQ(FilterAnswer(migrate, volume), c.reason) << c.name << " " << (c.value ? c.value : "none");
    }
}

TEST_F(VolumeLayout, MigrationOffersWhatTheDrivesAllowAndRaid50PerGroupCount)
{
    Discover(kLayoutMachine, "1");
    // Memory enough for every group count's stripes.
    Controller("1")->SetAttribute(Core::NamedAttribute("ATTR_NAME_TRANSFORMATION_CACHE_SIZE", "1048576"));
    WriteMigrateLogicalDrive probe;
    Core::DevicePtr volume = Volume("1", 0);
    EXPECT_EQ(FilterAnswer(probe, volume), "available");
    const Common::shared_ptr<Core::Capability> tree = probe.GetCapability(volume);
    const LayoutMarks levels = ChoiceMarks(tree, "ATTR_NAME_RAID");
    EXPECT_NE(std::find(levels.begin(), levels.end(), "ATTR_VALUE_RAID_5 current"), levels.end());
    // The mark is compared whole and without a suffix: a mirror of two drives is not offered as a
    // choice for an array of 12.
    EXPECT_EQ(std::find(levels.begin(), levels.end(), "ATTR_VALUE_RAID_1"), levels.end());
    // 12 drives: 2, 3 and 4 groups (5 does not divide, 6 leaves two a group).
    LayoutMarks groups = MarksBelow(tree, "ATTR_NAME_RAID", "ATTR_VALUE_RAID_50", "ATTR_NAME_PARITY_GROUP_COUNT");
    EXPECT_EQ(groups, (LayoutMarks{"2 default", "3", "4"}));

    // Roaming spares keep RAID 0 out unless spares are rebuilt ahead of failures.
    auto has = [](const LayoutMarks& marks, const std::string& level) {
        // A mark may carry suffixes, as in "ATTR_VALUE_RAID_5 current", so the text up to the
        // first space is compared. Searching for the start of the mark would not do, because one
        // level's name can be the beginning of another's.
        return std::any_of(marks.begin(), marks.end(),
                           [&](const std::string& mark) { return mark.substr(0, mark.find(' ')) == level; });
    };
    Core::DevicePtr controller = Controller("1");
    controller->SetAttribute(
        Core::NamedAttribute("ATTR_NAME_ROAMING_SPARES_SUPPORTED", "ATTR_VALUE_ROAMING_SPARES_SUPPORTED_TRUE"));
    // The mode is set on the concrete array class, hence the cast. Together with the roaming spare
    // support set above it excludes RAID 0, until the controller's predictive rebuild is switched
    // on below.
    dynamic_cast<Schema::Array*>(ArrayOf(controller).get())->SetSpareRebuildMode(1);
    EXPECT_FALSE(has(ChoiceMarks(probe.GetCapability(volume), "ATTR_NAME_RAID"), "ATTR_VALUE_RAID_0"));
    controller->SetAttribute(
        Core::NamedAttribute("ATTR_NAME_PREDICTIVE_SPARE_REBUILD", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED"));
    EXPECT_TRUE(has(ChoiceMarks(probe.GetCapability(volume), "ATTR_NAME_RAID"), "ATTR_VALUE_RAID_0"));
    // A RAID 1E volume has no data-drive count; it is offered the others all the same.
    volume->SetAttribute(Core::NamedAttribute("ATTR_NAME_RAID", "ATTR_VALUE_RAID_1E"));
    // GetCapability works out the tree from the attributes as they are at the call, so the same
    // probe gives different choices after each change to the controller or the volume.
    const LayoutMarks from1E = ChoiceMarks(probe.GetCapability(volume), "ATTR_NAME_RAID");
    EXPECT_TRUE(has(from1E, "ATTR_VALUE_RAID_5"));
    EXPECT_FALSE(has(from1E, "ATTR_VALUE_RAID_1E"));

    // A mirror of two drives: RAID 1 and RAID 0, never RAID 1E.
    Discover(kLayoutMachine, "3");
    EXPECT_EQ(ChoiceMarks(probe.GetCapability(Volume("3", 0)), "ATTR_NAME_RAID"),
              (LayoutMarks{"ATTR_VALUE_RAID_0", "ATTR_VALUE_RAID_1 default current"}));
    // The tree and the filter are independent: the choices for this volume can be listed although
    // the migration itself is refused because the array has unaligned volumes.
    EXPECT_EQ(FilterAnswer(probe, Volume("3", 0)), "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES");
}

TEST_F(VolumeLayout, MigrationTakesOnlyOfferedChoicesAndIsSeenByAnotherProcess)
{
    const std::string state = SimTest::FreshStateDirectory();
    Discover(kLayoutMachine, "1", state);
    Core::DevicePtr volume = Volume("1", 0);
    // The rows leave out or spoil one argument at a time. A group count of 5 does not divide 12
    // drives, and a count given with RAID 5 is refused because that level has no groups. A missing
    // level or strip size is reported as invalid, not as missing.
    const struct {
        std::vector<std::pair<std::string, std::string>> arguments;
        const char* outcome;
    } refusals[] = {
        {{{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_1E"}, {"ATTR_NAME_STRIPE_SIZE", "256"}},
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_RAID"},
        {{{"ATTR_NAME_STRIPE_SIZE", "256"}}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_RAID"},
        {{{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_50"},
          {"ATTR_NAME_PARITY_GROUP_COUNT", "5"},
          {"ATTR_NAME_STRIPE_SIZE", "256"}},
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_PARITY_GROUP_COUNT"},
        {{{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_5"},
          {"ATTR_NAME_PARITY_GROUP_COUNT", "2"},
          {"ATTR_NAME_STRIPE_SIZE", "256"}},
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_PARITY_GROUP_COUNT"},
        {{{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_6"}, {"ATTR_NAME_STRIPE_SIZE", "3"}},
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_STRIPE_SIZE"},
        {{{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_6"}}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_STRIPE_SIZE"},
    };
    for (const auto& r : refusals) {
        EXPECT_EQ(Outcome(Perform(volume, WithArguments(new WriteMigrateLogicalDrive, r.arguments))), r.outcome);
        EXPECT_TRUE(ConfigurationCommands("wide").empty());
    }
    // The layout it has: nothing would run, and the reason says so.
    const Core::OperationReturn same =
        Perform(volume, WithArguments(new WriteMigrateLogicalDrive,
                                      {{"ATTR_NAME_RAID", volume->GetValueFor("ATTR_NAME_RAID")},
                                       {"ATTR_NAME_STRIPE_SIZE", volume->GetValueFor("ATTR_NAME_STRIPE_SIZE")}}));
    // Both arguments are valid choices here, so the status is a failure with a text and not an
    // invalid argument, and nothing is sent.
    EXPECT_EQ(same.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_EQ(same.GetValueFor("ATTR_NAME_OPERATION_FAILURE_REASON_TEXT"),
              "the logical drive already has this RAID level and strip size, so nothing would change");
    EXPECT_TRUE(ConfigurationCommands("wide").empty());

    // RAID 5 to RAID 6 with a stripe other than the current one.
    WriteMigrateLogicalDrive probe;
    // Strip sizes are offered separately for each level, so they are looked up below RAID 6, the
    // level the volume is about to get.
    const LayoutMarks stripes =
        MarksBelow(probe.GetCapability(volume), "ATTR_NAME_RAID", "ATTR_VALUE_RAID_6", "ATTR_NAME_STRIPE_SIZE");
    const std::string stripe = "256";
    ASSERT_TRUE(std::any_of(stripes.begin(), stripes.end(),
                            [&](const std::string& mark) { return mark.substr(0, mark.find(' ')) == stripe; }));
    // The new strip size must differ from the present one, as otherwise the value found in the
    // dump would not show that the migration changed it.
    ASSERT_NE(volume->GetValueFor("ATTR_NAME_STRIPE_SIZE"), stripe);
    EXPECT_EQ(
        Outcome(Perform(volume, WithArguments(new WriteMigrateLogicalDrive, {{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_6"},
                                                                             {"ATTR_NAME_STRIPE_SIZE", stripe}}))),
        "ok");
    EXPECT_EQ(ConfigurationCommands("wide"), (Commands_{"50:0", "54:0"}));
    const std::string dump = ControllerInDump(TreeDumpOf(kLayoutMachine, state), "1");
    EXPECT_EQ(DumpedDeviceAttribute(dump, "<ATTR_VALUE_TYPE_LOGICAL_DRIVE", "ATTR_NAME_RAID"), "ATTR_VALUE_RAID_6");
    EXPECT_EQ(DumpedDeviceAttribute(dump, "<ATTR_VALUE_TYPE_LOGICAL_DRIVE", "ATTR_NAME_STRIPE_SIZE"), stripe);
}

TEST_F(VolumeLayout, MoveOffersArraysOfTheSameWidthAndNewArraysByInterface)
{
    Discover(kLayoutMachine, "4");
    WriteMoveLogicalDrive probe;
    Core::DevicePtr volume = Volume("4", 0);
    EXPECT_EQ(FilterAnswer(probe, volume), "available");
    const Common::shared_ptr<Core::Capability> tree = probe.GetCapability(volume);
    EXPECT_EQ(ChoiceMarks(tree, "ATTR_NAME_MOVE_TYPE"),
              (LayoutMarks{"ATTR_VALUE_MOVE_TYPE_EXISTING_ARRAY default", "ATTR_VALUE_MOVE_TYPE_NEW_ARRAY"}));
    // The first child is the parameter for the kind of move. It is put under a root of its own, so
    // that MarksBelow searches in it and leaves the tree's other parameters aside.
    const Common::shared_ptr<Core::Capability> types = *tree->SubCapabilitiesBegin();
    const Common::shared_ptr<Core::Capability> root(new Core::Capability);
    root->AddSubCapability(types);
    const std::string other = Find(Controller("4"), "ATTR_VALUE_TYPE_ARRAY", "ATTR_NAME_ARRAY_NUMBER", "1")
                                  ->GetValueFor("ATTR_NAME_UNIQUE_ID");
    // The array that holds the volume is not among the targets: array 1 is the one choice and
    // therefore the default.
    EXPECT_EQ(MarksBelow(root, "ATTR_NAME_MOVE_TYPE", "ATTR_VALUE_MOVE_TYPE_EXISTING_ARRAY", "ATTR_NAME_UNIQUE_ID"),
              (LayoutMarks{other + " default"}));
    // Two SAS SSDs are too few for three data drives.
    EXPECT_EQ(MarksBelow(root, "ATTR_NAME_MOVE_TYPE", "ATTR_VALUE_MOVE_TYPE_NEW_ARRAY", "ATTR_NAME_INTERFACE"),
              (LayoutMarks{"ATTR_VALUE_INTERFACE_SAS default", "ATTR_VALUE_INTERFACE_SATA"}));

    Discover(kLayoutMachine, "5");
    // The same probe is asked about another controller. This one cannot move volumes, which the
    // filter tells before a target is ever chosen.
    EXPECT_EQ(FilterAnswer(probe, Volume("5", 0)), "ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED");
}

TEST_F(VolumeLayout, MoveRefusesWhatTheTreeDoesNotOfferAndGivesBackANewArraysDrives)
{
    Discover(kLayoutMachine, "4");
    Core::DevicePtr controller = Controller("4");
    Core::DevicePtr volume = Volume("4", 0);
    // Turns a drive's number into the unique ID that the arguments need, so the rows below can be
    // written with the numbers of the machine.
    auto id = [&](unsigned drive) { return Drive(controller, drive)->GetValueFor("ATTR_NAME_UNIQUE_ID"); };
    const std::string source =
        Find(controller, "ATTR_VALUE_TYPE_ARRAY", "ATTR_NAME_ARRAY_NUMBER", "0")->GetValueFor("ATTR_NAME_UNIQUE_ID");
    const char* kNew = "ATTR_VALUE_MOVE_TYPE_NEW_ARRAY";
    const char* kId = "ATTR_NAME_UNIQUE_ID";
    // In order: no kind of move, the volume's own array as target, an unknown kind, two drives
    // where three are needed, a third drive that does not match the others, a drive already used
    // by array 1, and an ID that belongs to no drive.
    const struct {
        std::vector<std::pair<std::string, std::string>> arguments;
        const char* outcome;
    } refusals[] = {
        {{{kId, source}}, "ATTR_VALUE_STATUS_ARGUMENT_MISSING ATTR_NAME_MOVE_TYPE"},
        {{{"ATTR_NAME_MOVE_TYPE", "ATTR_VALUE_MOVE_TYPE_EXISTING_ARRAY"}, {kId, source}},
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_UNIQUE_ID"},
        {{{"ATTR_NAME_MOVE_TYPE", "ATTR_VALUE_MOVE_TYPE_ELSEWHERE"}, {kId, source}},
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_MOVE_TYPE"},
        {{{"ATTR_NAME_MOVE_TYPE", kNew}, {kId, id(6)}, {kId, id(7)}},
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_UNIQUE_ID"},
        {{{"ATTR_NAME_MOVE_TYPE", kNew}, {kId, id(6)}, {kId, id(7)}, {kId, id(11)}},
         "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE"},
        {{{"ATTR_NAME_MOVE_TYPE", kNew}, {kId, id(6)}, {kId, id(7)}, {kId, id(3)}},
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_UNIQUE_ID"},
        {{{"ATTR_NAME_MOVE_TYPE", kNew}, {kId, id(9)}, {kId, id(10)}, {kId, "nothing"}},
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_UNIQUE_ID"},
    };
    for (const auto& r : refusals) {
        EXPECT_EQ(Outcome(Perform(volume, WithArguments(new WriteMoveLogicalDrive, r.arguments))), r.outcome);
        EXPECT_TRUE(ConfigurationCommands("move").empty());
        // Checked after each refusal, because a move to a new array has to create that array. A
        // refusal must come early enough to leave no third array in the tree.
        EXPECT_EQ(FindArrays(controller).Size(), 2u);
    }

    // The controller refuses the volume on the new drives: the array goes
    // again and its drives are unassigned once more.
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0x54, "move"), Sim::Fault::CheckCondition(5, 0x26, 0));
    // The arguments are valid this time, so the new array exists when the controller refuses the
    // first 0x54. The operation must then undo its own changes to the tree and give drives 6, 7
    // and 8 back.
    const Core::OperationReturn failed =
        Perform(volume, WithArguments(new WriteMoveLogicalDrive,
                                      {{"ATTR_NAME_MOVE_TYPE", kNew}, {kId, id(6)}, {kId, id(7)}, {kId, id(8)}}));
    EXPECT_EQ(failed.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
    for (unsigned drive : {6u, 7u, 8u})
        EXPECT_EQ(Drive(controller, drive)->GetValueFor("ATTR_NAME_DRIVE_TYPE"), "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED");
    // An array to be removed may still be in the tree, marked as pending deletion, so counting the
    // arrays alone would not do. Just those without the mark count, and they must be the two from
    // before.
    std::size_t live = 0;
    for (const Core::DevicePtr& array : FindArrays(controller))
        live += dynamic_cast<Schema::Array*>(array.get())->IsPendingDelete() ? 0 : 1;
    EXPECT_EQ(live, 2u);
}

TEST_F(VolumeLayout, MovedVolumesAreFoundOnTheirNewArraysByAnotherProcess)
{
    const std::string state = SimTest::FreshStateDirectory();
    Discover(kLayoutMachine, "4", state);
    Core::DevicePtr controller = Controller("4");
    const std::string target =
        Find(controller, "ATTR_VALUE_TYPE_ARRAY", "ATTR_NAME_ARRAY_NUMBER", "1")->GetValueFor("ATTR_NAME_UNIQUE_ID");
    // Onto the other array: the source then closes the gap the volume left.
    EXPECT_EQ(
        Outcome(Perform(Volume("4", 0), WithArguments(new WriteMoveLogicalDrive,
                                                      {{"ATTR_NAME_MOVE_TYPE", "ATTR_VALUE_MOVE_TYPE_EXISTING_ARRAY"},
                                                       {"ATTR_NAME_UNIQUE_ID", target}}))),
        "ok");
    // Volume 0 is moved by the first pair of commands. The second pair moves volume 1, which lay
    // behind it on the source array, down to offset 0.
    EXPECT_EQ(ConfigurationCommands("move"), (Commands_{"50:0", "54:0", "50:1", "54:1"}));
    EXPECT_EQ(SimLogicalDrive(kMove, 0).dataDrives, (std::vector<std::uint16_t>{3, 4, 5}));
    EXPECT_EQ(SimLogicalDrive(kMove, 1).dataOffset, 0u);

    // The only volume of an array onto a new SAS array: the source is left to go.
    sim_->clock().Advance(3600 * 1000);
    // An hour of simulated time lies between the two moves, so the first has finished before the
    // second is planned. The tree is then read again, and the volume, its array and the drive IDs
    // are taken from the new one.
    controller = Reread("4");
    Core::DevicePtr only = Volume("4", 1);
    // This plain pointer stays valid because the tree held by controller keeps the array alive. It
    // is needed after the move, when the array can no longer be found through the volume.
    auto* source = dynamic_cast<Schema::Array*>(FindArrayOfVolume(only).get());
    ASSERT_NE(source, nullptr);
    auto id = [&](unsigned drive) { return Drive(controller, drive)->GetValueFor("ATTR_NAME_UNIQUE_ID"); };
    const Core::OperationReturn moved = Perform(
        only, WithArguments(new WriteMoveLogicalDrive, {{"ATTR_NAME_MOVE_TYPE", "ATTR_VALUE_MOVE_TYPE_NEW_ARRAY"},
                                                        {"ATTR_NAME_UNIQUE_ID", id(6)},
                                                        {"ATTR_NAME_UNIQUE_ID", id(7)},
                                                        {"ATTR_NAME_UNIQUE_ID", id(8)}}));
    // For a move to a new array the outcome names that array: arrays 0 and 1 exist, so the new one
    // gets number 2.
    EXPECT_EQ(Outcome(moved), "array 2");
    // One pair of commands is enough: the source array held no other volume, so there is no gap to
    // close. It is marked for deletion instead.
    EXPECT_EQ(ConfigurationCommands("move"), (Commands_{"50:1", "54:1"}));
    EXPECT_TRUE(source->IsPendingDelete());
    EXPECT_EQ(SimLogicalDrive(kMove, 1).dataDrives, (std::vector<std::uint16_t>{6, 7, 8}));

    const std::string dump = ControllerInDump(TreeDumpOf(kLayoutMachine, state), "4");
    // The other process must find the drives as data drives of an array. Each is located in the
    // dump by its unique ID, since the text holds many drives with the same kind of attributes.
    for (unsigned drive : {6u, 7u, 8u})
        EXPECT_EQ(
            DumpedDeviceAttribute(dump, "<Attribute ATTR_NAME_UNIQUE_ID=\"" + id(drive) + "\"", "ATTR_NAME_DRIVE_TYPE"),
            "ATTR_VALUE_DRIVE_TYPE_DATA")
            << drive;
}

TEST_F(VolumeLayout, GapsAreGatheredAndUnalignedVolumesAligned)
{
    const std::string state = SimTest::FreshStateDirectory();
    Discover(kLayoutMachine, "2", state);
    Core::DevicePtr array = ArrayOf(Controller("2"));
    WriteRemoveArrayGaps gaps;
    WriteAlignLogicalDrives align;
    EXPECT_EQ(FilterAnswer(gaps, array), "available");
    EXPECT_EQ(FilterAnswer(align, array), "ATTR_VALUE_UNAVAILABLE_REASON_NO_UNALIGNED_LOGICAL_DRIVES");
    EXPECT_EQ(Outcome(Perform(array, Core::DeviceOperationPtr(new WriteRemoveArrayGaps))), "ok");
    EXPECT_EQ(ConfigurationCommands("gap"), (Commands_{"50:1", "54:1"}));
    // Volume 0 starts at offset 0 on each drive, so its size per drive is also the first block
    // behind it. With the gap closed, volume 1 has to begin exactly there.
    const std::uint64_t end = SimLogicalDrive(1, 0).blocksPerDrive;
    EXPECT_EQ(SimLogicalDrive(1, 1).dataOffset, end);
    EXPECT_EQ(DumpedDeviceAttribute(ControllerInDump(TreeDumpOf(kLayoutMachine, state), "2"),
                                    "<Attribute ATTR_NAME_DRIVE_NUMBER=\"1\"", "ATTR_NAME_DATA_OFFSET"),
              std::to_string(end));

    // Slot "3" is the opposite case: no gaps but an unaligned volume, so the two filters swap
    // their answers. No state directory is passed, as this half compares with no other process.
    Discover(kLayoutMachine, "3");
    array = ArrayOf(Controller("3"));
    EXPECT_EQ(FilterAnswer(gaps, array), "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_NO_GAPS");
    EXPECT_EQ(FilterAnswer(align, array), "available");
    EXPECT_EQ(Outcome(Perform(array, Core::DeviceOperationPtr(new WriteAlignLogicalDrives))), "ok");
    // Every volume takes the array's alignment; only the second one moves.
    EXPECT_EQ(ConfigurationCommands("unaligned"), (Commands_{"50:0", "54:0", "50:1", "54:1"}));
    // Aligned means here that the offset on each drive is a multiple of 8 blocks: 4,096 is, 4,097
    // is not.
    EXPECT_EQ(SimLogicalDrive(2, 1).dataOffset % 8, 0u);
    // The array's attribute is worked out when the controller is read, so the tree has to be built
    // again before it can show that no unaligned volume is left.
    array = ArrayOf(Reread("3"));
    EXPECT_EQ(array->GetValueFor("ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES"),
              "ATTR_VALUE_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES_FALSE");
}

TEST_F(VolumeLayout, TidyFiltersRefuseEmptyFullAndUnhealthyArrays)
{
    // The rows also show which check decides. An array whose volumes are not contiguous may have
    // its gaps removed but not be aligned, and on slot "2" the missing unaligned volume is
    // reported by the align filter even though the array has failed.
    const struct {
        const char* slot;
        const char* name; // attribute set on the array, or null
        const char* value;
        const char* gaps;
        const char* align;
    } cases[] = {
        {"3", "ATTR_NAME_FREE_BLOCKS", "0", "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_NO_GAPS",
         "ATTR_VALUE_UNAVAILABLE_REASON_NO_ENOUGH_SPACE_FOR_ALIGNMENT"},
        {"3", "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_LOGICAL_DRIVES_NOT_CONTIGUOUS", "available",
         "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK"},
        {"2", "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED", "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK",
         "ATTR_VALUE_UNAVAILABLE_REASON_NO_UNALIGNED_LOGICAL_DRIVES"},
    };
    WriteRemoveArrayGaps gaps;
    WriteAlignLogicalDrives align;
    for (const auto& c : cases) {
        // A fresh tree for each row: the attribute set below is never put back, and the first two
        // rows use the same slot.
        Discover(kLayoutMachine, c.slot);
        Core::DevicePtr array = ArrayOf(Controller(c.slot));
        array->SetAttribute(Core::NamedAttribute(c.name, c.value));
        EXPECT_EQ(FilterAnswer(gaps, array), c.gaps) << c.value;
        EXPECT_EQ(FilterAnswer(align, array), c.align) << c.value;
    }
    // An array without volumes.
    Discover(kLayoutMachine, "3");
    // The map of volumes belongs to the concrete array class, hence the cast. Clearing it makes
    // the array look empty in the tree, while the controller still has its volumes.
    auto* array = dynamic_cast<Schema::Array*>(ArrayOf(Controller("3")).get());
    array->GetLogicalDriveMap().Clear();
    EXPECT_EQ(FilterAnswer(gaps, array->GetSharedThis()), "ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN");
}

} // namespace
} // namespace Operations::Test
