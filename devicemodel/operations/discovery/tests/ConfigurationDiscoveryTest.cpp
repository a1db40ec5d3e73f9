// Arrays, logical drives, groups and physical drives found on the simulated
// machines, and the associations that link them.
#include "devicemodel/operations/discovery/tests/ConfigurationTreeFixture.h"

#include "devicemodel/schema/DriveCage.h"
#include "platform/sim/FaultInjector.h"

namespace DiscoveryTest {

namespace {

using Names = std::vector<std::string>;

// Mirror and parity groups are tried one after the other because each class is asked for its own
// drive numbers. The order the group reports is kept, so {0, 3} and {3, 0} compare as different. A
// device that is neither kind gives an empty list.
std::vector<unsigned short> DrivesOf(const Core::DevicePtr& group)
{
    std::vector<unsigned short> drives;
    if (auto* mirror = dynamic_cast<Schema::MirrorGroup*>(group.get())) {
        for (unsigned short drive : mirror->GetDriveNumbers())
            drives.push_back(drive);
    } else if (auto* parity = dynamic_cast<Schema::ParityGroup*>(group.get())) {
        for (unsigned short drive : parity->GetDriveNumbers())
            drives.push_back(drive);
    }
    return drives;
}

using Groups = std::vector<std::vector<unsigned short>>;

// Gives one inner list per child of the wanted type, in child order, so index 0 is the first such
// group. A logical drive without such groups gives an empty outer list. The handle is dereferenced
// at once and must not be null.
Groups GroupsOf(const Core::DevicePtr& logicalDrive, const char* type)
{
    Groups groups;
    for (auto it = logicalDrive->ChildrenBegin(); it != logicalDrive->ChildrenEnd(); ++it) {
        if ((*it)->HasAttributeWithValue("ATTR_NAME_TYPE", type))
            groups.push_back(DrivesOf(*it));
    }
    return groups;
}

constexpr const char* kMirror = "ATTR_VALUE_TYPE_MIRROR_GROUP";
constexpr const char* kParity = "ATTR_VALUE_TYPE_PARITY_GROUP";

class DefaultMachineConfiguration : public ConfigurationTree {
protected:
    void SetUp() override
    {
        ConfigurationTree::SetUp();
        StandInState::Get().raidLevels = {{0, "ATTR_VALUE_RAID_5"},  {1, "ATTR_VALUE_RAID_6"},
                                          {2, "ATTR_VALUE_RAID_10"}, {3, "ATTR_VALUE_RAID_10"},
                                          {4, "ATTR_VALUE_RAID_0"},  {5, "ATTR_VALUE_RAID_1"}};
        UseMachine(Sim::DefaultMachinePath());
        BuildTree();
    }
};

// Checks how six logical drives fall into three arrays by the drives they share, and that the
// arrays carry the right drive maps and identity.
TEST_F(DefaultMachineConfiguration, ArraysAreRebuiltFromTheLogicalDrives)
{
    Core::DevicePtr controller = Controller("1");
    ASSERT_TRUE(controller);
    const std::vector<Core::DevicePtr> arrays = Children(controller, "ATTR_VALUE_TYPE_ARRAY");
    // This has to be an ASSERT, since the lines below index arrays[0] to arrays[2] and would read
    // past the end of a shorter list.
    ASSERT_EQ(ShortNames(arrays), (Names{"A0", "A1", "A2"}));
    EXPECT_EQ(ShortNames(Children(arrays[0])), (Names{"LD0", "LD1", "LD2"}));
    EXPECT_EQ(ShortNames(Children(arrays[1])), (Names{"LD3", "LD4"}));
    EXPECT_EQ(ShortNames(Children(arrays[2])), (Names{"LD5"}));

    // The cast to a reference throws when the device is no Array, so a wrong class fails the test
    // here instead of giving a null pointer.
    auto& first = dynamic_cast<Schema::Array&>(*arrays[0]);
    // Both maps are compared bit by bit, so a surplus drive is noticed as well as a lacking one.
    // Drives 0 to 5 must be data, 6 must be spare, and 7 to 15 must be in neither map: drive 6
    // expects false from the first line and true from the second.
    for (unsigned drive = 0; drive < 16; ++drive) {
        EXPECT_EQ(first.GetDataDriveMap().IsSet(drive), drive < 6) << drive;
        EXPECT_EQ(first.GetSpareDriveMap().IsSet(drive), drive == 6) << drive;
    }
    EXPECT_EQ(first.GetValueFor("ATTR_NAME_SPARE_REBUILD_MODE"), "ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED");
    // The array's identity extends that of its controller, so arrays with the same number on two
    // controllers stay distinct.
    EXPECT_EQ(first.GetUniqueId(), controller->GetUniqueId() + ",A:0");
    // Every drive of the machine sits in a box: the drive cages take them.
    EXPECT_TRUE(Children(controller, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE").empty());
    EXPECT_TRUE(Children(Controller("2"), "ATTR_VALUE_TYPE_ARRAY").empty());
}

// The RAID level published for a logical drive decides which groups it gets: both kinds for RAID
// 10, mirror groups alone for RAID 1, none for RAID 5 and 6.
TEST_F(DefaultMachineConfiguration, MirroredLogicalDrivesGetTheirGroups)
{
    const std::vector<Core::DevicePtr> arrays = Children(Controller("1"), "ATTR_VALUE_TYPE_ARRAY");
    ASSERT_EQ(arrays.size(), 3u);
    // A null type matches children of any type, so the drive number alone selects the logical
    // drive here.
    const Core::DevicePtr raid10 = Child(arrays[0], nullptr, "ATTR_NAME_DRIVE_NUMBER", "2");
    ASSERT_TRUE(raid10);
    // Six drives make two mirror groups of three. Each parity group then joins the drives at the
    // same position of both halves: position 0 gives {0, 3}, position 1 gives {1, 4} and position
    // 2 gives {2, 5}.
    EXPECT_EQ(GroupsOf(raid10, kMirror), (Groups{{0, 1, 2}, {3, 4, 5}}));
    EXPECT_EQ(GroupsOf(raid10, kParity), (Groups{{0, 3}, {1, 4}, {2, 5}}));
    // Mirror groups are expected ahead of parity groups in the child list, each kind numbered from
    // 0.
    EXPECT_EQ(ShortNames(Children(raid10)), (Names{"MG0", "MG1", "PG0", "PG1", "PG2"}));

    const Core::DevicePtr logs = Child(arrays[1], nullptr, "ATTR_NAME_DRIVE_NUMBER", "3");
    // The same split with four drives: halves {8, 9} and {10, 11}, so the pairs are {8, 10} and
    // {9, 11}.
    EXPECT_EQ(GroupsOf(logs, kMirror), (Groups{{8, 9}, {10, 11}}));
    EXPECT_EQ(GroupsOf(logs, kParity), (Groups{{8, 10}, {9, 11}}));

    const Core::DevicePtr raid1 = Child(arrays[2], nullptr, "ATTR_NAME_DRIVE_NUMBER", "5");
    // With two drives each half is a single drive, and a RAID 1 gets no parity groups on top.
    EXPECT_EQ(GroupsOf(raid1, kMirror), (Groups{{12}, {13}}));
    EXPECT_TRUE(GroupsOf(raid1, kParity).empty());
    for (const char* number : {"0", "1"})
        EXPECT_TRUE(Children(Child(arrays[0], nullptr, "ATTR_NAME_DRIVE_NUMBER", number)).empty()) << number;
}

// The fixture registers no discovery of drive cages, so the test attaches one by hand and runs the
// physical-drive discovery on it directly instead of through a pass over the tree.
TEST_F(DefaultMachineConfiguration, ADriveCageTakesTheDrivesInItsBays)
{
    Core::DevicePtr controller = Controller("1");
    auto& transport = dynamic_cast<Schema::ArrayController&>(*controller);
    PhysicalDriveMap bays(transport);
    // The bays cover each case at once: 0, 1 and 5 are data drives of the first array, 6 is its
    // spare, 7 belongs to no array, and 14 holds a device that must be left out.
    for (unsigned drive : {0, 1, 5, 6, 7, 14})
        bays.SetDrive(drive);
    Core::DevicePtr cage(new Schema::DriveCage(1, 0, "1I", bays));
    // The cage has to hang under the controller before the discovery runs on it, because the
    // drives found below it take their identity from that controller.
    controller->AddChild(cage);

    EXPECT_TRUE(cage->PerformOperation(Core::DeviceOperationPtr(new Operations::DiscoverPhysicalDrive)).IsSuccess());
    // The tape in bay 14 is no disk.
    EXPECT_EQ(ShortNames(Children(cage)), (Names{"PD0", "PD1", "PD5", "PD6", "PD7"}));
    const Core::DevicePtr spare = Child(cage, nullptr, "ATTR_NAME_DEVICE_NUMBER", "6");
    // A spare that has not stepped in carries the attribute with the value FALSE. A data drive,
    // checked below with drive 0, must not carry the attribute at all.
    EXPECT_EQ(spare->GetValueFor("ATTR_NAME_DRIVE_TYPE"), "ATTR_VALUE_DRIVE_TYPE_SPARE");
    EXPECT_EQ(spare->GetValueFor("ATTR_NAME_IS_ACTIVE_SPARE"), "ATTR_VALUE_IS_ACTIVE_SPARE_FALSE");
    EXPECT_EQ(Child(cage, nullptr, "ATTR_NAME_DEVICE_NUMBER", "7")->GetValueFor("ATTR_NAME_DRIVE_TYPE"),
              "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED");
    EXPECT_FALSE(Child(cage, nullptr, "ATTR_NAME_DEVICE_NUMBER", "0")->HasAttribute("ATTR_NAME_IS_ACTIVE_SPARE"));
    // The identity is built on the controller and leaves the cage out, although the cage is the
    // direct parent.
    EXPECT_EQ(spare->GetUniqueId(), controller->GetUniqueId() + ",PD:6");
}

// Handles taken before a pass must still denote the devices in the tree afterwards, so discovery
// has to reuse a matching object instead of replacing it.
TEST_F(DefaultMachineConfiguration, AReenumerationKeepsTheObjects)
{
    Core::DevicePtr controller = Controller("1");
    const std::vector<Core::DevicePtr> before = Children(controller, "ATTR_VALUE_TYPE_ARRAY");
    // This walks from the first array to its third child, LD2, and on to that drive's first child,
    // MG0. It covers the deepest level of the tree.
    const Core::DevicePtr group = Children(Children(before[0])[2])[0];
    Reenumerate();
    const std::vector<Core::DevicePtr> after = Children(controller, "ATTR_VALUE_TYPE_ARRAY");
    ASSERT_EQ(after.size(), before.size());
    // The old handles are still held here, so an equal address means the same object and not
    // memory that was used again.
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i].get(), before[i].get());
    EXPECT_EQ(Children(Children(after[0])[2])[0].get(), group.get());
}

// The box-less controller of the large machine: drive numbers above 127 and
// logical drives above 31, so every map is read in its extended form.
class LargeMachineConfiguration : public ConfigurationTree {
protected:
    // Unlike the default fixture this one stops before BuildTree. Each test builds the tree itself
    // and can thus set controller attributes that the first pass already has to see.
    void SetUp() override
    {
        ConfigurationTree::SetUp();
        StandInState::Get().raidLevels = {{33, "ATTR_VALUE_RAID_50"}, {34, "ATTR_VALUE_RAID_1KTW"},
                                          {40, "ATTR_VALUE_RAID_5"},  {41, "ATTR_VALUE_RAID_5"}};
        UseMachine(LargeMachinePath());
    }

    // Looks the drive up anew on each call, so it reflects the latest pass. Gives null when
    // controller 8 has no direct child with that number.
    Core::DevicePtr Drive(unsigned number)
    {
        return Child(Controller("8"), "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "ATTR_NAME_DEVICE_NUMBER",
                     std::to_string(number));
    }

    // The number is the one discovery assigned, which depends on the arrays found in the pass.
    // Inside this class and its tests the plain name Array means this method, so the device class
    // has to be written Schema::Array.
    Core::DevicePtr Array(unsigned number)
    {
        return Child(Controller("8"), "ATTR_VALUE_TYPE_ARRAY", "ATTR_NAME_ARRAY_NUMBER", std::to_string(number));
    }
};

TEST_F(LargeMachineConfiguration, DrivesGetTheirRoles)
{
    BuildTree();
    // Each row gives the role and the two optional attributes of one drive. 143 is a spare in use,
    // 153 is a data drive held for a time, and 170 belongs to no array.
    const struct {
        unsigned drive;
        const char* type;
        const char* transient;   // "-" for none
        const char* activeSpare; // "-" for none
    } cases[] = {
        {130, "ATTR_VALUE_DRIVE_TYPE_DATA", "-", "-"},
        {141, "ATTR_VALUE_DRIVE_TYPE_DATA", "-", "-"},
        {143, "ATTR_VALUE_DRIVE_TYPE_SPARE", "-", "ATTR_VALUE_IS_ACTIVE_SPARE_TRUE"},
        {152, "ATTR_VALUE_DRIVE_TYPE_DATA", "-", "-"},
        {153, "ATTR_VALUE_DRIVE_TYPE_DATA", "ATTR_VALUE_TRANSIENT_DATA_DRIVE_TRUE", "-"},
        // The logical drive in parity initialisation still holds its drives.
        {160, "ATTR_VALUE_DRIVE_TYPE_DATA", "-", "-"},
        {170, "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED", "-", "-"},
    };
    for (const auto& c : cases) {
        const Core::DevicePtr drive = Drive(c.drive);
        ASSERT_TRUE(drive) << c.drive;
        // A missing attribute is turned into "-", so a row can demand that it is absent. Comparing
        // values alone could not express that.
        auto value = [&](const char* name) { return drive->HasAttribute(name) ? drive->GetValueFor(name) : "-"; };
        EXPECT_EQ(value("ATTR_NAME_DRIVE_TYPE"), c.type) << c.drive;
        EXPECT_EQ(value("ATTR_NAME_TRANSIENT_DATA_DRIVE"), c.transient) << c.drive;
        EXPECT_EQ(value("ATTR_NAME_IS_ACTIVE_SPARE"), c.activeSpare) << c.drive;
    }
    // The total catches drives that are found in excess and are not named in the table.
    EXPECT_EQ(Children(Controller("8"), "ATTR_VALUE_TYPE_PHYSICAL_DRIVE").size(), 19u);
}

// The same logical drive is left out or taken in depending on one attribute of the controller.
// Without it LD41 gets no array, and its drive 160 has the data role but no link to an array.
TEST_F(LargeMachineConfiguration, ArraysLeaveOutTheLogicalDriveInParityInitialisation)
{
    BuildTree();
    Core::DevicePtr controller = Controller("8");
    EXPECT_EQ(ShortNames(Children(controller, "ATTR_VALUE_TYPE_ARRAY")), (Names{"A0", "A1", "A2"}));
    EXPECT_EQ(ShortNames(Children(Array(0))), (Names{"LD33"}));
    EXPECT_EQ(ShortNames(Children(Array(2))), (Names{"LD40"}));
    EXPECT_TRUE(Linked(Drive(160), "ASSOCIATION_DATA_DRIVE").empty());

    // With the support the controller reports, it is an array of its own.
    StandInState::Get().controllers["8"]["ATTR_NAME_RAPID_PARITY_INITIALIZATION_SUPPORTED"] =
        "ATTR_VALUE_RAPID_PARITY_INITIALIZATION_SUPPORTED_TRUE";
    Reenumerate();
    EXPECT_EQ(ShortNames(Children(Array(3))), (Names{"LD41"}));
}

// Array links are checked from both ends, since each side holds an association of its own and one
// could be filled without the other.
TEST_F(LargeMachineConfiguration, ArraysAndDrivesAreLinkedBothWays)
{
    BuildTree();
    EXPECT_EQ(Linked(Array(0), "ASSOCIATION_DATA_DRIVE"), (Names{"PD130", "PD131", "PD132", "PD133", "PD134", "PD135"}));
    EXPECT_EQ(Linked(Drive(130), "ASSOCIATION_DATA_DRIVE"), (Names{"A0"}));
    EXPECT_EQ(Linked(Array(1), "ASSOCIATION_SPARE_DRIVE"), (Names{"PD143"}));
    EXPECT_EQ(Linked(Drive(143), "ASSOCIATION_SPARE_DRIVE"), (Names{"A1"}));
    EXPECT_TRUE(Linked(Array(0), "ASSOCIATION_SPARE_DRIVE").empty());
    // Linked gives an empty list both for a missing association and for one without devices. This
    // line settles that the association itself must be missing.
    EXPECT_FALSE(Array(0)->HasAssociation("ASSOCIATION_SPARE_DRIVE"));
    EXPECT_EQ(Linked(Array(2), "ASSOCIATION_DATA_DRIVE"), (Names{"PD150", "PD151", "PD152"}));
    // The transient drive has its own association. It must not also show up among the data drives,
    // which is why the list above ends at PD152.
    EXPECT_EQ(Linked(Array(2), "ASSOCIATION_TRANSIENT_DATA_DRIVE"), (Names{"PD153"}));
    EXPECT_EQ(Linked(Drive(153), "ASSOCIATION_TRANSIENT_DATA_DRIVE"), (Names{"A2"}));
    // Unassigned drives are linked one way, from the controller to the drive. The check on drive
    // 170 below confirms that it holds no link back.
    EXPECT_EQ(Linked(Controller("8"), "ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE"), (Names{"PD170", "PD171"}));
    EXPECT_FALSE(Drive(170)->HasAssociation("ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE"));

    // A second pass rebuilds the links without listing anything twice.
    Reenumerate();
    EXPECT_EQ(Linked(Drive(130), "ASSOCIATION_DATA_DRIVE"), (Names{"A0"}));
    EXPECT_EQ(Linked(Array(1), "ASSOCIATION_SPARE_DRIVE"), (Names{"PD143"}));
}

// Reenumerates a single array instead of the root, so the discovery on the controller above it
// does not run first. The logical drive must still come out as the same object with the same
// address.
TEST_F(LargeMachineConfiguration, AnArrayReenumeratedOnItsOwnAsksForTheAddressesAgain)
{
    BuildTree();
    const Core::DevicePtr logicalDrive = Children(Array(0))[0];
    const std::string address = dynamic_cast<Schema::LogicalDrive&>(*logicalDrive).GetScsiAddress();
    EXPECT_FALSE(address.empty());

    // Clearing the cached answers forces the addresses to be asked for again. With the cache in
    // place the pass could succeed on answers left by BuildTree.
    Interface::SysMod::ResetCommandCacheForTests();
    Core::Device::ReenumeratePredicate everything;
    Array(0)->Reenumerate(everything);
    ASSERT_EQ(ShortNames(Children(Array(0))), (Names{"LD33"}));
    EXPECT_EQ(Children(Array(0))[0].get(), logicalDrive.get());
    EXPECT_EQ(dynamic_cast<Schema::LogicalDrive&>(*logicalDrive).GetScsiAddress(), address);
}

TEST_F(LargeMachineConfiguration, GroupsFollowTheMirrorPairAnswer)
{
    BuildTree();
    const Core::DevicePtr raid50 = Children(Array(0))[0];
    // Six drives in a RAID 50 give two parity groups of three neighbouring drives, and no mirror
    // groups.
    EXPECT_EQ(GroupsOf(raid50, kParity), (Groups{{130, 131, 132}, {133, 134, 135}}));
    EXPECT_TRUE(GroupsOf(raid50, kMirror).empty());
    // There are no mirror groups here, so the first child is the first parity group.
    const Core::DevicePtr firstGroup = Children(raid50)[0];
    EXPECT_EQ(Linked(firstGroup, "ASSOCIATION_DATA_DRIVE"), (Names{"PD130", "PD131", "PD132"}));
    // Groups are linked one way: the drive lists its array only.
    EXPECT_EQ(Linked(Drive(131), "ASSOCIATION_DATA_DRIVE"), (Names{"A0"}));

    // One mirror set: its lowest drive in group 2, its highest in group 0.
    const Core::DevicePtr tripleMirror = Children(Array(1))[0];
    EXPECT_EQ(GroupsOf(tripleMirror, kMirror), (Groups{{142}, {141}, {140}}));
    // Child 0 is group 0, which holds the highest drive of the set, 142.
    EXPECT_EQ(Linked(Children(tripleMirror)[0], "ASSOCIATION_DATA_DRIVE"), (Names{"PD142"}));
}

// Spare 143 stands in for drive 141. Both ends use the same association name, so each drive lists
// the other.
TEST_F(LargeMachineConfiguration, ActiveSpareIsLinkedWithTheDriveItReplaced)
{
    BuildTree();
    EXPECT_EQ(Linked(Drive(143), "ASSOCIATION_ACTIVE_SPARE"), (Names{"PD141"}));
    EXPECT_EQ(Linked(Drive(141), "ASSOCIATION_ACTIVE_SPARE"), (Names{"PD143"}));
    // Drive 140 is in the same mirror set but was not replaced, so being in an array with an
    // active spare is not enough for a link.
    EXPECT_FALSE(Drive(140)->HasAssociation("ASSOCIATION_ACTIVE_SPARE"));

    // Without logical drives on the controller the link is not looked for.
    StandInState::Get().controllers["8"]["ATTR_NAME_LOGICAL_DRIVE_COUNT"] = "0";
    Reenumerate();
    EXPECT_FALSE(Drive(143)->HasAssociation("ASSOCIATION_ACTIVE_SPARE"));
    // The operation that did not run leaves a status on the drive, and its reason tells a skipped
    // search from one that found nothing.
    Core::OperationStatusPtr status = Drive(143)->GetOperationStatus("OPERATION_ASSOCIATION_PHYSICAL_DRIVE_PHYSICAL_DRIVE");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED");
}

// Controller 5 has two drives in no array. The type they get depends on the current mode, then on
// the pending one, for example RAID now with HBA pending gives HBA_MODE_PENDING.
TEST_F(LargeMachineConfiguration, UnassignedDrivesFollowTheControllerMode)
{
    const struct {
        AttributeTexts attributes;
        const char* type;
    } cases[] = {
        {{{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"}}, "ATTR_VALUE_DRIVE_TYPE_HBA_MODE"},
        {{{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_RAID"},
          {"ATTR_NAME_PENDING_CONTROLLER_MODE", "ATTR_VALUE_PENDING_CONTROLLER_MODE_HBA"}},
         "ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING"},
        // Without the mode attributes the HBA-mode switch answers both tests.
        {{{"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE"}}, "ATTR_VALUE_DRIVE_TYPE_HBA_MODE"},
        {{{"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_FALSE"}}, "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        StandInState::Get().controllers["5"] = c.attributes;
        BuildTree();
        const std::vector<Core::DevicePtr> drives = Children(Controller("5"), "ATTR_VALUE_TYPE_PHYSICAL_DRIVE");
        ASSERT_EQ(drives.size(), 2u);
        for (const Core::DevicePtr& drive : drives)
            EXPECT_EQ(drive->GetValueFor("ATTR_NAME_DRIVE_TYPE"), c.type);
    }
}

// HBA mode stops array discovery but not physical-drive discovery: the first leaves a status with
// the reason, the second still finds both drives.
TEST_F(LargeMachineConfiguration, NoArraysAreLookedForInHbaMode)
{
    StandInState::Get().controllers["4"] = {{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"}};
    BuildTree();
    Core::OperationStatusPtr status = Controller("4")->GetOperationStatus("OPERATION_DISCOVER_ARRAYS");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE");
    EXPECT_EQ(Children(Controller("4"), "ATTR_VALUE_TYPE_PHYSICAL_DRIVE").size(), 2u);
}

// An array without logical drives cannot be rebuilt from them, so it survives a pass because it is
// already in the tree. Setting its pending delete is what lets the next pass drop it.
TEST_F(LargeMachineConfiguration, ArrayWithoutLogicalDrivesIsKeptUntilDeleted)
{
    BuildTree();
    Core::DevicePtr controller = Controller("8");
    auto& transport = dynamic_cast<Schema::ArrayController&>(*controller);
    // The maps are made for a particular controller, so they are given the same one the array is
    // added to.
    PhysicalDriveMap data(transport);
    data.SetDrive(170);
    data.SetDrive(171);
    PhysicalDriveMap none(transport);
    // The array is created with the number 9, yet after the pass it is found as A3: it is numbered
    // on from the three arrays that have logical drives.
    Core::DevicePtr seeded(new Schema::Array(9, LogicalDriveMap(transport), data, none, none, none, none,
                                             Schema::LogicalDriveAddressList(), 0, 0));
    controller->AddChild(seeded);

    Reenumerate();
    EXPECT_EQ(ShortNames(Children(controller, "ATTR_VALUE_TYPE_ARRAY")), (Names{"A0", "A1", "A2", "A3"}));
    EXPECT_EQ(Array(3).get(), seeded.get());
    EXPECT_EQ(Linked(Array(3), "ASSOCIATION_DATA_DRIVE"), (Names{"PD170", "PD171"}));
    // Drives 170 and 171 are unassigned on this machine otherwise. Belonging to the kept array
    // turns them into data drives.
    EXPECT_EQ(Drive(170)->GetValueFor("ATTR_NAME_DRIVE_TYPE"), "ATTR_VALUE_DRIVE_TYPE_DATA");
    EXPECT_EQ(dynamic_cast<Schema::PhysicalDrive&>(*Drive(170)).GetDriveTypeCode(), 5);
    // No unassigned drive is left, so the association from the earlier pass must be gone and not
    // merely empty.
    EXPECT_FALSE(controller->HasAssociation("ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE"));

    dynamic_cast<Schema::Array&>(*seeded).SetPendingDelete(true);
    // With the array gone its drives fall back to unassigned in the same pass.
    Reenumerate();
    EXPECT_EQ(ShortNames(Children(controller, "ATTR_VALUE_TYPE_ARRAY")), (Names{"A0", "A1", "A2"}));
    EXPECT_EQ(Drive(170)->GetValueFor("ATTR_NAME_DRIVE_TYPE"), "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED");
}

// One unanswered request must not produce a partial picture. Both the arrays and the drives of the
// controller disappear for that pass and return once the request is answered again.
TEST_F(LargeMachineConfiguration, AnUnansweredStatusLeavesTheControllerEmptyForThatPass)
{
    BuildTree();
    Sim::FaultTarget target = Sim::FaultTarget::Bmic(0x12, "bigbox");
    // The fault is narrowed to unit 34, so a failure for one logical drive is shown to empty the
    // entire controller.
    target.unit = 34;
    sim_->machine().Faults().Arm(target, Sim::Fault::DriverError(31, -1));
    const Core::Device::ReenumerateResults results = Reenumerate();
    std::size_t failures = 0;
    for (const Core::OperationReturn& result : results)
        failures += result.IsSuccess() ? 0 : 1;
    // This is a lower bound because the results cover all operations of the pass, and others may
    // fail as well.
    EXPECT_GE(failures, 2u); // array and physical-drive discovery
    Core::DevicePtr controller = Controller("8");
    EXPECT_TRUE(Children(controller, "ATTR_VALUE_TYPE_ARRAY").empty());
    EXPECT_TRUE(Children(controller, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE").empty());

    sim_->machine().Faults().Clear();
    // The fault has to be cleared before this pass. Getting all three arrays back shows that the
    // failed pass left nothing behind that blocks discovery.
    Reenumerate();
    EXPECT_EQ(Children(controller, "ATTR_VALUE_TYPE_ARRAY").size(), 3u);
}

// The same machine with the real controller information read: the modes and
// supports that discovery consults are the ones it publishes.
class LargeMachineWithControllerRead : public LargeMachineConfiguration {
protected:
    // ConfigurationTree::SetUp asks this when it registers the operations. The fixture is fully
    // constructed by then, so this override is the one that answers.
    bool UsesControllerRead() const override { return true; }
};

// Nothing is put into StandInState for the controllers here, as no operation reads that part of it
// in this fixture. The roles must follow from what the machine itself reports.
TEST_F(LargeMachineWithControllerRead, ControllerAttributesSteerDiscovery)
{
    BuildTree();
    const struct {
        const char* slot;
        const char* type;
    } cases[] = {
        {"4", "ATTR_VALUE_DRIVE_TYPE_HBA_MODE"},
        {"5", "ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING"},
        {"6", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"},
    };
    for (const auto& c : cases) {
        const Core::DevicePtr controller = Controller(c.slot);
        ASSERT_TRUE(controller) << c.slot;
        const std::vector<Core::DevicePtr> drives = Children(controller, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE");
        ASSERT_EQ(drives.size(), 2u) << c.slot;
        for (const Core::DevicePtr& drive : drives)
            EXPECT_EQ(drive->GetValueFor("ATTR_NAME_DRIVE_TYPE"), c.type) << c.slot;
    }
    // A controller that will be in HBA mode after the next reboot gets no arrays.
    EXPECT_TRUE(Controller("5")->GetOperationStatus("OPERATION_DISCOVER_ARRAYS"));

    EXPECT_EQ(ShortNames(Children(Controller("8"), "ATTR_VALUE_TYPE_ARRAY")), (Names{"A0", "A1", "A2", "A3"}));
    EXPECT_EQ(Linked(Drive(143), "ASSOCIATION_ACTIVE_SPARE"), (Names{"PD141"}));
    EXPECT_EQ(Linked(Controller("8"), "ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE"), (Names{"PD170", "PD171"}));
}

} // namespace

} // namespace DiscoveryTest
