// The group headings of drive and logical-drive listings: runs of drives
// outside arrays, array headings with their notes, and the placements of a
// spare shared by several arrays.
#include "app/cli/show/CShowOp.h"
#include "app/cli/tests/ShowTestTree.h"

#include <gtest/gtest.h>

#include <vector>

namespace VWDCML_PRIVATE {
namespace {

using FacadeTest::Associate;
using FacadeTest::Node;

// Checks which heading, if any, a show object puts before a drive or logical drive when devices
// are listed one after another. Headings passes a sequence through a single CShowOp, because a
// heading depends on what was listed before: a device that continues the current group gets an
// empty text. Where a shared spare has been placed is remembered outside the show object, so it
// carries over from one Headings call to the next until ClearSparePlacements is called.
const char kUnassigned[] = "\n   unassigned\n\n";
// Marks a drive as holding data; which array it belongs to comes from a separate association.
const char kDataDrive[] = "ATTR_VALUE_DRIVE_TYPE_DATA";

// Gives the tests two arrays, A and B, on one controller, and helpers for drives that belong to
// them.
class GroupHeading : public ShowTest::ShowTree {
protected:
    void SetUp() override
    {
        ShowTree::SetUp();
        arrayA_ = AddArray(controller_, "A", "0");
        arrayB_ = AddArray(controller_, "B", "1");
    }

    // A member needs both parts: the drive type says data, and the association leads to the array
    // whose heading it falls under.
    Node DataDrive(const char* bay, const Node& array)
    {
        const Node drive = AddDrive(controller_, "1I", "1", bay, {{"ATTR_NAME_DRIVE_TYPE", kDataDrive}});
        Associate(drive, "ASSOCIATION_DATA_DRIVE", {array});
        return drive;
    }
    // Takes a list because one spare can serve several arrays; their order is the order in which
    // the spare is later placed.
    Node Spare(const char* bay, std::initializer_list<Core::DevicePtr> arrays)
    {
        const Node drive =
            AddDrive(controller_, "1I", "1", bay, {{"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_SPARE"}});
        Associate(drive, "ASSOCIATION_SPARE_DRIVE", arrays);
        return drive;
    }

    // The headings one show object hands out for the devices in order.
    static std::vector<std::string> Headings(const std::vector<Core::DevicePtr>& devices,
                                             const ShowTest::ShowOptions& options = {})
    {
        FacadeTest::CapturedPrinter out;
        // One object for the whole sequence: a new one per device would forget the group just
        // listed and head every drive again.
        CShowOp op = MakeOp(out.printer, options);
        std::vector<std::string> headings;
        for (const Core::DevicePtr& device : devices)
            headings.push_back(op.BuildGroupHeading(device));
        return headings;
    }

    Node arrayA_;
    Node arrayB_;
};

using Texts = std::vector<std::string>;

// A heading is given when the group changes, not once per listing. The first drive is passed again
// at the end, after a member of array A, and gets the unassigned heading a second time.
TEST_F(GroupHeading, RunsOfDrivesOutsideArraysGetOneHeadingEach)
{
    const Node one = AddDrive(controller_, "1I", "1", "1");
    const Node two = AddDrive(controller_, "1I", "1", "2");
    const Node pending =
        AddDrive(controller_, "1I", "1", "3", {{"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING"}});
    const Node fourKn = AddDrive(controller_, "1I", "1", "4");
    // AddDrive takes no device type, so the type is overwritten afterwards to make this a 4K
    // drive.
    fourKn->Set("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN");
    const Node fourKnToo = AddDrive(controller_, "1I", "1", "5", {{"ATTR_NAME_DRIVE_TYPE", kDataDrive}});
    fourKnToo->Set("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN");
    // A 4K drive is no member drive: its data association is not followed.
    Associate(fourKnToo, "ASSOCIATION_DATA_DRIVE", {arrayA_});
    const Node member = DataDrive("6", arrayA_);

    // Seven devices and seven texts. The second and fifth are empty because those drives continue
    // the run before them.
    EXPECT_EQ(Headings({one, two, pending, fourKn, fourKnToo, member, one}),
              (Texts{kUnassigned, "", "\n   Pending HBA Drives\n\n", "\n   4K Blocksize Physical Drive \n\n", "",
                     "\n   array A\n\n", kUnassigned}));
}

// Either the controller's mode or the mode of the port a drive is attached to is enough to list it
// under HBA Drives.
TEST_F(GroupHeading, DrivesOnAnHbaModeControllerOrPortAreHbaDrives)
{
    const Node hbaController = AddSlotController(top_, "3");
    hbaController->Set("ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA");
    const Node exposed =
        AddDrive(hbaController, "1I", "1", "1", {{"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_HBA_MODE"}});
    // This controller is not set to HBA mode itself, so the second drive can get its heading
    // through the port alone.
    const Node port = Add(controller_, "ATTR_VALUE_TYPE_PORT", {{"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_HBA"}});
    const Node onPort = AddDrive(controller_, "2I", "1", "1");
    Associate(onPort, "ASSOCIATION_PORT_DEVICE", {port});

    // The heading appears twice with the same text: the two drives belong to different
    // controllers, so the second does not continue the first one's run.
    EXPECT_EQ(Headings({exposed, onPort}), (Texts{"\n   HBA Drives\n\n", "\n   HBA Drives\n\n"}));
}

// Logical drives are headed by their parent array. Array A is passed twice to show that its second
// drive gets no heading.
TEST_F(GroupHeading, ArrayHeadingsNameTheArrayItsStateAndItsNotes)
{
    const Node failed = AddArray(controller_, "C", "2", {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}});
    const Node cache = AddArray(controller_, "D", "3", {{"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"}});
    const Node gaps = AddArray(controller_, "E", "4", {{"ATTR_NAME_ARRAY_HAS_GAPS", "ATTR_VALUE_ARRAY_HAS_GAPS_TRUE"}});
    // This state is told by a note below the heading, whereas the failed array carries its state
    // in parentheses beside the label.
    const Node initializing =
        AddArray(controller_, "F", "5", {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE"}});
    std::vector<Core::DevicePtr> logicalDrives;
    for (const Node& array : {arrayA_, arrayA_, arrayB_, failed, cache, gaps, initializing})
        logicalDrives.push_back(Add(array, "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));

    const Texts headings = Headings(logicalDrives);
    // An assertion that ends the test here, since the lines below index up to headings[6].
    ASSERT_EQ(headings.size(), 7u);
    EXPECT_EQ(headings[0], "\n   array A\n\n");
    EXPECT_EQ(headings[1], "");
    EXPECT_EQ(headings[2], "\n   array B\n\n");
    EXPECT_EQ(headings[3], "\n   array C (Failed)\n\n");
    EXPECT_EQ(headings[4], "\n   OrrinCache array D\n\n");
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    // Together with the next check it pins the beginning and end of the long note, not its middle.
    EXPECT_EQ(headings[5].rfind("\n   array E\n\nThis array contains unclaimed free space. The space is located "
                                "before or\nbetween logical drives",
                                0),
              0u)
        << headings[5];
    EXPECT_EQ(headings[5].substr(headings[5].size() - 3), ".\n\n");
    EXPECT_EQ(headings[6], "\n   array F\n\nThis array contains a logical drive that is undergoing rapid parity\n"
                           "initialization. Most operations on this array will not be available until the\n"
                           "parity initialization process completes.\n\n");

    // The config layout heads arrays itself.
    ShowTest::ShowOptions config;
    config.config = true;
    // In this layout the array heading is left out, but a drive outside arrays still gets its own.
    EXPECT_EQ(Headings({logicalDrives[0], AddDrive(controller_, "1I", "1", "1")}, config), (Texts{"", kUnassigned}));
}

// An association without devices must not end the search for the array: the first drive is found
// in array B through its transient association although its data association is empty.
TEST_F(GroupHeading, AnEmptyAssociationCountsAsAbsent)
{
    const Node drive = AddDrive(controller_, "1I", "1", "1", {{"ATTR_NAME_DRIVE_TYPE", kDataDrive}});
    Associate(drive, "ASSOCIATION_DATA_DRIVE", {});
    Associate(drive, "ASSOCIATION_TRANSIENT_DATA_DRIVE", {arrayB_});
    const Node orphan = AddDrive(controller_, "1I", "1", "2", {{"ATTR_NAME_DRIVE_TYPE", kDataDrive}});
    Associate(orphan, "ASSOCIATION_SPARE_DRIVE", {});

    // The second belongs to no array of the tree: it is listed under a
    // heading of its own, neither under the array listed before it nor as
    // unassigned, since it holds data.
    const Node unassigned = AddDrive(controller_, "1I", "1", "3");
    EXPECT_EQ(Headings({drive, orphan, unassigned}),
              (Texts{"\n   array B\n\n", "\n   Other drives of the controller\n\n", kUnassigned}));
}

// Every listing of the spare moves it on to its next array: A, then B, then no heading once both
// have been used.
TEST_F(GroupHeading, ASharedSpareFallsUnderEachOfItsArraysInTurn)
{
    const Node spare = Spare("7", {arrayA_, arrayB_});
    EXPECT_EQ(Headings({spare, spare, spare}), (Texts{"\n   array A\n\n", "\n   array B\n\n", ""}));

    // Gives the array asked for and the headings expected when the spare is listed twice.
    struct Case {
        const char* target;
        Texts headings;
    };
    // With a target the spare is placed under that array alone, so the second listing gets no
    // heading. Z matches neither array and gives none at all.
    const Case cases[] = {
        {"B", {"\n   array B\n\n", ""}},
        {"A", {"\n   array A\n\n", ""}},
        {"Z", {"", ""}},
    };
    for (const Case& c : cases) {
        // Each row uses the same spare, and its placements outlive the show object. Without
        // clearing them, the listings above would already have used up A and B.
        ClearSparePlacements();
        ShowTest::ShowOptions options;
        options.targetText = c.target;
        EXPECT_EQ(Headings({spare, spare}, options), c.headings) << c.target;
    }
}

TEST_F(GroupHeading, ADriveListedWithoutItsHeadingLeavesTheSparePlacementAlone)
{
    const Node spare = Spare("7", {arrayA_, arrayB_});
    FacadeTest::CapturedPrinter out;
    CShowOp member(false, out.printer, false, true, false, false, false, false);
    // Printed this way the drive comes without an array heading, and it is printed twice so that a
    // placement moved by mistake would show below.
    member.PrintPhysicalDrive(spare, false);
    member.PrintPhysicalDrive(spare, false);
    EXPECT_EQ(out.Text(), "Orrin Array T1 in Slot 1\n"
                          "      physicaldrive 1I:1:7 (port 1I:box 1:bay 7, SAS, ??? GB, OK, spare)\n"
                          "      physicaldrive 1I:1:7 (port 1I:box 1:bay 7, SAS, ??? GB, OK, spare)\n");

    // The placements are still untouched, so this listing starts with array A and goes on to B,
    // with one drive line under each.
    EXPECT_EQ(Show({spare, spare}), "Orrin Array T1 in Slot 1\n"
                                    "\n   array A\n\n"
                                    "      physicaldrive 1I:1:7 (port 1I:box 1:bay 7, SAS, ??? GB, OK, spare)\n"
                                    "\n   array B\n\n"
                                    "      physicaldrive 1I:1:7 (port 1I:box 1:bay 7, SAS, ??? GB, OK, spare)\n");
}

} // namespace
} // namespace VWDCML_PRIVATE
