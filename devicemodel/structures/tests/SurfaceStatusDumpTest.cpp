// The surface status of a simulated controller: index entries for the
// drives present, the logical drive of wCurrentVolume and the extended
// arrays that the controller's limits call for.
#include "devicemodel/structures/dumpers/SurfaceStatusDump.h"
#include "devicemodel/schema/PhysicalDrive.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/structures/tests/ControllerStatusFixture.h"

#include <vector>

namespace SurfaceStatusDumpTesting {

using CoreTest::PrintTree;
using CoreTest::ReadGolden;
using CoreTest::TreeForm;
using Sim::AnswerRewrite;

class SurfaceStatusDumpTest : public StructuresTest::ControllerStatusFixture {
protected:
    // The controller with those limits and logical drives, and the physical
    // drives of those numbers below it.
    Schema::ArrayController& Surface(const char* adapter, std::uint16_t logical, std::uint16_t physical,
                                     std::initializer_list<std::uint16_t> logicalDrives,
                                     std::initializer_list<std::uint16_t> physicalDrives = {})
    {
        Schema::ArrayController& controller = Controller(adapter, logical, physical, logicalDrives);
        for (const std::uint16_t number : physicalDrives)
            controller.AddChild(Core::DevicePtr(new Schema::PhysicalDrive("", number, 0)));
        return controller;
    }

    std::string Dump(Schema::ArrayController& controller, TreeForm form = TreeForm::Decoded)
    {
        const Core::SharedAttributeComposite root = NewRoot();
        DumpSurfaceStatus(operation_, controller, root);
        return PrintTree(root, form);
    }

    // The hand-built members after the walked ones: (name, size) of each.
    static std::vector<std::string> ExtendedMembers(const std::string& tree)
    {
        std::vector<std::string> members;
        std::istringstream lines(tree);
        std::string line;
        while (std::getline(lines, line)) {
            const auto name = line.find("NAME=\"");
            if (line.find("    MEMBER ") != 0 || name == std::string::npos)
                continue;
            const std::string member = line.substr(name + 6, line.find('"', name + 6) - name - 6);
            if (member.find("Extended") == std::string::npos || member.find("dwOffset") == 0)
                continue;
            const auto size = line.find("SIZE=");
            members.push_back(member + " " + line.substr(size, line.find(' ', size) - size));
        }
        return members;
    }
};

TEST_F(SurfaceStatusDumpTest, ElementsOfPresentDrivesNameThem)
{
    // Logical drives 0, 2 and 9 (9 lies beyond the 8 inconsistent blocks),
    // physical drive 100 (only in the 128-drive array: no index below 32
    // counts to it). wCurrentVolume stays as walked on a controller without
    // extended drive maps.
    Rewrite(0x70, AnswerRewrite("SURFACE_STATUS").Field("wCurrentVolume", 2));
    EXPECT_EQ(Dump(Surface("small", 32, 128, {0, 2, 9}, {100})), ReadGolden("data/surface_status_present_drives.txt"));
}

TEST_F(SurfaceStatusDumpTest, LimitsDecideTheExtendedArrays)
{
    struct Case {
        const char* adapter;
        std::uint16_t logical;
        std::uint16_t physical;
        std::vector<std::string> extended;
    };
    const std::vector<std::string> sixLogical = {
        "wExtendedSurfaceAnalysisStatus SIZE=u64:64",     "dwExtendedSurfaceAnalysisPassTime SIZE=u64:64",
        "dwExtendedSurfaceAnalysisPassCount SIZE=u64:64", "wExtendedControllerResets SIZE=u64:64",
        "dwExtendedBlocksReassigned SIZE=u64:64",         "qwExtendedInconsistentBlock SIZE=u64:64"};
    const Case cases[] = {
        // The "large" answer places every extended array; the limits alone choose.
        {"small", 32, 128, {}},
        {"large", 32, 128, {}},
        {"large", 64, 128, sixLogical},
        {"large", 32, 256, {"qwExtendedCurrentBlock SIZE=u64:256"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.adapter) + " " + std::to_string(c.logical) + "/" + std::to_string(c.physical));
        SetUp();
        const std::string tree = Dump(Surface(c.adapter, c.logical, c.physical, {1, 40}, {130, 200}), TreeForm::Full);
        EXPECT_EQ(ExtendedMembers(tree), c.extended);
        if (c.logical == 64) {
            // The status array names no drive; the others name logical drive 40 beyond the first 32.
            EXPECT_EQ(EntryLines(tree, "wExtendedSurfaceAnalysisStatus").find("INDEX"), std::string::npos);
            EXPECT_NE(EntryLines(tree, "qwExtendedInconsistentBlock")
                          .find("INDEX ASSOCIATION={DRIVE_NUMBER=u16:40, TYPE=\"ATTR_VALUE_TYPE_LOGICAL_DRIVE\"} "
                                "VALUE=u16:40"),
                      std::string::npos);
        }
        TearDown();
    }
}

TEST_F(SurfaceStatusDumpTest, ExtendedElementsShowTheirWidthAndStayInTheAnswer)
{
    // Controller resets at 8896 (16-bit), current blocks at 9792 (64-bit) in
    // the simulated answer; the blocks reassigned moved far past its end.
    Rewrite(0x70, AnswerRewrite("SURFACE_STATUS")
                      .Bytes(8896, {0x34, 0x12})
                      .Bytes(9792 + 8, {1, 2, 3, 4, 5, 6, 7, 8})
                      .Field("dwOffsetToExtendedBlocksReassigned", 0xFFFFFF00));
    const std::string tree = Dump(Surface("large", 64, 256, {}), TreeForm::Full);

    const std::string resets = EntryLines(tree, "wExtendedControllerResets");
    const std::string head =
        "MEMBER NAME=\"wExtendedControllerResets\" OFFSET=u32:8896 SIZE=u64:64 TYPE=\"WORD []\" VALUE=\"";
    EXPECT_EQ(resets.substr(0, head.size() + 14), head + "0x1234 0x0000 ");
    // 64 groups of six characters, one blank between them, and no index entries.
    EXPECT_EQ(resets.size(), head.size() + 64 * 7 - 1 + 2);
    EXPECT_NE(EntryLines(tree, "qwExtendedCurrentBlock").find("VALUE=\"0x0000000000000000 0x0807060504030201 "),
              std::string::npos);

    std::string zeros;
    for (int i = 0; i < 64; ++i)
        zeros += i == 0 ? "0x00000000" : " 0x00000000";
    EXPECT_EQ(
        EntryLines(tree, "dwExtendedBlocksReassigned"),
        "MEMBER NAME=\"dwExtendedBlocksReassigned\" OFFSET=u32:4294967040 SIZE=u64:64 TYPE=\"DWORD []\" VALUE=\"" +
            zeros + "\"\n");
}

TEST_F(SurfaceStatusDumpTest, CurrentVolumeNamesItsLogicalDriveWhereMapsAreExtended)
{
    Rewrite(0x70, AnswerRewrite("SURFACE_STATUS").Field("wCurrentVolume", 5));
    Schema::ArrayController& controller = Surface("small", 32, 128, {0});
    auto identify = Schema::IdentifyControllerBuffer::Make();
    ASSERT_TRUE(Structures::WriteField("IDENTIFY_CONTROLLER", "bMoreControllerFlags",
                                       std::span<std::uint8_t>(identify.Bytes(), identify.Size()), 0x40));
    controller.UpdateFromIdentify(identify);
    // No logical drive 5 exists: it is named all the same.
    EXPECT_EQ(EntryLines(Dump(controller), "wCurrentVolume"),
              "MEMBER ASSOCIATION={DRIVE_NUMBER=u16:5, TYPE=\"ATTR_VALUE_TYPE_LOGICAL_DRIVE\"} NAME=\"wCurrentVolume\" "
              "OFFSET=u64:1390 SIZE=u64:2 TYPE=\"WORD\" VALUE=\"0x0005\"\n");
}

TEST_F(SurfaceStatusDumpTest, CurrentBlockCountsSevenDrivesPerPort)
{
    // With 8 drives per port element 9 stands for drive 10 (9 mod 7 + 8);
    // without the attribute element 10 does.
    for (const bool perPort : {true, false}) {
        SCOPED_TRACE(perPort);
        SetUp();
        Schema::ArrayController& controller = Surface("small", 32, 128, {}, {10});
        if (perPort)
            controller.SetAttribute(Core::NamedAttribute("ATTR_NAME_DRIVES_PER_PORT", "8"));
        const std::string lines = EntryLines(Dump(controller), "pdwCurrentBlock");
        EXPECT_EQ(lines.substr(lines.find('\n') + 1),
                  perPort ? "  INDEX ASSOCIATION={DEVICE_NUMBER=u16:10} VALUE=u16:9\n"
                          : "  INDEX ASSOCIATION={DEVICE_NUMBER=u16:10} VALUE=u16:10\n");
        TearDown();
    }
}

TEST_F(SurfaceStatusDumpTest, FailedSenseLeavesOnlyItsErrorStructure)
{
    Refuse(0x70);
    const std::string tree = Dump(Surface("large", 64, 256, {1}, {130}), TreeForm::Full);
    EXPECT_EQ(tree.substr(0, tree.find("ERROR")), "DIAGNOSTIC_DATA\n  STRUCTURE NAME=\"SURFACE_STATUS\"\n    ");
    EXPECT_EQ(tree.find("MEMBER"), std::string::npos);
}

} // namespace SurfaceStatusDumpTesting
