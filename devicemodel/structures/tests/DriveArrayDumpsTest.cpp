// The erase state and the expansion ability of a simulated controller:
// per-drive arrays placed through offset fields, as answered and rewritten.
#include "devicemodel/structures/dumpers/EraseStateDump.h"
#include "devicemodel/structures/dumpers/ExpansionAbilityDump.h"
#include "devicemodel/structures/tests/ControllerStatusFixture.h"
#include "devicemodel/sysmod/StringSet.h"

namespace DriveArrayDumpsTesting {

using CoreTest::PrintTree;
using CoreTest::ReadGolden;
using CoreTest::TreeForm;
using Sim::AnswerRewrite;

// Both helpers build a new controller and root, run one dumper and return the printed tree.
// Answers must be rewritten before a helper is called, because the dumper sends its command inside
// it.
class DriveArrayDumpsTest : public StructuresTest::ControllerStatusFixture {
protected:
    std::string DumpErase(const char* adapter, std::uint16_t logical, std::uint16_t physical,
                          TreeForm form = TreeForm::Decoded)
    {
        Schema::ArrayController& controller = Controller(adapter, logical, physical);
        const Core::SharedAttributeComposite root = NewRoot();
        DumpEraseState(operation_, controller, root);
        return PrintTree(root, form);
    }

    std::string DumpExpansion(std::uint16_t logical, const char* drives)
    {
        // A logical limit above 32 selects the large adapter. The physical limit stays at 128, so
        // the logical limit alone decides between the direct and the extended status array.
        Schema::ArrayController& controller = Controller(logical > 32 ? "large" : "small", logical, 128);
        const Core::SharedAttributeComposite root = NewRoot();
        DumpSenseExpansionAbility(operation_, controller, root, Interface::SysMod::StringSet(drives, false));
        return PrintTree(root, TreeForm::Decoded);
    }
};

TEST_F(DriveArrayDumpsTest, EraseStateOfALargeControllerNamesEachErasingDrive)
{
    // The simulated controller places the physical words at 512 and the
    // logical ones at 1024; drive 3 and logical drive 0 are erasing.
    Rewrite(0xE5, AnswerRewrite("ERASE_STATE").Bytes(512 + 3 * 2, {0x02, 0x01}).Bytes(1024, {0x01, 0x00}));
    // Words are stored low byte first: physical drive 3 has its word at 512 + 3 * 2 = 518, where
    // the bytes 02h 01h read as 0102h, and logical drive 0 reads 0001h at 1024.
    EXPECT_EQ(DumpErase("large", 64, 256, TreeForm::Full), ReadGolden("data/erase_state_large.txt"));
}

TEST_F(DriveArrayDumpsTest, EraseStateOfASmallControllerHasEmptyArrays)
{
    // The answer names a physical array at 64 and puts an erasing word there, yet limits of 128
    // and 32 are still within the range that has no such arrays. The controller's limits decide,
    // not the offset field.
    Rewrite(0xE5, AnswerRewrite("ERASE_STATE")
                      .Field("wOffsetToPhysicalDriveEraseState", 64)
                      .Field("wMaximumPhysicalDevicesSupported", 128)
                      .Field("wMaximumLogicalDevicesSupported", 32)
                      .Bytes(64, {0x01, 0x01}));
    const std::string tree = DumpErase("small", 32, 128, TreeForm::Full);
    // The member is still recorded with the offset from the answer, but with size 0 and no entries
    // below it.
    EXPECT_EQ(EntryLines(tree, "wPhysicalDriveEraseState"),
              "MEMBER NAME=\"wPhysicalDriveEraseState\" OFFSET=u32:64 SIZE=u64:0 TYPE=\"WORD []\" VALUE=\"\"\n");
    EXPECT_EQ(EntryLines(tree, "wLogicalDriveEraseState"),
              "MEMBER NAME=\"wLogicalDriveEraseState\" OFFSET=u32:0 SIZE=u64:0 TYPE=\"WORD []\" VALUE=\"\"\n");
}

TEST_F(DriveArrayDumpsTest, HostileEraseStateReadsNothingOutsideItsArrays)
{
    struct Case {
        const char* what;
        AnswerRewrite rewrite;
        std::size_t entries;
    };
    // In the first row the marked word at 512 + 255 * 2 = 1022 is the last of the array, so
    // exactly one entry is due. In the second, FFFFFF00h plus the 512 bytes of the array would
    // wrap to 100h in 32 bits, and the word left at the usual place 512 must not be found.
    const Case cases[] = {
        // Indexes up to FFFEh: only the 256 words of the array are visited.
        {"maximum FFFFh",
         AnswerRewrite("ERASE_STATE")
             .Field("wMaximumPhysicalDevicesSupported", 0xFFFF)
             .Bytes(512 + 255 * 2, {0x01, 0x00}),
         1},
        {"offsets past the answer",
         AnswerRewrite("ERASE_STATE")
             .Field("wOffsetToPhysicalDriveEraseState", 0xFFFFFF00)
             .Field("wOffsetToLogicalDriveEraseState", 4000)
             .Bytes(512, {0x01, 0x00}),
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous row's rewrite, which is armed for two answers and may not be used
        // up.
        SetUp();
        Rewrite(0xE5, c.rewrite);
        const std::string tree = DumpErase("large", 64, 256);
        std::size_t entries = 0;
        // Counts the entries of the physical and logical arrays together; going on from at + 1
        // keeps the search from finding the same entry again.
        for (std::size_t at = tree.find("INDEX "); at != std::string::npos; at = tree.find("INDEX ", at + 1))
            ++entries;
        EXPECT_EQ(entries, c.entries);
        TearDown();
    }
}

TEST_F(DriveArrayDumpsTest, ExpansionAbilityDecodesFlagsAndListedDrives)
{
    // Drive 6 is not listed: its status 9 is not recorded.
    Rewrite(0x59,
            AnswerRewrite("SENSE_EXPANSION_ABILITY").Field("dwSupportFlags", 0).Bytes(8, {0, 1, 2, 3, 5, 0, 9, 0}));
    // The bytes from offset 8 are one status per logical drive: drives 0 to 4 answer 0, 1, 2, 3
    // and 5, and drive 7 answers 0. Drive 5 is not listed either, so the golden file has no entry
    // for it.
    EXPECT_EQ(DumpExpansion(32, "0*-*1*-*2*-*3*-*4*-*7"), ReadGolden("data/expansion_ability.txt"));

    // A second answer to the same command needs a new SetUp, which drops the cached first answer
    // and the old rewrite.
    SetUp();
    Rewrite(0x59, AnswerRewrite("SENSE_EXPANSION_ABILITY").Field("dwSupportFlags", 0x1F));
    // 1Fh sets the five low bits, one for each row of the support flag table, and the empty drive
    // list keeps the per-drive statuses out of the way.
    EXPECT_EQ(EntryLines(DumpExpansion(32, ""), "dwSupportFlags"), ReadGolden("data/expansion_all_supported.txt"));
}

TEST_F(DriveArrayDumpsTest, ExtendedExpansionStatusOnlyWhereTheStructurePlacesItInside)
{
    struct Case {
        std::uint16_t limit;
        std::uint16_t offset;
        std::uint16_t maximum;
        std::uint32_t total;
        bool recorded;
    };
    // The array takes one byte per drive of the controller's limit: 100 + 64 = 164 fits a total of
    // 164 but not 163. Offset 0 names no place, and a limit of 32 uses the direct array. In the
    // last row 480 + 10 would fit in 512, while 480 + 64 = 544 does not.
    const Case cases[] = {
        {64, 100, 64, 163, false},
        {64, 100, 64, 164, true},
        {64, 0, 64, 512, false},
        {32, 100, 64, 164, false},
        // The structure's count fits, the controller's limit of 64 does not.
        {64, 480, 10, 512, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.limit << " " << c.offset << " " << c.total);
        SetUp();
        // The statuses sit at 100 for drive 0 and at 100 + 33 = 133 for drive 33, the two drives
        // listed below; drive 33 is beyond what a direct array of 32 could hold.
        Rewrite(0x59, AnswerRewrite("SENSE_EXPANSION_ABILITY")
                          .Field("wOffsetToExtendedTransformationCapabilityStatus", c.offset)
                          .Field("wMaximumLogicalDevicesSupported", c.maximum)
                          .Field("dwTotalStructureLength", c.total)
                          .Bytes(100, {2})
                          .Bytes(133, {3}));
        const std::string lines =
            EntryLines(DumpExpansion(c.limit, "0*-*33"), "bExtendedTransformationCapabilityStatus");
        if (c.recorded)
            EXPECT_EQ(lines, ReadGolden("data/expansion_extended.txt"));
        else
            EXPECT_EQ(lines, "");
        TearDown();
    }
}

} // namespace DriveArrayDumpsTesting
