// "show status" on hand-made devices: the drive, logical-drive, array,
// controller and enclosure lines, spares printed once per command, and the
// error for every other kind of device.
#include "app/cli/show/CStatusOp.h"
#include "app/cli/show/CommandFlags.h"
#include "app/cli/tests/FacadeTestTree.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using FacadeTest::Attributes;
using FacadeTest::CapturedPrinter;
using FacadeTest::Node;
using VWDCML_PRIVATE::CStatusOp;

// The ids of spares already printed are kept outside CStatusOp and survive from one operation to
// the next. Both SetUp and TearDown clear them, because a spare remembered from another test would
// be missing from the output.
class StatusCommandTest : public FacadeTest::TreeTest {
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        VWDCML_PRIVATE::ClearPrintedSpareDriveIds();
        controller_ = AddController("C1");
    }
    void TearDown() override
    {
        VWDCML_PRIVATE::ClearPrintedSpareDriveIds();
        TreeTest::TearDown();
    }

    // One command's output over the devices, in order.
    static std::string Status(std::initializer_list<Node> devices)
    {
        CapturedPrinter out;
        // One operation serves all the devices, as within a single command. Nothing here clears
        // the printed spares, so a test that wants a second command must do that itself between
        // two Status calls.
        CStatusOp status(out.printer);
        for (const Node& device : devices) {
            Core::DeviceOperationPtr operation;
            // Perform returns false and hands back no follow-up operation for every device tried
            // here, including kinds it rejects. A rejection shows only in the text and in the
            // command error flag.
            EXPECT_FALSE(status.Perform(device, operation));
            EXPECT_FALSE(operation);
        }
        return out.Text();
    }

    Node Drive(Attributes attributes) { return Add(controller_, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", attributes); }

    Node controller_;
};

TEST_F(StatusCommandTest, PhysicalDriveLineByBayOrScsiAddress)
{
    struct Case {
        Attributes attributes;
        const char* expected;
    };
    const Case cases[] = {
        {{{"ATTR_NAME_PORT", "1I"},
          {"ATTR_NAME_BOX", "1"},
          {"ATTR_NAME_BAY", "7"},
          {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}},
         "   physicaldrive 1I:1:7 (port 1I:box 1:bay 7, ??? GB): OK\n"},
        {{{"ATTR_NAME_PORT", "ATTR_VALUE_PORT_UNKNOWN"},
          {"ATTR_NAME_BOX", "2"},
          {"ATTR_NAME_BAY", "3"},
          {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}},
         "   physicaldrive 2:3 (box 2:bay 3, ??? GB): Failed\n"},
        {{{"ATTR_NAME_BOX", "2"}, {"ATTR_NAME_BAY", "4"}}, "   physicaldrive 2:4 (box 2:bay 4, ??? GB): \n"},
        {{{"ATTR_NAME_SCSI_BUS", "0"}, {"ATTR_NAME_SCSI_ID", "5"}, {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}},
         "   physicaldrive 1:5 (port 1:id 5, ??? GB): OK\n"},
        {{{"ATTR_NAME_SCSI_ID", "9"}, {"ATTR_NAME_BAY", "9"}}, "   physicaldrive 1:9 (port 1:id 9, ??? GB): \n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Status({Drive(c.attributes)}), c.expected);
    // Incomplete drives are still printed and do not count as a command error.
    EXPECT_TRUE(VWDCML_PRIVATE::IsCommandErrorFree());
}

TEST_F(StatusCommandTest, SpareSharedByTwoArraysPrintsOncePerCommand)
{
    const Node spare = Drive({{"ATTR_NAME_PORT", "1I"},
                              {"ATTR_NAME_BOX", "1"},
                              {"ATTR_NAME_BAY", "8"},
                              {"ATTR_NAME_UNIQUE_ID", "SPARE8"},
                              {"ATTR_NAME_IS_ACTIVE_SPARE", "ATTR_VALUE_IS_ACTIVE_SPARE_TRUE"},
                              {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}});
    // Not a spare: the active mark alone does not make one.
    const Node data = Drive({{"ATTR_NAME_BOX", "1"},
                             {"ATTR_NAME_BAY", "1"},
                             {"ATTR_NAME_IS_ACTIVE_SPARE", "ATTR_VALUE_IS_ACTIVE_SPARE_TRUE"}});
    const Node arrayA = Add(controller_, "ATTR_VALUE_TYPE_ARRAY");
    const Node arrayB = Add(controller_, "ATTR_VALUE_TYPE_ARRAY");
    // This association is what makes the drive a spare. The active mark then only adds "active
    // spare" to the line.
    FacadeTest::Associate(spare, "ASSOCIATION_SPARE_DRIVE", {arrayA, arrayB});

    const std::string line = "   physicaldrive 1I:1:8 (port 1I:box 1:bay 8, ??? GB, spare, active spare): OK\n";
    // Three devices give two lines: the second visit to the spare finds its id recorded and prints
    // nothing. The data drive carries the active mark too, but is neither labelled nor recorded,
    // so the list holds one id.
    EXPECT_EQ(Status({spare, data, spare}), line + "   physicaldrive 1:1 (box 1:bay 1, ??? GB): \n");
    EXPECT_EQ(VWDCML_PRIVATE::PrintedSpareDriveIds().Size(), 1u);

    // The next command starts from an empty list.
    VWDCML_PRIVATE::ClearPrintedSpareDriveIds();
    EXPECT_EQ(Status({spare}), line);

    // A disabled printer prints nothing but still records the spare.
    VWDCML_PRIVATE::ClearPrintedSpareDriveIds();
    CStatusOp quiet{VWDCML_PRIVATE::CLIPrinter()};
    // Calling the print method directly shows that the recording happens there and does not depend
    // on any text being written.
    quiet.PrintPhysicalDriveStatus(spare);
    EXPECT_EQ(VWDCML_PRIVATE::PrintedSpareDriveIds().Size(), 1u);
}

TEST_F(StatusCommandTest, LogicalDriveStatusTextFollowsItsState)
{
    struct Case {
        const char* status;
        Attributes extra;
        const char* expected;
        // On an array the library marks transforming, as any degraded one.
        bool onTransformingArray = false;
    };
    // Expansion progress keeps two decimals, so 37.5 reads 37.50%, while rebuild progress is
    // rounded to a whole number, so 45.6 reads 46%. In interim recovery the progress comes from
    // the blocks left: 524288 of 2097152 is a quarter, so 75.00% is done. Without that attribute
    // the array's transforming mark adds nothing to the line.
    const Case cases[] = {
        {"ATTR_VALUE_STATUS_OK", {}, "   logicaldrive 1 (1024 MB, 1): OK\n"},
        {"ATTR_VALUE_STATUS_EXPANDING",
         {{"ATTR_NAME_EXPAND_PERCENT_COMPLETE", "37.5"}},
         "   logicaldrive 1 (1024 MB, 1): Transforming, 37.50% complete\n"},
        {"ATTR_VALUE_STATUS_RECOVERING",
         {{"ATTR_NAME_REBUILD_PERCENT_COMPLETE", "45.6"}},
         "   logicaldrive 1 (1024 MB, 1): Recovering, 46% complete\n"},
        {"ATTR_VALUE_STATUS_ERASE_IN_PROGRESS",
         {{"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_ERASING"}},
         "   logicaldrive 1 (1024 MB, 1): Erase In Progress\n"},
        // A degraded volume's transformation goes on while the controller
        // answers the blocks it has left.
        {"ATTR_VALUE_STATUS_INTERIM_RECOVERY",
         {{"ATTR_NAME_BLOCKS_LEFT_TO_EXPAND", "524288"}},
         "   logicaldrive 1 (1024 MB, 1): Interim Recovery Mode, Transforming, 75.00% complete\n",
         true},
        {"ATTR_VALUE_STATUS_INTERIM_RECOVERY", {}, "   logicaldrive 1 (1024 MB, 1): Interim Recovery Mode\n", true},
    };
    for (const Case& c : cases) {
        Node parent = controller_;
        // Each flagged case gets an array of its own, so the transforming mark cannot affect the
        // drives of other cases, which hang directly under the controller.
        if (c.onTransformingArray)
            parent = Add(controller_, "ATTR_VALUE_TYPE_ARRAY",
                         {{"ATTR_NAME_IS_ARRAY_TRANSFORMING", "ATTR_VALUE_IS_ARRAY_TRANSFORMING_TRUE"}});
        // Drive number 0 is shown as 1, and 2097152 blocks are exactly 1024 MB, the largest size
        // still given in MB.
        const Node drive = Add(parent, "ATTR_VALUE_TYPE_LOGICAL_DRIVE",
                               {{"ATTR_NAME_DRIVE_NUMBER", "0"},
                                {"ATTR_NAME_USEABLE_BLOCKS", "2097152"},
                                {"ATTR_NAME_RAID", "ATTR_VALUE_RAID_1"},
                                {"ATTR_NAME_STATUS", c.status}});
        for (const auto& [name, value] : c.extra)
            drive->Set(name, value);
        EXPECT_EQ(Status({drive}), c.expected) << c.status;
    }
}

TEST_F(StatusCommandTest, ArrayAndControllerBlocks)
{
    const Node array = Add(controller_, "ATTR_VALUE_TYPE_ARRAY",
                           {{"ATTR_NAME_ARRAY_LABEL", "B"}, {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}});
    // An array gives a single line with no blank line after it, unlike the controller block below.
    EXPECT_EQ(Status({array}), "   array B: Failed\n");

    controller_->Set("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK");
    controller_->Set("ATTR_NAME_BATTERY_STATUS", "ATTR_VALUE_BATTERY_STATUS_OK");
    // The paired controller hangs under the array, not directly under the controller, yet its
    // status appears in the controller's block. The search therefore has to reach below the direct
    // children.
    Add(array, "ATTR_VALUE_TYPE_PAIRED_CONTROLLER", {{"ATTR_NAME_PAIRING_STATUS", "ATTR_VALUE_STATUS_OK"}});
    EXPECT_EQ(Status({controller_}), "Unknown Controller\n"
                                     "   Controller Status: OK\n"
                                     "   Battery/Capacitor Status: OK\n"
                                     "   Controller Pairing Status: OK\n"
                                     "\n");

    // No status attributes are set on this one. Each status line appears only when its attribute
    // is present, leaving the name and the closing blank line.
    const Node bare = AddController("C2");
    EXPECT_EQ(Status({bare}), "Unknown Controller\n\n");
}

TEST_F(StatusCommandTest, EnclosureNameAndPlace)
{
    struct Case {
        Attributes attributes;
        const char* expected;
    };
    // Without a marketing name, the location decides between Internal Drive Cage and Storage
    // Enclosure. The generic name Storage Enclosure gives way to the product id, as with D3700,
    // but a specific name such as Orrin D6020 is kept, and an empty one prints as empty. Port and
    // box are added when known. A status ends the entry with a blank line; without one there is
    // only a line break. Spaces are compared exactly.
    const Case cases[] = {
        {{{"ATTR_NAME_LOCATION", "ATTR_VALUE_LOCATION_INTERNAL"},
          {"ATTR_NAME_PORT", "1I"},
          {"ATTR_NAME_BOX", "1"},
          {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}},
         "   Internal Drive Cage  at Port 1I: Box 1: OK\n\n"},
        {{{"ATTR_NAME_LOCATION", "ATTR_VALUE_LOCATION_INTERNAL"}, {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}},
         "   Internal Drive Cage OK\n\n"},
        {{{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}}, "   Storage EnclosureOK\n\n"},
        {{{"ATTR_NAME_MARKETING_NAME", "Storage Enclosure"}, {"ATTR_NAME_PRODUCT_ID", "D3700"}, {"ATTR_NAME_BOX", "2"}},
         "   D3700 Box 2: \n"},
        {{{"ATTR_NAME_MARKETING_NAME", "Orrin D6020"}, {"ATTR_NAME_PRODUCT_ID", "D6020"}}, "   Orrin D6020\n"},
        {{{"ATTR_NAME_MARKETING_NAME", ""}}, "   \n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Status({Add(controller_, "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", c.attributes)}), c.expected);
}

TEST_F(StatusCommandTest, OtherDevicesGetTheErrorAndTheRestStillPrints)
{
    const Node array = Add(controller_, "ATTR_VALUE_TYPE_ARRAY",
                           {{"ATTR_NAME_ARRAY_LABEL", "A"}, {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}});
    // The match is on the exact type: the PHYSICAL_DRIVE4KN type is refused although plain
    // physical drives are accepted, and a host bus adapter is refused although array controllers
    // are accepted.
    for (const char* type : {"ATTR_VALUE_TYPE_DRIVE_CAGE", "ATTR_VALUE_TYPE_TAPE_DRIVE",
                             "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN", "ATTR_VALUE_TYPE_SEP", "ATTR_VALUE_TYPE_EXPANDER",
                             "ATTR_VALUE_TYPE_HBA"}) {
        // The flag stays set once an error raises it. Without clearing it for each type, the check
        // at the end of the loop would pass on the error of an earlier one.
        VWDCML_PRIVATE::ClearCommandErrorFlag();
        // The array comes after the refused device, so its line proves that the error does not
        // stop the operation from handling the rest.
        EXPECT_EQ(Status({Add(controller_, type), array}),
                  "\nError: Cannot show status for this device.\n\n   array A: OK\n")
            << type;
        EXPECT_FALSE(VWDCML_PRIVATE::IsCommandErrorFree());
    }
}

} // namespace
