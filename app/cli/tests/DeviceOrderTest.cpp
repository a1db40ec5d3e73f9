// The command line's device order on a hand-made controller: what a sort
// keeps, and where each listing of a shared spare falls.
#include "app/cli/targets/DeviceOrder.h"
#include "app/cli/engine/ShowRuns.h"
#include "app/cli/engine/StorageCLI.h"
#include "app/cli/facade/DeviceNaming.h"
#include "app/cli/grammar/DriveAddressParts.h"
#include "app/cli/targets/SparePlacements.h"
#include "app/cli/tests/FacadeTestTree.h"

#include <gtest/gtest.h>

namespace VWDCML_PRIVATE {
namespace {

using FacadeTest::Node;

// Sorts small hand-made device lists and checks the order in which the command line would print
// them. The fixture builds a controller with two arrays, a data drive for either array, a spare
// shared by both and a drive in no array. The sorting tests fill a list out of order, sort it and
// compare printed names or, where those can coincide, pointers. Another test runs a whole
// configuration listing and records the devices shown. Spare placements outlive a fixture object,
// so they are cleared before and after a test. A separate table covers the joining of drive
// address parts.
class DeviceOrder : public FacadeTest::TreeTest {
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        ClearSparePlacements();
        controller_ = AddController("C0");
        arrayA_ = Add(controller_, "ATTR_VALUE_TYPE_ARRAY",
                      {{"ATTR_NAME_ARRAY_LABEL", "A"}, {"ATTR_NAME_ARRAY_NUMBER", "0"}});
        arrayB_ = Add(controller_, "ATTR_VALUE_TYPE_ARRAY",
                      {{"ATTR_NAME_ARRAY_LABEL", "B"}, {"ATTR_NAME_ARRAY_NUMBER", "1"}});
        dataA_ = Drive("1", "ATTR_VALUE_DRIVE_TYPE_DATA");
        dataB_ = Drive("2", "ATTR_VALUE_DRIVE_TYPE_DATA");
        spare_ = Drive("3", "ATTR_VALUE_DRIVE_TYPE_SPARE");
        // No association follows for this drive, which is why the logical order puts it after both
        // arrays and their drives.
        unassigned_ = Drive("4", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED");
        FacadeTest::Associate(dataA_, "ASSOCIATION_DATA_DRIVE", {arrayA_});
        FacadeTest::Associate(dataB_, "ASSOCIATION_DATA_DRIVE", {arrayB_});
        // One spare with two owners is what makes repeated listings meaningful: there is a place
        // for it under A and another under B.
        FacadeTest::Associate(spare_, "ASSOCIATION_SPARE_DRIVE", {arrayA_, arrayB_});
    }
    void TearDown() override
    {
        ClearSparePlacements();
        TreeTest::TearDown();
    }

    // Port and box are fixed, so the bay alone decides the address: bay "3" prints as
    // physicaldrive 1I:1:3.
    Node Drive(const char* bay, const char* driveType)
    {
        return Add(controller_, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE",
                   {{"ATTR_NAME_PORT", "1I"},
                    {"ATTR_NAME_BOX", "1"},
                    {"ATTR_NAME_BAY", bay},
                    {"ATTR_NAME_DRIVE_TYPE", driveType}});
    }
    static std::string Names(const Core::DeviceList& devices)
    {
        std::string names;
        for (const Core::DevicePtr& device : devices)
            names += (names.empty() ? "" : ", ") + GetCLIDeviceName(device, 0);
        return names;
    }

    Node controller_, arrayA_, arrayB_, dataA_, dataB_, spare_, unassigned_;
};

TEST_F(DeviceOrder, EachListingOfASharedSpareFallsUnderItsNextArray)
{
    Core::DeviceList devices;
    // The arrays come after their drives and B before A, so the expected order cannot result from
    // leaving the list as it was.
    for (const Node& device : {unassigned_, spare_, spare_, spare_, dataB_, arrayB_, dataA_, arrayA_})
        devices.PushBack(device);
    // Of the three equal spare entries one goes under A, the next under B and the last back under
    // A, which gives A two listings of 1I:1:3 and B one.
    SortDevices(devices, false);
    // A third listing has no array left: it falls under the array that owns
    // the drive, after that array's first listing of it.
    EXPECT_EQ(Names(devices), "array A, physicaldrive 1I:1:1, physicaldrive 1I:1:3, physicaldrive 1I:1:3, "
                              "array B, physicaldrive 1I:1:2, physicaldrive 1I:1:3, physicaldrive 1I:1:4");

    // Physical: the drives in use first, then everything else by name.
    SortDevices(devices, true);
    // No array separates the spare's listings here, so the three stand together after the data
    // drives. The unassigned drive is not in use and sorts by name behind the arrays.
    EXPECT_EQ(Names(devices), "physicaldrive 1I:1:1, physicaldrive 1I:1:2, physicaldrive 1I:1:3, "
                              "physicaldrive 1I:1:3, physicaldrive 1I:1:3, array A, array B, physicaldrive 1I:1:4");
}

TEST_F(DeviceOrder, LogicalDrivesFollowTheirDataOffset)
{
    // The offsets tell a numeric comparison from a textual one: as text "1000000" sorts before
    // "99", as numbers 99 comes first.
    const Node late = Add(arrayA_, "ATTR_VALUE_TYPE_LOGICAL_DRIVE",
                          {{"ATTR_NAME_DRIVE_NUMBER", "0"}, {"ATTR_NAME_DATA_OFFSET", "1000000"}});
    const Node early = Add(arrayA_, "ATTR_VALUE_TYPE_LOGICAL_DRIVE",
                           {{"ATTR_NAME_DRIVE_NUMBER", "1"}, {"ATTR_NAME_DATA_OFFSET", "99"}});
    Core::DeviceList devices;
    for (const Node& device : {late, dataA_, early, arrayA_})
        devices.PushBack(device);
    SortDevices(devices, false);
    // Printed numbers are one above the stored ones, so logicaldrive 2 is the drive stored as 1,
    // with offset 99. Both logical drives precede the array's data drive.
    EXPECT_EQ(Names(devices), "array A, logicaldrive 2, logicaldrive 1, physicaldrive 1I:1:1");
}

TEST_F(DeviceOrder, TwoDevicesWithOneKeyAreBothListedInListOrder)
{
    // A second drive answering to the same address as dataA_.
    const Node twin = Drive("1", "ATTR_VALUE_DRIVE_TYPE_DATA");
    FacadeTest::Associate(twin, "ASSOCIATION_DATA_DRIVE", {arrayA_});
    Core::DeviceList devices;
    for (const Node& device : {twin, arrayA_, dataA_})
        devices.PushBack(device);
    SortDevices(devices, false);
    ASSERT_EQ(devices.Size(), 3u);
    auto it = devices.begin();
    // Pointers are compared because both drives print as physicaldrive 1I:1:1. The twin was
    // created later but entered the list earlier, and it is list order that must survive the sort.
    EXPECT_EQ((*it).get(), arrayA_.get());
    EXPECT_EQ((*++it).get(), twin.get());
    EXPECT_EQ((*++it).get(), dataA_.get());
}

TEST_F(DeviceOrder, TargetEntriesKeepTheFlagOfTheirFirstEntry)
{
    TargetDeviceList targets;
    targets.PushBack(TargetDevice(unassigned_, true));
    targets.PushBack(TargetDevice(dataA_, false));
    // The same drive again with the opposite flag: after sorting, both of its entries must carry
    // the true of the first one.
    targets.PushBack(TargetDevice(unassigned_, false));
    SortTargetDevices(targets, false);
    ASSERT_EQ(targets.Size(), 3u);
    EXPECT_EQ(targets[0].first.get(), dataA_.get());
    // The flag belongs to the device, so the data drive keeps its own false although it moved
    // ahead of an entry flagged true.
    EXPECT_FALSE(targets[0].second);
    EXPECT_EQ(targets[1].first.get(), unassigned_.get());
    EXPECT_EQ(targets[2].first.get(), unassigned_.get());
    EXPECT_TRUE(targets[1].second);
    EXPECT_TRUE(targets[2].second);
}

// Processors are found only by asking: the tree asks each enclosure, then
// the controller, for its processors and expanders before collecting them.
TEST_F(DeviceOrder, ShowConfigDiscoversProcessorsBeforeListingThem)
{
    const Node enclosure = Add(controller_, "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", {{"ATTR_NAME_UNIQUE_ID", "BOX1"}});
    // Spares come into the tree through their arrays only.
    FacadeTest::Associate(arrayA_, "ASSOCIATION_SPARE_DRIVE", {spare_});
    FacadeTest::Associate(arrayB_, "ASSOCIATION_SPARE_DRIVE", {spare_});
    for (const Node& owner : {enclosure, controller_}) {
        owner->Offer("OPERATION_DISCOVER_SEPS", "");
        owner->Offer("OPERATION_DISCOVER_EXPANDERS", "");
    }
    std::vector<std::string> listed;
    // The recorder writes into a local vector by reference, so it has to be replaced before this
    // test returns.
    SetShowRunRecorderForTests([&listed](const ShowRunRecord& run) { listed.push_back(run.device); });
    FacadeTest::CapturedPrinter out;
    StorageUTILS utilities(out.printer);
    // Already read in this command: the hand-made controller is not read again.
    utilities.devices.PushBack(TargetDevice(controller_, true));
    StorageCLI cli(out.printer, &utilities);
    cli.ShowConfig(false);
    SetShowRunRecorderForTests({});

    // Comparing the complete lists also proves that neither operation ran twice on the same
    // device.
    const std::vector<std::string> discoveries = {"OPERATION_DISCOVER_EXPANDERS", "OPERATION_DISCOVER_SEPS"};
    EXPECT_EQ(enclosure->performed, discoveries);
    EXPECT_EQ(controller_->performed, discoveries);
    // The hand-made controller prints as Unknown Controller. The spare appears once under either
    // array, and the unassigned drive closes the listing.
    EXPECT_EQ(listed,
              (std::vector<std::string>{"Unknown Controller", "Storage Enclosure", "array A", "physicaldrive 1I:1:1",
                                        "physicaldrive 1I:1:3", "array B", "physicaldrive 1I:1:2",
                                        "physicaldrive 1I:1:3", "physicaldrive 1I:1:4"}));
}

TEST(JoinDriveIdParts, JoinsAndDropsTrailingAsterisks)
{
    // One asterisk at the end of the last part goes, so "2*" gives bay 2, while a bare "*" as the
    // bay leaves its colon behind: "1I:1:". Input made up of asterisks alone still yields a single
    // "*", and no parts give an empty text.
    const struct {
        std::vector<std::string> parts;
        const char* joined;
    } cases[] = {
        {{"1I", "1", "2*"}, "1I:1:2"},
        {{"1I", "1", "*"}, "1I:1:"},
        {{"*"}, "*"},
        {{"*", "*"}, "*"},
        {{"**"}, "*"},
        {{"1", "3"}, "1:3"},
        {{}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JoinDriveIdParts(c.parts), c.joined) << c.joined;
}

} // namespace
} // namespace VWDCML_PRIVATE
