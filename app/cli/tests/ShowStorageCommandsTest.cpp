// Show command lines through the executor on the default machine, as the
// command-line program runs them: logical drives, arrays, the config layout
// of a controller's storage, enclosures with their SEP and expander, ports
// and remote volumes; and the reads the printers make on the way.
#include "app/cli/tests/ExecutorFixture.h"
#include "platform/sim/CommandLog.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// SetUp starts the simulated machine and the executor, Run sends one command line through Begin
// and hands back the printed text, and the two counting helpers look at what reached the machine's
// command log meanwhile. Counts cover everything since the last Clear of that log, so a test
// clears it just before the line it wants to measure.
class ShowStorageCommands : public CliTest::ExecutorFixture {
protected:
    // The fixtures for other machines replace this and call ExecutorFixture::SetUp themselves
    // rather than this version, so the default machine is not started before theirs.
    void SetUp() override
    {
        ExecutorFixture::SetUp();
        StartCommandLine("platform/sim/machines/default.json");
    }

    // The machine under the command-line program's registration: its
    // diagnostic reads (cache statistics, SEP information) are offered,
    // unlike the browser's.
    void StartCommandLine(const std::string& machine)
    {
        // The scope is kept in a member because the executor goes on using the machine after this
        // function returns. A second call within one test would construct the new scope before the
        // old one is destroyed, since the assignment evaluates its right side first.
        sim_ = std::make_unique<SimTest::MachineScope>(SimTest::DescriptionFile{WebUiTest::SourcePath(machine)});
        // A fatal assertion leaves only this function, not its caller. The fixtures call this as
        // the last step of SetUp, and GoogleTest does not run the test body after a fatal failure
        // there, so no command line is sent to a machine that did not open.
        ASSERT_TRUE(sim_->Opened());
        // The steps from here on depend on their order: the machine is open, then the operations
        // are registered, then the executor is prepared, started and waited for. The registration
        // and the executor are given the same program name.
        VWDOPL::RegisterOPLOperations("arvocli", false, false, true);
        VWDCOMMON::SynchronousProcess* executor = VWDCML_PRIVATE::PrepareCliExecutor("arvocli", false);
        // This has to be fatal, because the next two calls dereference the pointer.
        ASSERT_NE(executor, nullptr);
        VWDCOMMON::StartCliExecutorThread(*executor);
        // Waiting here means that the first Run of a test finds an executor that is ready to take
        // its line.
        VWDCOMMON::WaitForCliExecutorReady(*executor);
    }

    // Keeps only the output of what Begin returns. A command that goes wrong therefore shows up in
    // these tests as text that differs from the expected text.
    std::string Run(const std::string& line) { return Begin(line).output; }

    // The text from the first occurrence of `from` on; empty when absent.
    static std::string From(const std::string& text, const std::string& from)
    {
        // The position is checked before substr because substr throws std::out_of_range when it is
        // given npos. Callers can tell a missing text by the empty result.
        const auto at = text.find(from);
        return at == std::string::npos ? std::string() : text.substr(at);
    }

    // Statistics senses of the caching pair's volume (number 5) on slot 1.
    std::size_t StatisticsReads()
    {
        // Counts matching records since the log was last cleared, so the number means something
        // only relative to that Clear or to another run counted the same way.
        return sim_->machine()
            .Log()
            .Find([](const Sim::CommandRecord& record) {
                // All four conditions are needed: without the target, senses of other volumes on
                // the same adapter would be counted too. The volume number is not the number that
                // the show commands print: the cache for logical drive 2 is volume 5 here and is
                // listed as logicaldrive 6.
                return record.adapter == "slot1" && record.kind == Sim::RequestKind::Bmic && record.opcode == 0xC1 &&
                       record.target32 == 0x10005u;
            })
            .size();
    }

    // Counts by kind, opcode and adapter without looking at the target, so commands to different
    // devices behind one adapter are added together. Like StatisticsReads, it covers the log since
    // its last Clear.
    std::size_t Count(Sim::RequestKind kind, std::uint8_t opcode, const std::string& adapter)
    {
        std::size_t count = 0;
        // The conditional operator binds more loosely than the && chain, so the three comparisons
        // together choose between adding 1 and adding 0.
        for (const Sim::CommandRecord& record : sim_->machine().Log().Entries())
            count += record.kind == kind && record.opcode == opcode && record.adapter == adapter ? 1 : 0;
        return count;
    }
};

// The record is compared as a whole, so an added, missing or reordered line fails the test. Its
// numbers agree with one another: 1280 KB / 256 KB gives 5 data strips, which with one parity
// strip fits RAID 5 on six drives, and the two partitions of 200.0 GB and 300.0 GB add up to the
// drive's 500.0 GB.
TEST_F(ShowStorageCommands, LogicalDriveRecordWithStripeDisksAndLabel)
{
    EXPECT_EQ(Run("ctrl slot=1 ld 1 show"),
              "\n"
              "Orrin Array C110-8i in Slot 1\n"
              "\n"
              "   array A\n"
              "\n"
              "      Logical Drive: 1\n"
              "         Size: 500.0 GB\n"
              "         Fault Tolerance: 5\n"
              "         Heads: 255\n"
              "         Sectors Per Track: 32\n"
              "         Cylinders: 65535\n"
              "         Strip Size: 256 KB\n"
              "         Full Stripe Size: 1280 KB\n"
              "         Status: OK\n"
              "         Caching:  Enabled\n"
              "         Parity Initialization Status: Initialization Completed\n"
              "         Unique Identifier: 600F3A10D3B6F4AE8C596ECD592B0D4C\n"
              "         Disk Name: \\\\.\\PhysicalDrive0 (Disk 0) (Bus: 0,Target: 0,Lun: 0)\n"
              "         Mount Points: D:\\ 200.0 GB Partition Number 3, E:\\ 300.0 GB "
              "Partition Number 4\n"
              "         Logical Drive Label: System\n"
              "         Drive Type: Data\n"
              "         LD Acceleration Method: Controller Cache\n"
              "\n");
}

// The fragment runs from the label to the drive type, which fixes both the place of the groups in
// the record and that nothing else is printed between them. The drive in bay 6 is rebuilding,
// which goes with the Recovering state that the summary listing prints for this logical drive.
TEST_F(ShowStorageCommands, MirrorGroupsListTheirMembers)
{
    EXPECT_NE(Run("ctrl slot=1 ld 3 show")
                  .find("         Logical Drive Label: Scratch\n"
                        "         Mirror Group 1:\n"
                        "            physicaldrive 1I:1:1 (port 1I:box 1:bay 1, SAS, 1288.4 GB, OK)\n"
                        "            physicaldrive 1I:1:2 (port 1I:box 1:bay 2, SAS, 1288.4 GB, OK)\n"
                        "            physicaldrive 1I:1:3 (port 1I:box 1:bay 3, SAS, 1288.4 GB, OK)\n"
                        "         Mirror Group 2:\n"
                        "            physicaldrive 1I:1:4 (port 1I:box 1:bay 4, SAS, 1288.4 GB, OK)\n"
                        "            physicaldrive 1I:1:5 (port 1I:box 1:bay 5, SAS, 1288.4 GB, OK)\n"
                        "            physicaldrive 1I:1:6 (port 1I:box 1:bay 6, SAS, 1288.4 GB, Rebuilding)\n"
                        "         Drive Type: Data\n"),
              std::string::npos);
}

TEST_F(ShowStorageCommands, CachedDriveReadsItsStatisticsAfresh)
{
    // Starting with an empty log makes the count taken below belong to this one command, without
    // the reads made while the machine was started.
    sim_->machine().Log().Clear();
    const std::string text = Run("ctrl slot=1 ld 2 show");
    // The pair's counters are read from the caching volume (number 5); every
    // read also counts hits of its own, so only their start is fixed.
    const std::string statistics = From(text, "         Read Cache Hits: 75");
    // Fatal, because the remaining text checks search within this tail. The whole output is
    // printed on failure, as the empty tail would say nothing about what went wrong.
    ASSERT_FALSE(statistics.empty()) << text;
    // The search starts at the line break after the hit count, so the digits that follow 75 stay
    // open. The rate holds still while the hits creep up: 7500 hits and 2500 misses give 7500 /
    // 10000 = 75%, and 7510 hits give 7510 / 10010, which is still 75% as a whole number.
    EXPECT_NE(statistics.find("\n         Read Cache Misses (Total): 2500\n"
                              "         Read Cache Hit Rate: 75%\n"
                              "         Write Cache Hits: 300"),
              std::string::npos);
    // Begins at a line break for the same reason, leaving the last digit of the write hits open:
    // 300 matches 3000 up to 3009. With 1000 misses, 3000 hits give 3000 / 4000 = 75%.
    EXPECT_NE(statistics.find("\n         Write Cache Misses (Total): 1000\n"
                              "         Write Cache Hit Rate: 75%\n"
                              "         LD Acceleration Method: QSN Orrincache\n"),
              std::string::npos);
    // Reading the drives senses the pair's statistics too; the record adds
    // exactly one read of its own.
    const std::size_t withStatistics = StatisticsReads();
    // The first count is already stored by now, so the log can be emptied for the comparison run.
    sim_->machine().Log().Clear();
    Run("ctrl slot=1 ld 1 show");
    // Logical drive 1 is accelerated by the controller cache, so its record prints no statistics
    // and its run shows the reads that finding the drives costs anyway. If that is 1, the cached
    // drive must have cost 2. Comparing the two runs keeps the test independent of how many such
    // reads there are.
    EXPECT_EQ(withStatistics, StatisticsReads() + 1);
}

// Drives are grouped under their array, and the array heading stands once per group. The expected
// lines cover the variants of the one-line form: plain, cached, recovering with its percentage,
// and a caching drive that names the drive it serves.
TEST_F(ShowStorageCommands, SummaryLinesOfEveryLogicalDrive)
{
    EXPECT_EQ(Run("ctrl slot=1 ld all show"),
              "\n"
              "Orrin Array C110-8i in Slot 1\n"
              "\n"
              "   array A\n"
              "\n"
              "      logicaldrive 1 (500.0 GB, RAID 5, OK)\n"
              "      logicaldrive 2 (2.0 TB, RAID 6, OK, cached)\n"
              "      logicaldrive 3 (600.0 GB, RAID 1+0, Recovering, 5% complete)\n"
              "\n"
              "   array B\n"
              "\n"
              "      logicaldrive 4 (1.5 TB, RAID 1+0, OK)\n"
              "      logicaldrive 5 (6.4 TB, RAID 0, OK)\n"
              "\n"
              "   OrrinCache array C\n"
              "\n"
              "      logicaldrive 6 (400.0 GB, RAID 1, OK, OrrinCache for Logical Drive 2)\n"
              "\n");
}

// The sizes count in steps of 1024: 2457600 MB is 2400 GB, and 4.7 TB is 4800 GB rounded, so the
// array holds 7200 GB, of which 2400 / 7200 = 33.3% is unused and 66.7% is used.
TEST_F(ShowStorageCommands, ArraysInDetailAndOnOneLine)
{
    EXPECT_EQ(Run("ctrl slot=1 array A show"), "\n"
                                               "Orrin Array C110-8i in Slot 1\n"
                                               "\n"
                                               "   Array: A\n"
                                               "      Interface Type: SAS\n"
                                               "      Unused Space: 2457600  MB (33.3%)\n"
                                               "      Used Space: 4.7 TB (66.7%)\n"
                                               "      Status: OK\n"
                                               "      Array Type: Data \n"
                                               "      Spare Type: dedicated\n"
                                               "\n"
                                               "\n"
                                               "\n");
    // The one-line form gives the unused space without a percentage. The caching array is headed
    // "OrrinCache Array C" here but "OrrinCache array C" above the logical drives, and since the
    // comparison is exact, the two spellings must stay apart.
    EXPECT_EQ(Run("ctrl slot=1 array all show"), "\n"
                                                 "Orrin Array C110-8i in Slot 1\n"
                                                 "\n"
                                                 "   array A (SAS, Unused Space: 2457600  MB)\n"
                                                 "\n"
                                                 "   array B (SAS, Unused Space: 0  MB)\n"
                                                 "\n"
                                                 "   OrrinCache Array C (Solid State SATA, Unused Space: 819200  MB)\n"
                                                 "\n"
                                                 "\n");
}

// The layout is checked by fragments that overlap the seams between blocks, because the number of
// empty lines there depends on which block came before. Checking a block by itself would not
// notice a line gained or lost at its edge.
TEST_F(ShowStorageCommands, ConfigLayoutGroupsEachArraysDrives)
{
    const std::string text = Run("ctrl slot=1 show config");
    // One blank line before each port; no controller heading after the
    // controller's own block.
    EXPECT_NE(text.find("\n\n   Port Name: 1I\n\n   Port Name: 2I\n\n   Port Name: 1E\n"), std::string::npos) << text;
    // The first and the last occurrence are at the same offset when the heading is not repeated,
    // so a second heading further down makes the two searches disagree.
    EXPECT_EQ(text.find("Orrin Array C110-8i in Slot 1"), text.rfind("Orrin Array C110-8i in Slot 1"));
    // No blank line before the first array; each array closes with an
    // empty line, and one more stands before each logical-drive and drive
    // group, and before each later array.
    EXPECT_NE(text.find("Box 2, OK\n   array A (SAS, Unused Space: 2457600  MB)\n"
                        "\n"
                        "\n"
                        "      logicaldrive 1 (500.0 GB, RAID 5, OK)\n"
                        "      logicaldrive 2 (2.0 TB, RAID 6, OK, cached)\n"
                        "      logicaldrive 3 (600.0 GB, RAID 1+0, Recovering, 5% complete)\n"
                        "\n"
                        "      physicaldrive 1I:1:1"),
              std::string::npos)
        << text;
    // Starts with the end of the previous array's last drive line, a spare, so that the single
    // empty line between two arrays is part of the match.
    EXPECT_NE(text.find("spare)\n"
                        "\n"
                        "   array B (SAS, Unused Space: 0  MB)\n"
                        "\n"
                        "\n"
                        "      logicaldrive 4 (1.5 TB, RAID 1+0, OK)\n"
                        "      logicaldrive 5 (6.4 TB, RAID 0, OK)\n"
                        "\n"
                        "      physicaldrive 2I:2:1"),
              std::string::npos)
        << text;
    // The two leading line breaks require an empty line before this array without tying the test
    // to the drive that happens to be listed last in array B.
    EXPECT_NE(text.find("\n\n   OrrinCache Array C (Solid State SATA, Unused Space: 819200  MB)\n"
                        "\n"
                        "\n"
                        "      logicaldrive 6 (400.0 GB, RAID 1, OK, OrrinCache for Logical Drive 2)\n"
                        "\n"
                        "      physicaldrive 2I:2:5"),
              std::string::npos)
        << text;

    // The detail block's own empty line comes first: three in all.
    const std::string detail = Run("ctrl slot=1 show config detail");
    // The line break that ends the spare type line is followed by three more, which makes the
    // three empty lines. The plain layout has two at this place.
    EXPECT_NE(detail.find("      Spare Type: dedicated\n"
                          "\n"
                          "\n"
                          "\n"
                          "      Logical Drive: 1\n"),
              std::string::npos)
        << detail;
    // Here a single empty line separates the last logical drive record from the drive group, as in
    // the plain layout.
    EXPECT_NE(detail.find("         LD Acceleration Method: Controller Cache\n"
                          "\n"
                          "      physicaldrive 1I:1:1"),
              std::string::npos)
        << detail;
}

TEST_F(ShowStorageCommands, ASpareListedAloneStandsUnderItsArray)
{
    // Searching backwards from offset 0 can match only at the very start, so a result of 0 means
    // that the output begins with this text. The rest of the drive's record is left open.
    EXPECT_EQ(Run("ctrl slot=1 pd 1I:1:7 show").rfind("\nOrrin Array C110-8i in Slot 1\n"
                                                     "\n"
                                                     "   array A\n"
                                                     "\n"
                                                     "      physicaldrive 1I:1:7\n",
                                                     0),
              0u);
}

// Two things are checked: the order of the printed blocks, with the enclosure first, then its
// expander, its SEP and its drives, and that the detail form makes more reads than the short form.
TEST_F(ShowStorageCommands, EnclosureDetailRefreshesItsSepAndExpander)
{
    // Cleared so that the buffer reads counted after this command are its own.
    sim_->machine().Log().Clear();
    const std::string text = Run("ctrl slot=2 enclosure all show detail");
    EXPECT_NE(text.find("      Location: External\n"
                        "      Active Path: 2E:2, OK\n"
                        "      Standby Path: 1I:2, OK\n"
                        "\n"
                        "   Expander 150 \n"
                        "      Device Number: 150\n"
                        "      Firmware Version: 2.04\n"
                        "      WWID: 5F3A1C0001300960\n"
                        "      Port: 2E\n"
                        "      Box: 2\n"
                        "      Vendor ID: ORRIN\n"
                        "      Model: OR-SAS-EXP24\n"
                        "\n"
                        "   SXB24 Enclosure Processor \n"
                        "      Device Number: 151\n"),
              std::string::npos)
        << text;
    // This continues in the SEP's block and ends with the drives, so it also fixes that the SEP's
    // module and backplane data come before the drive list and that the list closes with an empty
    // line.
    EXPECT_NE(text.find("      LED Control PSOC: (1) 0126\n"
                        "      SEP Zoning: on\n"
                        "      IO Module Board Serial Number: OIB24A0102\n"
                        "      IO Module Serial Number: OIM24A0102\n"
                        "      IO Module Part Number: OR-IOM-24G1\n"
                        "      IO Module Spare Part Number: OR-IOM-24G1-S\n"
                        "      IO Module System SKU: OR-JBOD-24\n"
                        "      Backplane 1 Board Serial Number: OBB24A0102\n"
                        "      Backplane 1 Serial Number: OBP24A0102\n"
                        "      Backplane 1 Part Number: OR-BP-24SFF\n"
                        "      Backplane 1 Spare Part Number: OR-BP-24SFF-S\n"
                        "      Backplane 1 System SKU: OR-JBOD-24\n"
                        "\n"
                        "   Physical Drives\n"
                        "      physicaldrive 2E:2:1 (port 2E:box 2:bay 1, Solid State SAS, 1717.9 GB, OK)\n"
                        "      physicaldrive 2E:2:2 (port 2E:box 2:bay 2, Solid State SAS, 1717.9 GB, OK)\n"
                        "\n"),
              std::string::npos)
        << text;
    // A second drive list that starts with a drive of port 1I shows that drives are listed under
    // their own enclosure: the list checked above holds only drives of port 2E.
    EXPECT_NE(text.find("   Physical Drives\n      physicaldrive 1I:1:1"), std::string::npos) << text;
    // Beyond what resolving the target reads, the detail form reads the
    // SEP's memories (its zoning, modes and information) again.
    const std::size_t memory = Count(Sim::RequestKind::Scsi, 0x3C, "slot2");
    // The detail run's count has been taken, so the log is emptied and the short form is run as
    // the baseline.
    sim_->machine().Log().Clear();
    Run("ctrl slot=2 enclosure all show");
    // Asks for more reads rather than an exact difference, because how many the detail form adds
    // depends on what it fetches from the SEP.
    EXPECT_GT(memory, Count(Sim::RequestKind::Scsi, 0x3C, "slot2"));
}

TEST_F(ShowStorageCommands, PortsOnOneLineAndInDetail)
{
    // In this listing the ports follow the controller heading with no empty line between them, and
    // each name carries the port's mode in brackets. The config layout prints the same kind of
    // line without the mode.
    EXPECT_EQ(Run("ctrl slot=2 port all show"), "\n"
                                                "Orrin Array V100-4i in Slot 2\n"
                                                "   Port Name: 1I (RAID)\n"
                                                "   Port Name: 2E (RAID)\n"
                                                "\n");
    // The mode moves from the heading to a line of its own in the detail form. The block is
    // matched up to its closing empty line, so a further property printed after the cable's part
    // number would fail the test.
    EXPECT_NE(Run("ctrl slot=2 port all show detail")
                  .find("   Port Name: 2E\n"
                        "         Port ID: 1\n"
                        "         Port Mode: RAID\n"
                        "         Port Connection Number: 1\n"
                        "         SAS Address: 5F3A1C0001000100\n"
                        "         Port Location: External\n"
                        "         Pending Port Mode: RAID\n"
                        "         Managed Cable Connected: True\n"
                        "         Managed Cable Length: 2\n"
                        "         Managed Cable Serial Number: OMC0042\n"
                        "         Managed Cable Part Number: OR-MC-SFF8644-2M\n"
                        "\n"),
              std::string::npos);
}

TEST_F(ShowStorageCommands, RemoteVolumesInTheConfigLayout)
{
    // Remote volumes are numbered from 0 here, and the two lines follow each other directly. The
    // identifiers differ only in their last digit, 0 and 1, so volumes listed in the wrong order
    // would be noticed.
    EXPECT_NE(Run("ctrl slot=2 show config")
                  .find("      Logical Drive: 0 Unique Identifier: 600F3A10EA010000000000A000000000\n"
                        "      Logical Drive: 1 Unique Identifier: 600F3A10EA010000000000A000000001\n"),
              std::string::npos);
}

// A controller of arrays in every state the printers tell apart.
class ShowStorageStates : public ShowStorageCommands {
protected:
    void SetUp() override
    {
        // Calls the executor fixture's set-up directly and passes over the parent's, which would
        // start the default machine first.
        ExecutorFixture::SetUp();
        StartCommandLine("app/cli/tests/data/show_storage.json");
    }
};

TEST_F(ShowStorageStates, ProgressEraseAndRapidParityOfLogicalDrives)
{
    // One listing supplies all the summary checks below, so they describe the same moment of the
    // machine.
    const std::string summaries = Run("ctrl slot=3 ld all show");
    // The line break at both ends makes each entry match a whole line, so nothing extra may follow
    // the closing bracket. The transformation shows two decimals (42.50%) while the recovery shows
    // a whole number (35%), and the failed and the erasing drive show no percentage.
    for (const char* line : {"\n      logicaldrive 1 (100.0 GB, RAID 5, Transforming, 42.50% complete)\n",
                             "\n      logicaldrive 2 (100.0 GB, RAID 1, Recovering, 35% complete)\n",
                             "\n      logicaldrive 5 (10.0 GB, RAID 0, Failed)\n",
                             "\n      logicaldrive 7 (10.0 GB, RAID 0, Erase In Progress)\n"})
        EXPECT_NE(summaries.find(line), std::string::npos) << line << summaries;
    // The queued notice opens with an empty line and is wrapped at 79.
    EXPECT_NE(summaries.find("\n\nThis logical drive is queued for rapid parity initialization.  The logical\n"
                             "drive will not be available to the operating system until the initialization\n"
                             "process completes.  Most operations on the logical drive will not be available \n"
                             "while the initialization is queued or in progress.\n"
                             "      logicaldrive 8 (10.0 GB, RAID 5, Queued for Rapid Parity Initialization)\n"),
              std::string::npos)
        << summaries;

    // The summary gives the erase as a state only; the progress of 40% and the pattern appear in
    // the drive's own record.
    const std::string erasing = Run("ctrl slot=3 ld 7 show");
    EXPECT_NE(erasing.find("         Status: Erase In Progress\n"), std::string::npos) << erasing;
    EXPECT_NE(erasing.find("         Erase Status: Erase In Progress\n"
                           "         Erase Pattern: zero\n"
                           "         Erase Percent Complete: 40%\n"),
              std::string::npos)
        << erasing;
    // The label is printed as it is stored; the controller's encryption
    // brings the drive's encryption line.
    const std::string first = Run("ctrl slot=3 ld 1 show");
    // The label contains markup characters on purpose: the command line must print them unchanged,
    // not as character entities.
    EXPECT_NE(first.find("         Logical Drive Label: <b>Bold</b> & co\n"), std::string::npos) << first;
    EXPECT_NE(first.find("         LD Acceleration Method: Controller Cache\n         Encryption: Off\n"),
              std::string::npos)
        << first;
}

TEST_F(ShowStorageStates, ArrayWarnings)
{
    // The arrays are read from a single listing, and the fragments include the lines around a
    // warning because a warning changes the spacing of its block.
    const std::string text = Run("ctrl slot=3 array all show detail");
    // With a warning, one empty line comes before it and three after it, ahead of the next array.
    // The healthy array at the end of this test is followed by two.
    EXPECT_NE(text.find("      Status: Not OK. Logical Drives Not Contiguous\n"
                        "      Array Type: Data \n"
                        "\n"
                        "      Warning: The logical drives on this array are not contiguous.\n"
                        "\n"
                        "\n"
                        "\n"
                        "   Array: D\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("      Status: Failed Physical Drive\n"
                        "      Array Type: Data \n"
                        "\n"
                        "      Warning: One of the drives on this array have failed or has been removed.\n"),
              std::string::npos)
        << text;
    // The spare's warning comes after the spare type line, and its continuation lines keep the
    // indent of the block. The match is exact, so the places where the text is wrapped count too.
    EXPECT_NE(text.find("      Spare Type: dedicated\n"
                        "\n"
                        "      Warning: A spare drive assigned to this array is too small. Any spare assigned\n"
                        "      to the array must be at least as large as the smallest data drive in the\n"
                        "      array.  Some operations on the array will not be available until the\n"
                        "      spare drive is replaced.\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("      Warning: There is a drive currently being erased on this array. In order to\n"
                        "       revert the status of the array back to OK, the erasing drive must be\n"
                        "      reenabled.\n"),
              std::string::npos)
        << text;
    // Healthy arrays carry no warning.
    EXPECT_NE(text.find("   Array: A\n"
                        "      Interface Type: SAS\n"
                        "      Unused Space: 3532800  MB (95.8%)\n"
                        "      Used Space: 150.0 GB (4.2%)\n"
                        "      Status: OK\n"
                        "      Array Type: Data \n"
                        "\n"
                        "\n"
                        "   Array: B\n"),
              std::string::npos)
        << text;
}

// Both halves are shown, because the relation is worded differently from each side: the primary
// names its backup and the backup names its primary. Testing one side alone would not notice the
// roles being swapped on the other.
TEST_F(ShowStorageStates, SplitMirrorHalvesNameEachOther)
{
    EXPECT_NE(Run("ctrl slot=3 array H show")
                  .find("      Array Type: Primary Array in a split mirror backup set with Array I as its backup.\n"),
              std::string::npos);
    EXPECT_NE(Run("ctrl slot=3 array I show")
                  .find("      Array Type: Backup Array in a split mirror backup set with Array H as its primary.\n"),
              std::string::npos);
}

// The large machine's parity groups, degraded fan and failed path.
class ShowLargeMachine : public ShowStorageCommands {
protected:
    void SetUp() override
    {
        // As in the other derived fixtures, only the executor's set-up runs before this machine is
        // started.
        ExecutorFixture::SetUp();
        StartCommandLine("platform/sim/machines/large.json");
    }
};

TEST_F(ShowLargeMachine, ParityGroupsFanAndPaths)
{
    // The group count is expected directly below the fault tolerance; the RAID 5 record checked
    // earlier goes straight on to the heads.
    EXPECT_NE(Run("ctrl slot=8 ld 34 show")
                  .find("         Fault Tolerance: 50\n"
                        "         Number of Parity Groups: 2\n"),
              std::string::npos);
    const std::string enclosures = Run("ctrl slot=9 enclosure all show detail");
    // The box's own line only points to the details, so the fan line that explains the state has
    // to follow it directly.
    EXPECT_NE(enclosures.find("Box 1, Not OK: Check device status detail\n"
                              "      Fan Status: Degraded\n"),
              std::string::npos)
        << enclosures;
    // Paths are listed with their role and state, and the same connector may appear more than
    // once: 2E:3 is a working standby path and also the failed active one. A printer that merged
    // entries by name would lose the failure.
    EXPECT_NE(enclosures.find("      Standby Path: 1E:3, OK\n"
                              "      Standby Path: 2E:3, OK\n"
                              "      Active Path: 2E:3, Path Failure\n"),
              std::string::npos)
        << enclosures;
}

} // namespace

// A controller in mixed mode whose array drive waits for HBA mode: it fits
// both the HBA-mode pass and the data-drive pass of a listing.
class ShowMixedModeStorage : public ShowStorageCommands {
protected:
    void SetUp() override
    {
        // Skips the parent's set-up, so only the large machine is started.
        ExecutorFixture::SetUp();
        StartCommandLine("platform/sim/machines/large.json");
    }

    // Counts matches that overlap, because the search resumes one character after the previous
    // match: "aa" is found twice in "aaa". The texts searched for in this fixture cannot overlap
    // themselves, so for them it is a plain count.
    static std::size_t Occurrences(const std::string& text, const std::string& part)
    {
        std::size_t count = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }
};

TEST_F(ShowMixedModeStorage, ADriveFittingTwoPassesIsListedOnce)
{
    // The space and opening bracket end the bay number, so that a drive in bay 10 or 11 is not
    // counted as this one.
    const std::string drive = "physicaldrive 2I:2:1 (";
    // Both commands list drives in several passes, so both are checked.
    for (const char* line : {"ctrl slot=9 pd all show", "ctrl slot=9 show config"}) {
        const std::string text = Run(line);
        // Exactly one is required in both directions: 2 would mean that the second pass listed the
        // drive again, and 0 that the drive was left out altogether.
        EXPECT_EQ(Occurrences(text, drive), 1u) << line << "\n" << text;
    }
    // The array heading is checked as well, since a second pass could repeat the heading even when
    // it prints no drive under it. The line break after the letter restricts the match to a bare
    // heading.
    EXPECT_EQ(Occurrences(Run("ctrl slot=9 pd all show"), "   array A\n"), 1u);
}
