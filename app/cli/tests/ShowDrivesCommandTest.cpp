// Physical and tape drives shown through the executor on the default
// machine: the logical view's array groups, a drive's detail block, the
// physical view's enclosure groups, tape drives and the erase-pattern form.
#include "app/cli/show/CShowOp.h"
#include "app/cli/tests/ExecutorFixture.h"
#include "app/startup/tests/SimulatedStartupFixture.h"
#include "devicemodel/core/DeviceFinder.h"

#include <gtest/gtest.h>

#include <string>

namespace CliTest {
namespace {

// Ends in a single newline because what follows differs: array and enclosure groups bring their
// own blank line, while tape drives follow directly.
const char kSlot1Heading[] = "Orrin Array C110-8i in Slot 1\n";

// Builds the expected summary row from an address by fixed positions, so the port must have two
// characters and the box one. "1I:1:5" splits into port 1I, box 1 and bay 5. The rest is whatever
// stands after the place: interface, size, status and spare role.
std::string SummaryLine(const std::string& address, const std::string& rest)
{
    const std::string port = address.substr(0, 2);
    const std::string box = address.substr(3, 1);
    // Takes everything after the second colon, so a bay of two digits would work as well.
    const std::string bay = address.substr(5);
    return "      physicaldrive " + address + " (port " + port + ":box " + box + ":bay " + bay + ", " + rest + ")\n";
}

// Runs whole command lines through the executor on the default machine and compares the printed
// text. The drive rows of that machine are built by the helpers below, so the logical and physical
// views are checked against the same rows and differ only in headings and grouping.
class ShowDrivesCommand : public ExecutorFixture {
protected:
    void SetUp() override
    {
        ExecutorFixture::SetUp();
        StartExecutor();
    }

    // For commands that must succeed: a result other than 0 fails the test, yet the text is still
    // returned so that the caller's comparison shows it too. Commands expected to be refused call
    // Begin directly.
    std::string Output(const std::string& line)
    {
        const Turn turn = Begin(line);
        EXPECT_EQ(turn.result, 0) << line;
        return turn.output;
    }

    // Array A fills bays 1 to 7 of box 1: five healthy data drives, one rebuilding and, last, the
    // spare.
    static std::string ArrayA()
    {
        std::string lines = "\n   array A\n\n";
        for (const char* bay : {"1", "2", "3", "4", "5"})
            lines += SummaryLine(std::string("1I:1:") + bay, "SAS, 1288.4 GB, OK");
        return lines + SummaryLine("1I:1:6", "SAS, 1288.4 GB, Rebuilding") +
               SummaryLine("1I:1:7", "SAS, 1288.4 GB, OK, spare");
    }
    // Both arrays lie in box 2, bays 1 to 4 and 5 to 6, so the physical view can use this text as
    // one enclosure group once its headings are removed.
    static std::string ArrayBAndCache()
    {
        std::string lines = "\n   array B\n\n";
        for (const char* bay : {"1", "2", "3", "4"})
            lines += SummaryLine(std::string("2I:2:") + bay, "SAS, 2576.9 GB, OK");
        lines += "\n   OrrinCache array C\n\n";
        for (const char* bay : {"5", "6"})
            lines += SummaryLine(std::string("2I:2:") + bay, "Solid State SATA, 858.9 GB, OK");
        return lines;
    }
    // Kept apart from ArrayA() although it sits in the same box, because both views list it after
    // the drives in use, under a heading of its own.
    static std::string Unassigned1I8() { return SummaryLine("1I:1:8", "SAS, 1932.7 GB, Predictive Failure"); }
};

TEST_F(ShowDrivesCommand, AllDrivesOfAControllerStandUnderTheirArrays)
{
    // The whole output is compared, so a drive that is missing, repeated or under the wrong array
    // fails here. The outer newlines are the frame the show command puts around its devices.
    EXPECT_EQ(Output("ctrl slot=1 pd all show"), "\n" + std::string(kSlot1Heading) + ArrayA() + ArrayBAndCache() +
                                                     "\n   unassigned\n\n" + Unassigned1I8() + "\n");
}

TEST_F(ShowDrivesCommand, TheNamedDriveShowsItsDetailBlock)
{
    // Even a single drive stands under its controller and array headings. Of the two blank lines
    // at the end, one closes the detail block and the other the frame.
    EXPECT_EQ(Output("ctrl slot=1 pd 1I:1:1 show"),
              "\n"
              "Orrin Array C110-8i in Slot 1\n"
              "\n"
              "   array A\n"
              "\n"
              "      physicaldrive 1I:1:1\n"
              "         Port: 1I\n"
              "         Box: 1\n"
              "         Bay: 1\n"
              "         Status: OK\n"
              "         Drive Type: Data Drive\n"
              "         Interface Type: SAS\n"
              "         Size: 1288.4 GB\n"
              "         Drive exposed to OS: False\n"
              "         Native Block Size: 512\n"
              "         Rotational Speed: 10000\n"
              "         Firmware Revision: H104\n"
              "         Serial Number: ODR359ABE67\n"
              "         Model: ORRIN   OHS1200G\n"
              "         Current Temperature (C): 30\n"
              "         Maximum Temperature (C): 40\n"
              "         PHY Count: 2\n"
              "         PHY Transfer Rate: 12.0Gbps, Not Attached\n"
              "         Sanitize Erase Supported: True\n"
              "         Sanitize Estimated Max Erase Time: 1 hour(s) 12 minute(s)\n"
              "         Unrestricted Sanitize Supported: True\n"
              "\n"
              "\n");
}

TEST_F(ShowDrivesCommand, EveryDriveInDetailWithTheSsdWearBlock)
{
    const std::string text = Output("ctrl slot=1 pd all show detail");
    // A detail heading ends right after the address, while a summary row goes on with its place in
    // brackets. The newline in the search text therefore finds the detail form only.
    const std::size_t ssd = text.find("      physicaldrive 2I:2:5\n");
    // Must stop the test here: substr throws when its start is npos.
    ASSERT_NE(ssd, std::string::npos) << text;
    // Cuts from the heading to the next blank line, so the checks below cannot be met by the rows
    // of another SSD.
    const std::string block = text.substr(ssd, text.find("\n\n", ssd) - ssd);
    EXPECT_NE(block.find("         Interface Type: Solid State SATA\n"), std::string::npos) << block;
    EXPECT_NE(block.find("         Usage remaining: 97.00%\n"
                         "         Power On Hours: 1200\n"),
              std::string::npos)
        << block;
    // One drive of each kind: array A data, its spare, the unassigned drive, array B data and the
    // cache array. The Port row directly after the heading shows that the detail form was used.
    for (const char* drive : {"1I:1:1\n", "1I:1:7\n", "1I:1:8\n", "2I:2:4\n", "2I:2:6\n"})
        EXPECT_NE(text.find(std::string("      physicaldrive ") + drive + "         Port: "), std::string::npos)
            << drive;
}

TEST_F(ShowDrivesCommand, ThePhysicalViewGroupsByEnclosureWithUnassignedDrivesLast)
{
    // The view is a setting that carries over to the next command, so it has to be set before the
    // show.
    Output("set view=physical");
    std::string box1 = "\n   Orrin 8 SFF Drive Backplane at Port 1I, Box 1, OK\n\n";
    std::string box2 = "\n   Orrin 8 SFF Drive Backplane at Port 2I, Box 2, OK\n\n";
    // Working copies, since the loop below cuts the array headings out of them. Each heading is
    // looked for in both texts and is skipped where it does not occur.
    std::string arrayA = ArrayA();
    std::string arrayB = ArrayBAndCache();
    // The same lines as the logical view, without the array headings.
    for (std::string* lines : {&arrayA, &arrayB})
        for (const char* heading : {"\n   array A\n\n", "\n   array B\n\n", "\n   OrrinCache array C\n\n"})
            if (const std::size_t at = lines->find(heading); at != std::string::npos)
                lines->erase(at, std::string(heading).size());
    // Box 1 is headed twice, once for its drives in use and once under "Unassigned" for 1I:1:8.
    // Box 2 has no unassigned drive and is not repeated.
    EXPECT_EQ(Output("ctrl slot=1 pd all show"), "\n" + std::string(kSlot1Heading) + box1 + arrayA + box2 + arrayB +
                                                     "\n\n   Unassigned\n" + box1 + Unassigned1I8() + "\n");
}

TEST_F(ShowDrivesCommand, TapeDrivesInBothForms)
{
    // The default machine's tape drive reports its port and an unknown box
    // and bay, so it is shown by place rather than by SCSI address.
    EXPECT_EQ(Output("ctrl slot=1 tapedrive all show"),
              "\n" + std::string(kSlot1Heading) + "   tapedrive 1E:Unknown:Unknown (port 1E:box Unknown:bay Unknown, OK)\n\n");
    // The unknown box and bay keep their rows, and the heading repeats the address of the summary
    // form. Tape drives stand directly under the controller, with no array group.
    EXPECT_EQ(Output("ctrl slot=1 tapedrive all show detail"), "\n" + std::string(kSlot1Heading) +
                                                                   "   tapedrive 1E:Unknown:Unknown\n"
                                                                   "      Port: 1E\n"
                                                                   "      Box: Unknown\n"
                                                                   "      Bay: Unknown\n"
                                                                   "      Status: OK\n"
                                                                   "      Serial Number: OTP7A10042\n"
                                                                   "      Device Number: 14\n"
                                                                   "      Firmware Revision: T310\n"
                                                                   "      Vendor ID: QS\n"
                                                                   "      Product ID: OR-LTO7 SAS\n"
                                                                   "\n");
}

// Slot 1 keeps no erase word per drive: its unassigned drive can take no
// overwrite pattern, so the form lists none.
TEST_F(ShowDrivesCommand, TheErasePatternFormListsTheDrivesThatCanTakeIt)
{
    // Begin instead of Output, because this refusal returns an error result and Output would fail
    // on it.
    EXPECT_EQ(Begin("ctrl slot=1 pd all show erasepattern=zero").output,
              "\nError: The specified device does not have any supported physical drives.\n\n");
    // Checks only that the command succeeds and lists at least one drive; which drives of slot 2
    // qualify is not pinned down.
    const std::string block = Output("ctrl slot=2 pd all show erasepattern=zero");
    EXPECT_NE(block.find("physicaldrive "), std::string::npos) << block;
}

// A machine of hard cases: a failed drive with its active spare, a firmware
// minimum, a drive on two paths, a 4K-native drive, worn SSDs, carrier
// authentication and an NVMe drive with critical-warning bits.
class ShowDrivesOnTestMachine : public ShowDrivesCommand {
protected:
    // Calls ExecutorFixture::SetUp directly and passes over ShowDrivesCommand::SetUp, which would
    // start the executor on the default machine first.
    void SetUp() override
    {
        ExecutorFixture::SetUp();
        StartExecutor(WebUiTest::SourcePath("app/cli/tests/data/show_drives.json"));
    }

    // The lines of the drive's detail block (heading line first).
    std::string DetailBlock(const std::string& address)
    {
        const std::string text = Output("ctrl slot=1 pd " + address + " show");
        // The newline keeps a summary row for the same address from matching.
        const std::size_t start = text.find("      physicaldrive " + address + "\n");
        EXPECT_NE(start, std::string::npos) << text;
        // EXPECT does not leave the function, so npos has to be caught here or substr would throw.
        // The empty text then fails the caller's search with the address in its message. A block
        // found runs to the end of the output.
        return start == std::string::npos ? std::string() : text.substr(start);
    }
};

TEST_F(ShowDrivesOnTestMachine, TheSummaryShowsTheActiveSpareAndThe4KGroup)
{
    // The 4K-native drive has a group of its own ahead of the arrays and is not repeated under
    // "unassigned". The active spare names the drive it stands in for: 1I:1:4 covers the failed
    // 1I:1:3. The unassigned drives follow by address, with port 1E before 1I.
    EXPECT_EQ(Output("ctrl slot=1 pd all show"),
              "\n" + std::string(kSlot1Heading) + "\n   4K Blocksize Physical Drive \n\n" +
                  SummaryLine("1I:1:8", "SAS, 80.5 GB, OK") + "\n   array A\n\n" +
                  SummaryLine("1I:1:2", "SAS, 322.1 GB, OK") + SummaryLine("1I:1:3", "SAS, 322.1 GB, Failed") +
                  SummaryLine("1I:1:4", "SAS, 322.1 GB, OK, active spare for 1I:1:3") + "\n   unassigned\n\n" +
                  SummaryLine("1E:3:1", "SAS, 644.2 GB, OK") + SummaryLine("1I:1:1", "SAS, 322.1 GB, OK") +
                  SummaryLine("1I:1:5", "Solid State SATA, 429.4 GB, Predictive Failure") +
                  SummaryLine("1I:1:6", "Solid State SAS, 429.4 GB, OK") +
                  SummaryLine("1I:1:7", "Solid State SATA, 429.4 GB, OK") + "\n");
}

TEST_F(ShowDrivesOnTestMachine, DetailLinesOfTheHardCases)
{
    const struct {
        const char* address;
        // A run of adjoining rows that must occur in the block exactly so. This pins their order
        // and that nothing stands between them, such as the failure reason between status and
        // drive type, but says nothing about the rows before or after.
        const char* lines;
    } cases[] = {
        {"1I:1:1", "         Firmware Revision: 1.20 (FW update is recommended to minimum version: 1.40)\n"},
        {"1I:1:3", "         Status: Failed\n"
                   "         Last Failure Reason: Init replacement too small\n"
                   "         Drive Type: Data Drive\n"},
        {"1E:3:1", "         Bay: 1\n"
                   "         Active Path:\n"
                   "            Port: 1E Box: 3 Bay: 1 \n"
                   "         Redundant Path(s):\n"
                   "            Port: 2E Box: 3 Bay: 1  -  Path Failure\n"
                   "         Status: OK\n"},
        {"1I:1:5", "         Usage remaining: -50.00%\n"
                   "         Power On Hours: 9000\n"
                   "         SSD Smart Trip Wearout: True\n"
                   "         SSD Status Message: SSD is approaching the maximum usage limit for writes (wear out) and "
                   "should be replaced immediately.\n"
                   "         The OrrinSSD Wear Gauge log is full. Wear gauge parameters are not available.\n"},
        {"1I:1:6", "         Usage remaining: 1.00%\n"
                   "         Power On Hours: 40000\n"
                   "         Estimated Life Remaining based on workload to date: 16 days\n"
                   "         SSD Smart Trip Wearout: False\n"
                   "         SSD has less than an estimated 56 days of life remaining before wearout and should be "
                   "replaced as soon as possible.\n"
                   "         SSD has less than 2% life remaining before wearout.\n"},
        {"1I:1:7", "         Drive Authentication Status: OK\n"
                   "         Carrier Application Version: 5\n"
                   "         Carrier Bootloader Version: 2\n"
                   "         Sanitize Erase Supported: True\n"
                   "         Sanitize Estimated Max Erase Time: 2 minute(s) 30 second(s)\n"},
    };
    for (const auto& c : cases)
        EXPECT_NE(DetailBlock(c.address).find(c.lines), std::string::npos) << c.address << "\n"
                                                                           << DetailBlock(c.address);
}

// The drives behind other adapters, on the discovered tree.
class ShowDrivesBehindOtherAdapters : public StartupTest::SimulatedStartup {
protected:
    // This fixture starts the simulated machine from the file's contents, not its path, and gives
    // the test the discovered tree in place of an executor.
    void SetUp() override
    {
        SimulatedStartup::SetUp();
        StartMachine(SimTest::ReadFile(WebUiTest::SourcePath("app/cli/tests/data/show_drives.json")));
    }
};

TEST_F(ShowDrivesBehindOtherAdapters, AnNvmeDriveReportsItsCriticalWarnings)
{
    Core::DeviceList drives;
    // Searches the whole tree below the root by device type, so the test does not depend on where
    // discovery hangs the drive.
    Core::DeviceFinder finder(root_);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE"));
    finder.Find(drives, Core::DeviceFinder::Subtree);
    // Has to stop the test on a wrong count, since the only drive found is dereferenced below.
    ASSERT_EQ(drives.Size(), 1u);
    // Declared before the show object because the printer writes into it by pointer for as long as
    // the object runs.
    Common::OutputStreamToBuffer sink;
    VWDCML_PRIVATE::CShowOp op(true, VWDCML_PRIVATE::CLIPrinter(&sink), false, false, false, false, false, false);
    op.RunOn(*drives.begin());
    sink.Collect();
    // Critical-warning bits 0 and 2: spare space and reliability.
    EXPECT_NE(sink.GetText().find("         Usage remaining: 60.00%\n"
                                  "         Power On Hours: 2150\n"),
              std::string::npos)
        << sink.GetText();
    // Matching the end of the text shows that no further warning follows these two. With bits 0
    // and 2 set and bit 1 clear, their rows also stand directly one after the other.
    EXPECT_TRUE(sink.GetText().ends_with(
        "         SSD Smart Trip Wearout: False\n"
        "         NVMe SSD - available spare space below threshold.\n"
        "         NVMe SSD - device reliability has been degraded due to significant media related errors or any "
        "internal error that degrades the device's reliabiity.\n\n"))
        << sink.GetText();
}

} // namespace
} // namespace CliTest
