// The power mode, monitoring, maintenance and subsystem records of a
// simulated controller, as answered and as rewritten to hostile answers.
#include "devicemodel/structures/dumpers/MaintenanceDumps.h"
#include "devicemodel/structures/dumpers/PowerModeDump.h"
#include "devicemodel/structures/tests/ControllerStatusFixture.h"

namespace MaintenanceDumpsTesting {

using CoreTest::PrintTree;
using CoreTest::ReadGolden;
using CoreTest::TreeForm;
using Sim::AnswerRewrite;

class MaintenanceDumpsTest : public StructuresTest::ControllerStatusFixture {
protected:
    template <class Dumper>
    std::string Dump(Dumper dumper, const char* adapter = "small", std::uint16_t physical = 128,
                     TreeForm form = TreeForm::Decoded)
    {
        Schema::ArrayController& controller = Controller(adapter, 32, physical);
        const Core::SharedAttributeComposite root = NewRoot();
        dumper(operation_, controller, root);
        return PrintTree(root, form);
    }
};

TEST_F(MaintenanceDumpsTest, PowerModeDecodesTheThreeModeBitsOfBothMembers)
{
    struct Case {
        std::uint32_t operational;
        std::uint32_t configured;
        const char* golden;
    };
    const Case cases[] = {
        {2, 4, "data/power_mode_2_4.txt"},
        // Several bits each in ascending order; bits above 2 mean nothing.
        {7, 0xFFFFFFF9, "data/power_mode_7_fff9.txt"},
        {0, 0xF8, "data/power_mode_none.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        SetUp();
        Rewrite(0xEE, AnswerRewrite("GET_POWER_MODE")
                          .Field("dwPowerModeOperational", c.operational)
                          .Field("dwPowerModeConfigured", c.configured)
                          .Field("dwWarningMap", 0x104));
        EXPECT_EQ(Dump(DumpGetPowerMode, "small", 128, TreeForm::Full), ReadGolden(c.golden));
        TearDown();
    }
}

TEST_F(MaintenanceDumpsTest, MonitoringStatusIsTheWalkAlone)
{
    Rewrite(
        0x72,
        AnswerRewrite("MNP_STATUS").Field("wCurrentDrive", 5).Field("wTimerRemaining", 0x1234).Field("wMNPDelay", 60));
    EXPECT_EQ(Dump(DumpMNPStatus, "small", 128, TreeForm::Full), ReadGolden("data/mnp_status.txt"));
}

TEST_F(MaintenanceDumpsTest, MaintenanceFlagsGiveIndexEntriesWithTheirKnownBits)
{
    // Drive 200 lies beyond the limit of 128 but within the 256 direct bytes.
    Rewrite(0x17, AnswerRewrite("MAINTENANCE_OPERATION")
                      .Field("pbMaintenanceFlags[5]", 0x07)
                      .Field("pbMaintenanceFlags[6]", 0x08)
                      .Field("pbMaintenanceFlags[200]", 0x02));
    EXPECT_EQ(Dump(DumpMaintenanceOperation), ReadGolden("data/maintenance_direct.txt"));
}

TEST_F(MaintenanceDumpsTest, MaintenanceAbove128DrivesAddsTheExtendedFlags)
{
    // The extended flags at 300: drive 1 in both arrays, drive 130 only
    // there. A limit of exactly 128 has no extended array (above).
    Rewrite(0x17, AnswerRewrite("MAINTENANCE_OPERATION")
                      .Field("pbMaintenanceFlags[1]", 0x01)
                      .Field("wOffsetToExtendedMaintenanceFlags", 300)
                      .Bytes(301, {0x01})
                      .Bytes(430, {0x04}));
    EXPECT_EQ(Dump(DumpMaintenanceOperation, "large", 256), ReadGolden("data/maintenance_extended.txt"));
}

TEST_F(MaintenanceDumpsTest, ExtendedFlagsPlacedOutsideTheAnswerReadAsZero)
{
    Rewrite(0x17, AnswerRewrite("MAINTENANCE_OPERATION").Field("wOffsetToExtendedMaintenanceFlags", 0xFFF0));
    const std::string member =
        EntryLines(Dump(DumpMaintenanceOperation, "large", 256, TreeForm::Full), "bExtendedMaintenanceFlags");
    std::string zeros;
    for (int i = 0; i < 256; ++i)
        zeros += i == 0 ? "0x00" : " 0x00";
    EXPECT_EQ(member,
              "MEMBER NAME=\"bExtendedMaintenanceFlags\" OFFSET=u16:65520 SIZE=u64:256 TYPE=\"BYTE []\" VALUE=\"" +
                  zeros + "\"\n");
}

TEST_F(MaintenanceDumpsTest, SubsystemRevisionsAreAnnotatedAsTexts)
{
    // A revision of all 16 bytes stops at its field, though the next one
    // follows without a NUL.
    Rewrite(0x66, AnswerRewrite("SUBSYSTEM_PARAMETERS")
                      .FieldBytes("sHBAFirmwareRev",
                                  {'1', '.', '2', '3', '-', 'b', 'u', 'i', 'l', 'd', '-', '0', '0', '4', '2', 'X'})
                      .FieldBytes("sHBAModeOptionROMRev", {'9', '.', '8', '7'}));
    EXPECT_EQ(Dump(DumpSubsystemParameters), ReadGolden("data/subsystem_revisions.txt"));

    // An all-zero revision is still annotated, with an empty text.
    SetUp();
    Rewrite(0x66, AnswerRewrite("SUBSYSTEM_PARAMETERS").FieldBytes("sHBAFirmwareRev", {}));
    EXPECT_EQ(EntryLines(Dump(DumpSubsystemParameters), "sHBAFirmwareRev").substr(0, 72),
              "MEMBER META_VALUE=(\"ATTR_NAME_FELDSPAR_HBA_FIRMWARE_REV\", \"\") NAME=\"sHBA");
}

} // namespace MaintenanceDumpsTesting
