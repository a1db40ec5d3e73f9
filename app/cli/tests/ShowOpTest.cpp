// The show object itself: the line model every printer writes through,
// dispatch by device type and the controller headers between devices.
#include "app/cli/show/CShowOp.h"
#include "app/cli/show/CommandFlags.h"
#include "app/cli/tests/ShowTestTree.h"

#include <gtest/gtest.h>

namespace VWDCML_PRIVATE {
namespace {

using FacadeTest::Node;

// Builds small device trees by hand, runs a CShowOp over them and compares the captured text
// character by character, spaces and line feeds included. Some tests call single methods of the
// op, others go through the fixture's Show or RunOn to see devices printed in sequence. The op
// carries state from one device to the next, such as the last header and whether a gap was
// printed, so device order and the reuse of one op are part of what is checked.
class ShowOp : public ShowTest::ShowTree {};

TEST_F(ShowOp, AttributeLinesIndentPadAndSplitButNeverCut)
{
    const Node device = Add(controller_, "ATTR_VALUE_TYPE_PORT",
                            {{"ATTR_NAME_SERIAL_NUMBER", "S1"},
                             {"ATTR_NAME_DRIVE_MODEL", "one*-*two"},
                             {"ATTR_NAME_FIRMWARE_REVISION", ""},
                             {"ATTR_NAME_LOCATION", "  padded  "}});
    struct Case {
        const char* attribute;
        const char* label;
        const char* suffix;
        unsigned steps;
        int width;
        const char* printed;
    };
    // A step is three spaces, so 2 steps give six. The mark *-* splits a value into lines that
    // each repeat indent and label. Width counts label, value and suffix together: "S1:" is padded
    // with three spaces to reach 6, while ":id S1" keeps its six characters at width 3. Outer
    // blanks of a value are trimmed. An empty or absent value prints nothing at all, not even
    // label, suffix or padding.
    const Case cases[] = {
        {"ATTR_NAME_SERIAL_NUMBER", "Non Orrin Array Controller: ", "\n", 2, 0,
         "      Non Orrin Array Controller: S1\n"},
        {"ATTR_NAME_DRIVE_MODEL", "Model: ", "\n", 1, 0, "   Model: one\n   Model: two\n"},
        {"ATTR_NAME_SERIAL_NUMBER", "", ":", 0, 6, "S1:   "},
        {"ATTR_NAME_SERIAL_NUMBER", ":id ", "", 0, 3, ":id S1"},
        {"ATTR_NAME_LOCATION", "[", "]", 0, 0, "[padded]"},
        {"ATTR_NAME_FIRMWARE_REVISION", "Firmware: ", "\n", 3, 0, ""},
        {"ATTR_NAME_BAY", "Bay: ", "\n", 3, 10, ""},
    };
    for (const Case& c : cases) {
        FacadeTest::CapturedPrinter out;
        // A new op and printer for each row keep the text of one case out of the next.
        CShowOp op(false, out.printer, false, false, false, false, false, false);
        op.PrintAttributeLine(device, c.attribute, c.label, c.suffix, c.steps, c.width);
        EXPECT_EQ(out.Text(), c.printed) << c.attribute << " " << c.label;
    }
}

TEST_F(ShowOp, AnUnknownTypeIsAnErrorAndTheNextDeviceStillPrints)
{
    const Node cage = Add(controller_, "ATTR_VALUE_TYPE_DRIVE_CAGE");
    const Node untyped = Add(controller_, nullptr);
    const Node drive4k = AddDrive(controller_, "1I", "1", "2");
    // Set after AddDrive so that it replaces the type given there; port, box and bay stay as they
    // were.
    drive4k->Set("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN");

    const std::string error = "\nError: Cannot show this device. Not supported by show command.\n\n";
    // The two errors come before the controller header: a device that cannot be shown prints no
    // header, so the first one appears with the drive.
    EXPECT_EQ(Show({cage, untyped, drive4k}),
              error + error +
                  "Orrin Array T1 in Slot 1\n"
                  "\n   4K Blocksize Physical Drive \n\n"
                  "      physicaldrive 1I:1:2 (port 1I:box 1:bay 2, SAS, ??? GB, OK)\n");
    // The good drive at the end does not clear the error left by the two before it.
    EXPECT_FALSE(IsCommandErrorFree());
}

TEST_F(ShowOp, PerformNeverAsksForAnOperation)
{
    FacadeTest::CapturedPrinter out;
    CShowOp op(false, out.printer, false, false, false, false, false, false);
    Core::DeviceOperationPtr operation;
    // Showing is finished once Perform returns, so false and an empty pointer tell the caller that
    // nothing is left to execute.
    EXPECT_FALSE(op.Perform(AddDrive(controller_, "1I", "1", "1"), operation));
    EXPECT_FALSE(operation);
}

TEST_F(ShowOp, TheControllerHeaderStandsOnceAboveEachRunOfItsDevices)
{
    const Node second = AddSlotController(top_, "2");
    const Node a = AddDrive(controller_, "1I", "1", "1");
    const Node b = AddDrive(controller_, "1I", "1", "2");
    const Node c = AddDrive(second, "1I", "1", "1");
    const Node d = AddDrive(controller_, "1I", "1", "3");

    const std::string unassigned = "\n   unassigned\n\n";
    // The header depends only on the previous device's controller, not on all seen so far: the run
    // a, b prints slot 1, c prints slot 2, and d prints slot 1 again. The group heading behaves
    // differently and is not repeated when the controller changes.
    EXPECT_EQ(Show({a, b, c, d}), "Orrin Array T1 in Slot 1\n" + unassigned +
                                      "      physicaldrive 1I:1:1 (port 1I:box 1:bay 1, SAS, ??? GB, OK)\n"
                                      "      physicaldrive 1I:1:2 (port 1I:box 1:bay 2, SAS, ??? GB, OK)\n"
                                      "Orrin Array T1 in Slot 2\n"
                                      "      physicaldrive 1I:1:1 (port 1I:box 1:bay 1, SAS, ??? GB, OK)\n"
                                      "Orrin Array T1 in Slot 1\n"
                                      "      physicaldrive 1I:1:3 (port 1I:box 1:bay 3, SAS, ??? GB, OK)\n");

    FacadeTest::CapturedPrinter out;
    // With the third flag set, the op returns no header and leaves lastSection untouched.
    CShowOp config(false, out.printer, true, false, false, false, false, false);
    EXPECT_EQ(config.SectionHeader("Orrin Array T1 in Slot 1"), "");
    EXPECT_EQ(config.lastSection, "");
    CShowOp plain(false, out.printer, false, false, false, false, false, false);
    // An empty title prints nothing, and a title equal to the last one is dropped, so the second
    // "X" comes back empty.
    EXPECT_EQ(plain.SectionHeader(""), "");
    EXPECT_EQ(plain.SectionHeader("X"), "X\n");
    EXPECT_EQ(plain.SectionHeader("X"), "");
}

TEST_F(ShowOp, TheConfigLayoutPutsOneBlankLineBeforeEachArraysDrives)
{
    const Node array = AddArray(controller_, "A", "0");
    const Node a = AddDrive(controller_, "1I", "1", "1", {{"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA"}});
    const Node b = AddDrive(controller_, "1I", "1", "2", {{"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA"}});
    FacadeTest::Associate(a, "ASSOCIATION_DATA_DRIVE", {array});
    FacadeTest::Associate(b, "ASSOCIATION_DATA_DRIVE", {array});

    FacadeTest::CapturedPrinter out;
    CShowOp op(false, out.printer, true, false, false, false, false, false);
    // Starts from the state in which the gap is still being held back; RunOn has to clear it.
    op.arrayGapSuppressed = true;
    op.RunOn(a);
    op.RunOn(b);
    // The blank line comes with the first drive only, and no controller header is printed in this
    // layout.
    EXPECT_EQ(out.Text(), "\n"
                          "      physicaldrive 1I:1:1 (port 1I:box 1:bay 1, SAS, ??? GB, OK)\n"
                          "      physicaldrive 1I:1:2 (port 1I:box 1:bay 2, SAS, ??? GB, OK)\n");
    EXPECT_TRUE(op.physicalDriveGapPrinted);
    EXPECT_FALSE(op.arrayGapSuppressed);
}

} // namespace
} // namespace VWDCML_PRIVATE
