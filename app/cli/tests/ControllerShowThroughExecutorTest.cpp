// Controller listings, show status and show ssdinfo as command lines through
// the executor: on the default machine, and on a machine of controllers in
// unusual states (a locked-up one, damaged NVRAM, a failed capacitor pack,
// a box cabled against the recommendation, a worn-out SSD, secrets set
// under a key manager, a controller without its optional write cache).
#include "app/cli/tests/ExecutorFixture.h"
#include "app/cli/tests/OutputLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CliTest {
namespace {

// The index of the first line equal to `line` (or, with `prefix`, starting
// with it); -1 when there is none.
int LineIndex(const std::vector<std::string>& lines, const std::string& line, bool prefix = false)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Searching backwards from position 0 can match at the start of the line and nowhere else,
        // so this is a starts-with test.
        if (prefix ? lines[i].rfind(line, 0) == 0 : lines[i] == line)
            return static_cast<int>(i);
    }
    // -1 lies below all valid indexes, so a missing line fails the greater-than check of the
    // ordered listing as well as a check for at least 0.
    return -1;
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// StartExecutor gets no path here, which selects the default machine; the other fixture below
// names a machine file. The base class is set up first because the executor is started on what it
// prepares.
class ControllerShowOnDefault : public ExecutorFixture {
protected:
    void SetUp() override
    {
        ExecutorFixture::SetUp();
        StartExecutor();
    }
};

// Order is checked by position: the index of each expected line must lie beyond that of the line
// before it. Other lines may stand in between, so the test does not fix the whole listing. Entries
// marked true are compared as prefixes, because the rest of the line is a value this test leaves
// open.
TEST_F(ControllerShowOnDefault, FullListingOfTheFirstControllerInItsOrder)
{
    const Turn turn = Begin("ctrl slot=1 show");
    EXPECT_EQ(turn.result, 0) << turn.output;
    const std::vector<std::string> lines = SplitLines(turn.output);
    // Each expected line, in the order the listing prints them.
    const std::vector<std::pair<std::string, bool>> expected = {
        {"   Slot: 1", false},
        {"   Serial Number: OAC1A2B3C4D5", false},
        {"   Controller Status: OK", false},
        {"   Rebuild Priority: ", true},
        {"   Surface Scan Delay: ", true},
        {"   Surface Scan Mode: ", true},
        {"   Total Cache Size: 4.0 GB", false},
        {"   Total Cache Memory Available: 4.0 GB", false},
        {"   Battery/Capacitor Count: 2", false},
        {"   Number of Ports: 3 (2 Internal / 1 External )", false},
        {"   Driver Version: 10.4.0.12", false},
        {"   PCI Address (Domain:Bus:Device.Function): 0000:10:00.0", false},
        {"   Negotiated PCIe Data Rate: PCIe 3.0 x8 (7880 MB/s)", false},
        {"   Controller Mode: RAID", false},
        {"   Controller Mode Reboot: Not Required", false},
        {"   Current Power Mode: ", true},
        {"   Primary Boot Volume: logicaldrive 1 (", true},
        {"   Secondary Boot Volume: None", false},
    };
    // Starting at -1 lets the first expected line stand at index 0.
    int previous = -1;
    for (const auto& [line, prefix] : expected) {
        const int at = LineIndex(lines, line, prefix);
        // A missing line yields -1, which is never greater than the previous index, so absence and
        // wrong order fail the same check. Storing that -1 afterwards lets the next expected line
        // be judged afresh instead of failing along with it.
        EXPECT_GT(at, previous) << line << "\n" << turn.output;
        previous = at;
    }
    // The boot volume is named by the identifier the controller keeps.
    const int boot = LineIndex(lines, "   Primary Boot Volume: logicaldrive 1 (", true);
    // This must stop the test: boot indexes the vector on the next lines, and -1 would turn into a
    // huge unsigned index.
    ASSERT_GE(boot, 0);
    // The 33 characters after the opening parenthesis are a 32-character identifier and the
    // closing parenthesis. The fixed text is 40 characters long, so the whole line has 73.
    EXPECT_EQ(lines[boot].size(), std::string("   Primary Boot Volume: logicaldrive 1 (").size() + 33);
    EXPECT_EQ(lines[boot].back(), ')');
}

TEST_F(ControllerShowOnDefault, ControllerWithoutLogicalDrivesHasNoDriveSettings)
{
    const Turn turn = Begin("ctrl slot=2 show");
    EXPECT_EQ(turn.result, 0) << turn.output;
    // Finding the slot line first proves that a listing was printed; without it the absence checks
    // below would also pass on empty output.
    EXPECT_TRUE(Contains(turn.output, "   Slot: 2\n")) << turn.output;
    // The names are cut short on purpose of matching more than one line: "Surface Scan" covers
    // both the delay and the mode.
    for (const char* absent : {"Rebuild Priority", "Surface Scan", "Queue Depth", "Cache Ratio"})
        EXPECT_FALSE(Contains(turn.output, absent)) << absent;
}

// Summary lines are recognised by their serial number part and then measured column by column: 40
// for the name, 3 for the opening, 18 for the serial number part, and the closing parenthesis at
// index 61.
TEST_F(ControllerShowOnDefault, AllControllersInOneLineEachAndHostBusAdapters)
{
    const Turn all = Begin("ctrl all show");
    EXPECT_EQ(all.result, 0) << all.output;
    int summaries = 0;
    for (const std::string& line : SplitLines(all.output)) {
        // Headings and blank lines carry no serial number and are passed over, so they neither
        // count nor reach the column checks.
        if (line.find("  (sn: ") == std::string::npos)
            continue;
        ++summaries;
        // The name takes 40 columns, "sn: " and the serial number 18.
        ASSERT_GE(line.size(), 61u) << line;
        EXPECT_EQ(line.substr(40, 3), "  (") << line;
        EXPECT_EQ(line.substr(43, 4), "sn: ") << line;
        // substr without a length takes the rest of the line, so the parenthesis must also be the
        // last character. The assertion on 61 keeps the call within range, since substr throws
        // when the start lies beyond the end; at exactly 61 it returns an empty text and the
        // comparison fails.
        EXPECT_EQ(line.substr(61), ")") << line;
    }
    EXPECT_EQ(summaries, 2) << all.output;
    // The name has 29 characters, and the 11 spaces after it fill the column up to 40.
    EXPECT_TRUE(Contains(all.output, "Orrin Array C110-8i in Slot 1           ")) << all.output;

    const Turn adapters = Begin("ctrl nonoa show");
    EXPECT_EQ(adapters.result, 0) << adapters.output;
    EXPECT_TRUE(Contains(adapters.output, "\nNon Orrin Array Controller: ")) << adapters.output;
}

TEST_F(ControllerShowOnDefault, StatusLinesOfControllersDrivesVolumesAndArrays)
{
    const Turn controllers = Begin("ctrl all show status");
    EXPECT_EQ(controllers.result, 0) << controllers.output;
    // Name and status are matched as one text, so the status has to follow directly under its own
    // controller.
    EXPECT_TRUE(Contains(controllers.output, "Orrin Array C110-8i in Slot 1\n   Controller Status: OK\n"))
        << controllers.output;

    const Turn drives = Begin("ctrl slot=1 pd all show status");
    EXPECT_EQ(drives.result, 0) << drives.output;
    EXPECT_TRUE(Contains(drives.output, "   physicaldrive 1I:1:1 (port 1I:box 1:bay 1, ")) << drives.output;
    // The drive's name and its spare mark must be found on the same line, which a search through
    // the whole output could not tell. One such line is enough.
    bool spare = false;
    for (const std::string& line : SplitLines(drives.output))
        spare = spare || (line.rfind("   physicaldrive ", 0) == 0 && Contains(line, ", spare): OK"));
    EXPECT_TRUE(spare) << drives.output;

    const Turn volumes = Begin("ctrl slot=1 ld all show status");
    EXPECT_EQ(volumes.result, 0) << volumes.output;
    EXPECT_TRUE(Contains(volumes.output, "   logicaldrive 1 (")) << volumes.output;
    EXPECT_TRUE(Contains(volumes.output, ", 5): OK\n")) << volumes.output;

    const Turn arrays = Begin("ctrl slot=1 array all show status");
    EXPECT_EQ(arrays.result, 0) << arrays.output;
    EXPECT_TRUE(Contains(arrays.output, "\n   array A: OK\n")) << arrays.output;

    const Turn enclosures = Begin("ctrl slot=2 enclosure all show status");
    EXPECT_EQ(enclosures.result, 0) << enclosures.output;
    EXPECT_TRUE(Contains(enclosures.output, " at Port ")) << enclosures.output;

    // A device kind without a status is refused with an error and a nonzero result, unlike the
    // queries above.
    const Turn tapes = Begin("ctrl slot=1 tapedrive all show status");
    EXPECT_NE(tapes.result, 0) << tapes.output;
    EXPECT_TRUE(Contains(tapes.output, "Error: Cannot show status for this device.")) << tapes.output;
}

// The first half checks the counts and the order of the drives; the second half measures how often
// slot 1 is read, by clearing the machine's log before a command and counting afterwards.
TEST_F(ControllerShowOnDefault, SsdInfoCountsAndRefreshesEachControllerOncePerDriveType)
{
    const Turn info = Begin("ctrl all show ssdinfo");
    EXPECT_EQ(info.result, 0) << info.output;
    EXPECT_TRUE(Contains(info.output, "Orrin Array C110-8i in Slot 1\n"
                                      "   Total Solid State Drives with Wearout Status: 0\n"))
        << info.output;
    EXPECT_TRUE(Contains(info.output, "   Total Solid State SATA Drives: 2\n")) << info.output;
    EXPECT_EQ(Begin("ctrl all show ssdinfo detail").result, 0);

    // Slot 1's two SSDs, in display order.
    const Turn slot1 = Begin("ctrl slot=1 show ssdinfo");
    std::vector<std::string> drives;
    for (const std::string& line : SplitLines(slot1.output)) {
        if (Contains(line, "physicaldrive "))
            drives.push_back(line);
    }
    // Both elements are indexed below, so a different count has to end the test here.
    ASSERT_EQ(drives.size(), 2u) << slot1.output;
    EXPECT_TRUE(Contains(drives[0], "bay 5")) << slot1.output;
    EXPECT_TRUE(Contains(drives[1], "bay 6")) << slot1.output;

    const Turn adapters = Begin("ctrl nonoa show ssdinfo");
    EXPECT_EQ(adapters.result, 0) << adapters.output;
    EXPECT_TRUE(Contains(adapters.output, "Non Orrin Array Controller: ")) << adapters.output;
    EXPECT_TRUE(Contains(adapters.output, "   Total Solid State NVMe Drives: 1\n")) << adapters.output;

    const Turn summary = Begin("ctrl all show ssdinfo summary");
    EXPECT_EQ(summary.result, 0) << summary.output;
    EXPECT_TRUE(Contains(summary.output, "   Total Solid State Drives: ")) << summary.output;
    // Running the summary again must give the same text; counts carried over from the first run
    // would show up as larger totals.
    EXPECT_EQ(Begin("ctrl all show ssdinfo summary").output, summary.output);

    // The listing reads the controller once per drive type, beyond what
    // resolving the target costs. A plain show reads it once: by its own
    // refresh under "all", by the admission of a controller named by slot.
    sim_->machine().Log().Clear();
    Begin("ctrl all show");
    const std::size_t once = Identifies("slot1");
    // A count of zero would make the comparisons below hold without proving anything, as 0 equals
    // 0 and twice 0.
    EXPECT_GT(once, 0u);
    sim_->machine().Log().Clear();
    Begin("ctrl slot=1 show status");
    // Naming the controller by slot has its own cost, measured here with a status query so that it
    // can be subtracted from the cost of the SSD listing.
    const std::size_t resolving = Identifies("slot1");
    EXPECT_EQ(resolving, once);
    sim_->machine().Log().Clear();
    Begin("ctrl slot=1 show");
    EXPECT_EQ(Identifies("slot1"), once);
    sim_->machine().Log().Clear();
    Begin("ctrl slot=1 show ssdinfo");
    // With one read as the unit, resolving costs 1 and the two drive types cost 2, so the command
    // is expected to take 3 in all.
    EXPECT_EQ(Identifies("slot1") - resolving, 2 * once);
}

// The same set-up as the default fixture, but on a machine file whose controllers are in the
// states that the tests below address by slot.
class ControllerShowInStates : public ExecutorFixture {
protected:
    void SetUp() override
    {
        ExecutorFixture::SetUp();
        StartExecutor(WebUiTest::SourcePath("app/cli/tests/data/show_controllers.json"));
    }
};

TEST_F(ControllerShowInStates, NotesWarningsAndStatesOfTheFirstController)
{
    const Turn turn = Begin("ctrl slot=1 show");
    EXPECT_EQ(turn.result, 0) << turn.output;
    // The texts are compared character for character, spelling included. The line breaks at both
    // ends tie most of them to whole lines, so extra words before or after would fail the match.
    for (const char* line :
         {"\nNote: Predictive Spare Activation Mode is enabled, physical drives that are in predictive failure state "
          "will not be available for use as data or spare drives.\n\n",
          "\n   Controller Status: Check the NVRAM status\n",
          "\n   NVRAM Status: Bootstrap NVRAM image failed checksum test, but a backup image was found and "
          "successfully restored. A system restart is needed.\n",
          "\n   Battery/Capacitor Count: 2\n", "\n   Battery/Capacitor Status: Failed (Replace Batteries)\n",
          "\n   Failed Battery Location: Battery 2\n",
          "\n   Warning: Redundant I/0 modules of this storage box are not cabled in a recommened configuration.\n",
          "\n   Spare Activation Mode: Activate on physical drive predictive failure\n"})
        EXPECT_TRUE(Contains(turn.output, line)) << line << "\n" << turn.output;
    // Two batteries are counted but one has failed, so the location line must name battery 2
    // alone.
    EXPECT_FALSE(Contains(turn.output, "Failed Battery Location: Battery 1")) << turn.output;

    // The worn-out SSD counts among those reporting wear-out.
    const Turn info = Begin("ctrl slot=1 show ssdinfo");
    EXPECT_TRUE(Contains(info.output, "   Total Solid State Drives with Wearout Status: 1\n")) << info.output;
    EXPECT_TRUE(Contains(info.output, "   Total Solid State SAS Drives: 1\n")) << info.output;
}

TEST_F(ControllerShowInStates, LockedUpControllerShowsItsLockupLineForItsStatus)
{
    // One locked-up controller does not make the command fail: the result stays 0, its lockup line
    // stands where name and status would be, and slot 3 is still reported normally.
    const Turn status = Begin("ctrl all show status");
    EXPECT_EQ(status.result, 0) << status.output;
    EXPECT_TRUE(Contains(status.output, "\nFailed Controller in Slot 2 (Controller lockup error code: 01A2h)\n"))
        << status.output;
    EXPECT_TRUE(Contains(status.output, "Orrin Array F100-4i in Slot 3\n   Controller Status: OK\n")) << status.output;
}

TEST_F(ControllerShowInStates, FirmwareFamilyCacheNoteAndNoSecrets)
{
    const Turn stack = Begin("ctrl slot=3 show");
    EXPECT_TRUE(Contains(stack.output, "\n   RAID Stack Version: ")) << stack.output;
    EXPECT_TRUE(Contains(stack.output, "\nThis controller supports optional write cache but none was detected. "
                                       "Adding write cache will improve performance and enable the creation of "
                                       "RAID 5 volumes.\n"))
        << stack.output;

    const Turn keys = Begin("ctrl slot=5 show");
    // These two matches show that the encryption part was really printed, which gives the absence
    // checks below their meaning.
    EXPECT_TRUE(Contains(keys.output, "\n   Encryption: Enabled\n")) << keys.output;
    EXPECT_TRUE(Contains(keys.output, "\n   Encryption Key Management Mode: Remote Key Management Mode\n"))
        << keys.output;
    // Whether secrets are set shows; the secrets never do.
    for (const char* secret :
         {"Crypto-Secret-9", "User-Secret-7", "Boot-Secret-5", "Master-Key-Secret-3", "Answer-Secret-1"})
        EXPECT_FALSE(Contains(keys.output, secret)) << secret;
}

} // namespace
} // namespace CliTest
