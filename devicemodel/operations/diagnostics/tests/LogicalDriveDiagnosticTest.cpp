// The diagnostic read of logical drives on simulated controllers: the
// structures in their order, what a failed command leaves, the decoded
// records of rewritten answers, the extended maps of large controllers, and
// the serial number and identification pages.
#include "app/startup/tests/SimulatedStartupFixture.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/core/tests/AttributeGroupReading.h"
#include "devicemodel/core/tests/AttributeTreePrinter.h"
#include "devicemodel/operations/diagnostics/ReadDeviceDiagnosticInfo.h"
#include "devicemodel/operations/diagnostics/tests/DiagnosticRead.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/structures/dumpers/VPDPageDumps.h"
#include "platform/sim/AnswerRewrite.h"
#include "platform/sim/SimulatedMachine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace LogicalDriveDiagnosticTesting {

using CoreTest::PrintTree;
using CoreTest::TreeForm;
using DiagnosticsTest::StructureNames;
using Sim::AnswerRewrite;
using Sim::Fault;
using Sim::FaultTarget;

// Runs the diagnostic read of logical drives against simulated controllers and compares what it
// records with expected names and printed text. A test starts a machine, finds a drive by its
// controller's drive limit and its number, arms faults that fail a command or rewrite its answer,
// and reads. The command log, cleared just before the read in question, shows which commands were
// sent. The page tests call a dumper directly on a root of their own. Faults, log and device
// attributes live on between reads of one test, so helpers and tests reset them where it matters.
constexpr const char* kLogicalDrive = "ATTR_VALUE_TYPE_LOGICAL_DRIVE";

// No machine is started in this fixture's SetUp, because the tests need different ones. A test
// calls one of the start methods first and only then looks for drives, arms faults or reads the
// log.
class LogicalDriveDiagnosticTest : public StartupTest::SimulatedStartup {
protected:
    void StartDefault() { StartMachine(SimTest::DescriptionFile{Sim::DefaultMachinePath()}); }
    void StartLarge()
    {
        // The large machine's description is looked up in the directory of the default one, so the
        // two have to stay together.
        StartMachine(SimTest::DescriptionFile{
            (std::filesystem::path(Sim::DefaultMachinePath()).parent_path() / "large.json").string()});
    }

    Sim::SimulatedMachine& Machine() { return sim_->machine(); }

    // Logical drive `number` of the first array controller of that
    // physical-drive limit that has one.
    Core::DevicePtr LogicalDrive(std::uint16_t physicalDrives, int number)
    {
        Core::DeviceFinder controllers(root_);
        controllers.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
        Core::DeviceList found;
        controllers.Find(found, Core::DeviceFinder::Subtree);
        for (const Core::DevicePtr& controller : found) {
            // The drive limit is reached through the controller's BMIC interface, not through its
            // attributes. A found device without that interface gives null here and is passed
            // over.
            auto* transport = dynamic_cast<Interface::SysMod::BMICDevice*>(controller.get());
            if (transport == nullptr || transport->GetMaxPhysicalDevices() != physicalDrives)
                continue;
            // The search starts at the controller and not at the root, so a drive with the same
            // number on another controller cannot match.
            Core::DeviceFinder drives(controller);
            drives.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", kLogicalDrive));
            drives.AddCriterion(Core::NamedAttribute("ATTR_NAME_DRIVE_NUMBER", std::to_string(number)));
            // A controller with the right limit but no such drive does not end the search; the
            // next one is tried.
            if (Core::DevicePtr drive = drives.FindFirst(Core::DeviceFinder::Subtree))
                return drive;
        }
        // An empty handle means that nothing matched. Callers assert on the handle before they use
        // it.
        return Core::DevicePtr();
    }
    // The controller in slot 1 of the default machine is recognised by its limit of 128 physical
    // drives, not by its slot.
    Core::DevicePtr Slot1(int number) { return LogicalDrive(128, number); }

    static std::pair<Core::OperationReturn, Core::SharedAttributeComposite> Read(const Core::DevicePtr& device)
    {
        return DiagnosticsTest::ReadDiagnosticData(device);
    }

    // The decoded form of the root's structure of that name.
    static std::string Decoded(const Core::SharedAttributeComposite& root, const std::string& name)
    {
        for (const auto& structure : CoreTest::Children(root))
            if (CoreTest::Text(structure, "ATTR_NAME_NAME") == name)
                return PrintTree(structure, TreeForm::Decoded);
        return "<no " + name + ">\n";
    }

    // The decoded records of one member of the named structure.
    static std::string Member(const Core::SharedAttributeComposite& root, const std::string& structure,
                              const std::string& member)
    {
        // The search does not stop at a structure of the right name that lacks the member; later
        // structures of that name are looked at as well.
        for (const auto& entry : CoreTest::Children(root)) {
            if (CoreTest::Text(entry, "ATTR_NAME_NAME") != structure)
                continue;
            for (const auto& child : CoreTest::Children(entry))
                if (CoreTest::Text(child, "ATTR_NAME_NAME") == member)
                    return PrintTree(child);
        }
        // Absence comes back as text that no printed member equals. A comparison then fails
        // readably, and a test can also expect the absence itself.
        return "<no " + member + ">\n";
    }

    // The structure read once with the answer of `opcode` rewritten.
    Core::SharedAttributeComposite ReadRewritten(const Core::DevicePtr& device, std::uint8_t opcode,
                                                 const AnswerRewrite& rewrite)
    {
        // Clearing first keeps the previous case's rewrite out of this read. It also drops faults
        // the caller has armed, so a test that needs two rewritten answers at once must arm them
        // itself.
        Machine().Faults().Clear();
        Machine().Faults().Arm(FaultTarget::Bmic(opcode), Fault::Rewrite(rewrite));
        return Read(device).second;
    }

    // A dumper's record below a fresh root.
    template <class Dump>
    std::string DumpPage(const Core::DevicePtr& device, Dump dump)
    {
        // The root carries no attributes, so the printed text begins with the bare line
        // "DIAGNOSTIC_DATA" and the expected texts of the page tests start the same way.
        const Core::SharedAttributeComposite root(
            new Core::AttributeComposite("ATTR_NAME_DIAGNOSTIC_DATA", Core::AttributeMap()));
        Operations::ReadDeviceDiagnosticInfo operation;
        // A cast to a reference throws std::bad_cast if the device is not a logical drive, so a
        // wrong device fails the test at this point.
        auto& logicalDrive = dynamic_cast<Schema::LogicalDrive&>(*device);
        dump(operation, logicalDrive, root);
        return PrintTree(root);
    }

    void ArmInquiry(const Fault& fault)
    {
        // In SCSI, operation code 0x12 is INQUIRY, the command that returns the VPD pages. The
        // BMIC target of the same number, which other tests use for the logical drive status, is a
        // different one.
        Machine().Faults().Clear();
        Machine().Faults().Arm(FaultTarget::Scsi(0x12), fault);
    }
};

// The order is part of the expectation, and tests index by it: the first three entries come from
// the controller, the two pages from the drive. On a mirrored drive MIRROR_DRIVE_PAIR_INFO stands
// between the two groups, at index 3.
const std::vector<std::string> kRaid5Structures = {"IDENTIFY_LOGICAL_DRIVE", "LOGICAL_DRIVE_CONFIG",
                                                   "LOGICAL_DRIVE_STATUS", "VPD_PAGE_80", "VPD_PAGE_83"};

TEST_F(LogicalDriveDiagnosticTest, ControllerStructuresThenTheDrivesOwnPages)
{
    StartDefault();
    const Core::DevicePtr raid5 = Slot1(0);
    const Core::DevicePtr raid10 = Slot1(2);
    ASSERT_TRUE(raid5 && raid10);
    // The mirror structure is recorded on the strength of this attribute, so it is checked before
    // the read relies on it.
    ASSERT_EQ(raid10->GetValueFor("ATTR_NAME_RAID"), "ATTR_VALUE_RAID_10");

    const auto [result, root] = Read(raid5);
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_SUCCESS");
    EXPECT_EQ(StructureNames(root), kRaid5Structures);
    EXPECT_EQ(CoreTest::Text(root, "ATTR_NAME_TYPE"), kLogicalDrive);

    // Drops the commands of discovery and of the first read, so that the count below belongs to
    // the RAID 10 drive alone.
    Machine().Log().Clear();
    const auto [mirrorResult, mirrorRoot] = Read(raid10);
    EXPECT_EQ(StructureNames(mirrorRoot),
              (std::vector<std::string>{"IDENTIFY_LOGICAL_DRIVE", "LOGICAL_DRIVE_CONFIG", "LOGICAL_DRIVE_STATUS",
                                        "MIRROR_DRIVE_PAIR_INFO", "VPD_PAGE_80", "VPD_PAGE_83"}));
    // A single command fetches the pair record here. A controller whose transfer size has been set
    // to 0 needs two, as a later test shows.
    EXPECT_EQ(Machine().Log().Bmic(0x5D).size(), 1u);
    // Every member drive names its partner.
    const std::string pairs = Member(mirrorRoot, "MIRROR_DRIVE_PAIR_INFO", "pwPairedDrive");
    EXPECT_NE(pairs.find("INDEX ASSOCIATION={DEVICE_NUMBER=u16:"), std::string::npos) << pairs;
    // The member drive stands in the entry's association and its partner in the meta value. For a
    // parity group the meta value would hold a plain text instead.
    EXPECT_NE(pairs.find("META_VALUE=(\"ATTR_NAME_ASSOCIATION\", {DEVICE_NUMBER=u16:"), std::string::npos) << pairs;
}

TEST_F(LogicalDriveDiagnosticTest, FailedSensesLeaveErrorStructuresAndTheVisitGoesOn)
{
    StartDefault();
    const Core::DevicePtr raid5 = Slot1(0);
    ASSERT_TRUE(raid5);
    // These are the commands behind the identify, configuration and status structures, the first
    // three names in kRaid5Structures. The drive's own pages are fetched by another command and
    // are not touched.
    for (const std::uint8_t opcode : {0x10, 0x50, 0x12})
        Machine().Faults().Arm(FaultTarget::Bmic(opcode), Fault::CommandStatus(4));
    const auto [result, root] = Read(raid5);
    // A failed command is recorded inside its structure and does not turn the result of the whole
    // read into a failure.
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_SUCCESS");
    EXPECT_EQ(StructureNames(root), kRaid5Structures);
    const auto structures = CoreTest::Children(root);
    // Covers just the three structures whose commands were made to fail. Such a structure keeps
    // its name and place, but has no size, and its children are error entries instead of members.
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(kRaid5Structures[i]);
        EXPECT_EQ(CoreTest::Text(structures[i], "ATTR_NAME_SIZE"), "");
        for (const auto& child : CoreTest::Children(structures[i]))
            EXPECT_EQ(child->first, "ATTR_NAME_ERROR");
    }
    // Index 3 is VPD_PAGE_80, the first structure after the failed ones. Its having children shows
    // that the visit went on.
    EXPECT_EQ(structures[3]->ChildrenBegin() != structures[3]->ChildrenEnd(), true);
}

TEST_F(LogicalDriveDiagnosticTest, MirrorPairsNeedTheRaidAttribute)
{
    StartDefault();
    const Core::DevicePtr raid1 = Slot1(5);
    ASSERT_TRUE(raid1);
    ASSERT_EQ(raid1->GetValueFor("ATTR_NAME_RAID"), "ATTR_VALUE_RAID_1");
    // The drive is still a RAID 1 in the simulated controller. Only the discovered attribute goes,
    // which shows that the read decides by the attribute and not by the controller's answers.
    raid1->RemoveAttribute("ATTR_NAME_RAID");
    Machine().Log().Clear();
    EXPECT_EQ(StructureNames(Read(raid1).second), kRaid5Structures);
    // The pair command is not even sent; it is not a matter of dropping its answer.
    EXPECT_TRUE(Machine().Log().Bmic(0x5D).empty());
}

// Member records of rewritten answers on slot 1's RAID 5 drive: drives 0 to
// 5 hold its data, drive 6 is its spare.
struct MemberCase {
    const char* name;
    // Has to be the command that fills the structure named next, otherwise the rewrite would not
    // show in the member.
    std::uint8_t opcode;
    const char* structure;
    // Names the fields by the structure's layout; fields it does not mention keep what the
    // simulated controller answers.
    AnswerRewrite rewrite;
    const char* member;
    const char* expected; // the member's lines; with a leading blank only those below its own
};

TEST_F(LogicalDriveDiagnosticTest, DecodedRecordsOfRewrittenAnswers)
{
    StartDefault();
    const Core::DevicePtr raid5 = Slot1(0);
    ASSERT_TRUE(raid5);
    // Serves both as the layout name for the rewrite and as the structure to look in. Among its
    // cases, cache state 0x21 is bits 0 and 5, and only set bits are recorded there, while the
    // surface analysis bits are recorded set or clear.
    const char* config = "LOGICAL_DRIVE_CONFIG";
    // In the rebuild cases the extended word decides. With 0xFFFF it names no drive, and the
    // byte's drive 9 is used. With 300, which is 0x012C, the word gets the association and the
    // byte gets none. In the remap case the count of drive 20 leaves no record, because that drive
    // does not belong to the logical drive.
    const char* status = "LOGICAL_DRIVE_STATUS";
    std::vector<std::uint8_t> ends(16);
    // Bit 0 of byte 0 stands for drive 0, and bit 7 of byte 15 for drive 15 * 8 + 7 = 127, so the
    // two bytes mark both ends of a 128-drive map.
    ends[0] = 0x01;
    ends[15] = 0x80;
    // clang-format off
    const MemberCase cases[] = {
        {"boot flag of the identify record", 0x10, "IDENTIFY_LOGICAL_DRIVE",
         AnswerRewrite("IDENTIFY_LOGICAL_DRIVE").Field("bBIOSDisableFlag", 1), "bBIOSDisableFlag",
         "MEMBER NAME=\"bBIOSDisableFlag\" OFFSET=u64:24 SIZE=u64:1 TYPE=\"BYTE\" VALUE=\"0x01\"\n"
         "  BIT_POSITION META_VALUE=(\"ATTR_NAME_BOOT_SUPPORT\", \"ATTR_VALUE_BOOT_SUPPORT_DISABLED\") STATUS=\"ATTR_VALUE_STATUS_INFORMATIONAL\" VALUE=u8:0\n"},
        {"boot flag of the configuration has no status", 0x50, config,
         AnswerRewrite(config).Field("bBIOSDisableFlag", 1), "bBIOSDisableFlag",
         "MEMBER NAME=\"bBIOSDisableFlag\" OFFSET=u64:73 SIZE=u64:1 TYPE=\"BYTE\" VALUE=\"0x01\"\n"
         "  BIT_POSITION META_VALUE=(\"ATTR_NAME_BOOT_SUPPORT\", \"ATTR_VALUE_BOOT_SUPPORT_DISABLED\") VALUE=u8:0\n"},
        {"surface analysis all clear", 0x50, config, AnswerRewrite(config).Field("bSurfaceAnalysisControl", 0),
         "bSurfaceAnalysisControl",
         "MEMBER NAME=\"bSurfaceAnalysisControl\" OFFSET=u64:7 SIZE=u64:1 TYPE=\"BYTE\" VALUE=\"0x00\"\n"
         "  BIT_POSITION META_VALUE=(\"ATTR_NAME_SURFACE_ANALYSIS_CONSISTENCY\", \"ATTR_VALUE_SURFACE_ANALYSIS_CONSISTENCY_ENABLED\") VALUE=u8:0\n"
         "  BIT_POSITION META_VALUE=(\"ATTR_NAME_SURFACE_ANALYSIS_CONSISTENCY_REPAIR\", \"ATTR_VALUE_SURFACE_ANALYSIS_CONSISTENCY_REPAIR_ENABLED\") VALUE=u8:1\n"
         "  BIT_POSITION META_VALUE=(\"ATTR_NAME_SURFACE_ANALYSIS\", \"ATTR_VALUE_SURFACE_ANALYSIS_ENABLED\") VALUE=u8:2\n"
         "  BIT_POSITION META_VALUE=(\"ATTR_NAME_QUICK_REBUILD\", \"ATTR_VALUE_QUICK_REBUILD_ENABLED\") VALUE=u8:3\n"
         "  BIT_POSITION META_VALUE=(\"ATTR_NAME_SURFACE_ANALYSIS_SKIP_NEVER_ACCESSED_REGIONS\", \"ATTR_VALUE_SURFACE_ANALYSIS_SKIP_NEVER_ACCESSED_REGIONS_ENABLED\") VALUE=u8:4\n"
         "  BIT_POSITION META_VALUE=(\"ATTR_NAME_READ_PROTECT\", \"ATTR_VALUE_READ_PROTECT_DISABLED\") VALUE=u8:5\n"
         "  BIT_POSITION META_VALUE=(\"ATTR_NAME_WRITE_PROTECT\", \"ATTR_VALUE_WRITE_PROTECT_DISABLED\") VALUE=u8:7\n"},
        {"surface analysis all set", 0x50, config, AnswerRewrite(config).Field("bSurfaceAnalysisControl", 0xFF),
         "bSurfaceAnalysisControl",
         "MEMBER NAME=\"bSurfaceAnalysisControl\" OFFSET=u64:7 SIZE=u64:1 TYPE=\"BYTE\" VALUE=\"0xFF\"\n"
         "  BIT_POSITION META_VALUE=(\"ATTR_NAME_SURFACE_ANALYSIS_CONSISTENCY\", \"ATTR_VALUE_SURFACE_ANALYSIS_CONSISTENCY_DISABLED\") VALUE=u8:0\n"
         "  BIT_POSITION META_VALUE=(\"ATTR_NAME_SURFACE_ANALYSIS_CONSISTENCY_REPAIR\", \"ATTR_VALUE_SURFACE_ANALYSIS_CONSISTENCY_REPAIR_DISABLED\") VALUE=u8:1\n"
         "  BIT_POSITION META_VALUE=(\"ATTR_NAME_SURFACE_ANALYSIS\", \"ATTR_VALUE_SURFACE_ANALYSIS_DISABLED\") VALUE=u8:2\n"
         "  BIT_POSITION META_VALUE=(\"ATTR_NAME_QUICK_REBUILD\", \"ATTR_VALUE_QUICK_REBUILD_DISABLED\") VALUE=u8:3\n"
         "  BIT_POSITION META_VALUE=(\"ATTR_NAME_SURFACE_ANALYSIS_SKIP_NEVER_ACCESSED_REGIONS\", \"ATTR_VALUE_SURFACE_ANALYSIS_SKIP_NEVER_ACCESSED_REGIONS_DISABLED\") VALUE=u8:4\n"
         "  BIT_POSITION META_VALUE=(\"ATTR_NAME_READ_PROTECT\", \"ATTR_VALUE_READ_PROTECT_ENABLED\") STATUS=\"ATTR_VALUE_STATUS_WARNING\" VALUE=u8:5\n"
         "  BIT_POSITION META_VALUE=(\"ATTR_NAME_WRITE_PROTECT\", \"ATTR_VALUE_WRITE_PROTECT_ENABLED\") STATUS=\"ATTR_VALUE_STATUS_WARNING\" VALUE=u8:7\n"},
        {"fault tolerance 6 without distribution mode 2 names no level", 0x50, config,
         AnswerRewrite(config).Field("wFaultToleranceMode", 6).Field("bDataDistributionMode", 1), "wFaultToleranceMode",
         "MEMBER META_VALUE=(\"ATTR_NAME_RAID\", \"\") NAME=\"wFaultToleranceMode\" OFFSET=u64:12 SIZE=u64:2 TYPE=\"WORD\" VALUE=\"0x0006\"\n"},
        {"cache state good and flushing", 0x50, config, AnswerRewrite(config).Field("bLUCacheState", 0x21), "bLUCacheState",
         "MEMBER NAME=\"bLUCacheState\" OFFSET=u64:269 SIZE=u64:1 TYPE=\"BYTE\" VALUE=\"0x21\"\n"
         "  BIT_POSITION META_VALUE=(\"ATTR_NAME_LU_CACHE_STATE\", \"ATTR_VALUE_LU_CACHE_STATE_GOOD\") VALUE=u8:0\n"
         "  BIT_POSITION META_VALUE=(\"ATTR_NAME_LU_CACHE_STATE\", \"ATTR_VALUE_LU_CACHE_STATE_FLUSHING\") VALUE=u8:5\n"},
        {"unnamed caching algorithm", 0x50, config, AnswerRewrite(config).Field("bLUCacheCachingAlgorithm", 5),
         "bLUCacheCachingAlgorithm",
         "MEMBER NAME=\"bLUCacheCachingAlgorithm\" OFFSET=u64:273 SIZE=u64:1 TYPE=\"BYTE\" VALUE=\"0x05\"\n"},
        {"write-back policy word", 0x50, config, AnswerRewrite(config).Field("bLUCacheWritePolicy", 3), "bLUCacheWritePolicy",
         "MEMBER META_VALUE=(\"ATTR_NAME_LU_CACHE_WRITE_POLICY\", \"ATTR_VALUE_LU_CACHE_WRITE_WRITE_BACK_SAFE\") NAME=\"bLUCacheWritePolicy\" OFFSET=u64:274 SIZE=u64:1 TYPE=\"BYTE\" VALUE=\"0x03\"\n"},
        {"first and last of 128 drives", 0x50, config, AnswerRewrite(config).FieldBytes("pbBigDriveAssignmentMap", ends),
         "pbBigDriveAssignmentMap",
         "MEMBER NAME=\"pbBigDriveAssignmentMap\" OFFSET=u64:98 SIZE=u64:16 TYPE=\"BYTE []\" VALUE=\"0x01 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x80\"\n"
         "  BIT_POSITION ASSOCIATION={DEVICE_NUMBER=u16:0} VALUE=u16:0\n"
         "  BIT_POSITION ASSOCIATION={DEVICE_NUMBER=u16:127} VALUE=u16:127\n"},
        {"unit status OK", 0x12, status, AnswerRewrite(status).Field("bUnitStatus", 0), "bUnitStatus",
         "MEMBER META_VALUE=(\"ATTR_NAME_STATUS\", u8:0) NAME=\"bUnitStatus\" OFFSET=u64:0 SIZE=u64:1 TYPE=\"BYTE\" VALUE=\"0x00\"\n"},
        {"unit status 13 is critical", 0x12, status, AnswerRewrite(status).Field("bUnitStatus", 13), "bUnitStatus",
         "MEMBER META_VALUE=(\"ATTR_NAME_STATUS\", u8:13) NAME=\"bUnitStatus\" OFFSET=u64:0 SIZE=u64:1 STATUS=\"ATTR_VALUE_STATUS_CRITICAL\" TYPE=\"BYTE\" VALUE=\"0x0D\"\n"},
        {"rebuilding names the drive", 0x12, status, AnswerRewrite(status).Field("bUnitStatus", 5).Field("bDriveRebuilding", 4),
         "bDriveRebuilding",
         "MEMBER ASSOCIATION={DEVICE_NUMBER=u16:4} NAME=\"bDriveRebuilding\" OFFSET=u64:425 SIZE=u64:1 TYPE=\"BYTE\" VALUE=\"0x04\"\n"},
        {"no extended rebuild drive: the 128-drive byte names it", 0x12, status,
         AnswerRewrite(status).Field("bUnitStatus", 5).Field("bBigDriveRebuilding", 9).Field("wExtendedDriveRebuilding", 0xFFFF),
         "bBigDriveRebuilding",
         "MEMBER ASSOCIATION={DEVICE_NUMBER=u16:9} NAME=\"bBigDriveRebuilding\" OFFSET=u64:987 SIZE=u64:1 TYPE=\"BYTE\" VALUE=\"0x09\"\n"},
        {"no extended rebuild drive is not annotated", 0x12, status,
         AnswerRewrite(status).Field("bUnitStatus", 5).Field("bBigDriveRebuilding", 9).Field("wExtendedDriveRebuilding", 0xFFFF),
         "wExtendedDriveRebuilding",
         "MEMBER NAME=\"wExtendedDriveRebuilding\" OFFSET=u64:1002 SIZE=u64:2 TYPE=\"WORD\" VALUE=\"0xFFFF\"\n"},
        {"rebuild drive 300: the byte is not annotated", 0x12, status,
         AnswerRewrite(status).Field("bUnitStatus", 5).Field("bBigDriveRebuilding", 9).Field("wExtendedDriveRebuilding", 300),
         "bBigDriveRebuilding",
         "MEMBER NAME=\"bBigDriveRebuilding\" OFFSET=u64:987 SIZE=u64:1 TYPE=\"BYTE\" VALUE=\"0x09\"\n"},
        {"rebuild drive 300", 0x12, status,
         AnswerRewrite(status).Field("bUnitStatus", 5).Field("bBigDriveRebuilding", 9).Field("wExtendedDriveRebuilding", 300),
         "wExtendedDriveRebuilding",
         "MEMBER ASSOCIATION={DEVICE_NUMBER=u16:300} NAME=\"wExtendedDriveRebuilding\" OFFSET=u64:1002 SIZE=u64:2 TYPE=\"WORD\" VALUE=\"0x012C\"\n"},
        {"fatal expansion failure", 0x12, status, AnswerRewrite(status).Field("bExpandFailure", 131), "bExpandFailure",
         "MEMBER META_VALUE=(\"ATTR_NAME_EXPAND_FAILURE_REASON\", \"ATTR_VALUE_EXPAND_FAILURE_REASON_FATAL_ERROR\") NAME=\"bExpandFailure\" OFFSET=u64:537 SIZE=u64:1 STATUS=\"ATTR_VALUE_STATUS_CRITICAL\" TYPE=\"BYTE\" VALUE=\"0x83\"\n"},
        {"no active spare, no replacement records", 0x12, status,
         AnswerRewrite(status).Field("dwActiveSpareMap", 0).Field("bSpareToReplaceMap[1]", 6), "bSpareToReplaceMap", " "},
        {"remap counts of member drives only", 0x12, status,
         AnswerRewrite(status).Field("pwBigRemapCount[1]", 5).Field("pwBigRemapCount[20]", 9), "pwBigRemapCount",
         "   INDEX ASSOCIATION={DEVICE_NUMBER=u16:0} VALUE=u16:0\n"
         "  INDEX ASSOCIATION={DEVICE_NUMBER=u16:1} STATUS=\"ATTR_VALUE_STATUS_WARNING\" VALUE=u16:1\n"
         "  INDEX ASSOCIATION={DEVICE_NUMBER=u16:2} VALUE=u16:2\n"
         "  INDEX ASSOCIATION={DEVICE_NUMBER=u16:3} VALUE=u16:3\n"
         "  INDEX ASSOCIATION={DEVICE_NUMBER=u16:4} VALUE=u16:4\n"
         "  INDEX ASSOCIATION={DEVICE_NUMBER=u16:5} VALUE=u16:5\n"
         "  INDEX ASSOCIATION={DEVICE_NUMBER=u16:6} VALUE=u16:6\n"},
    };
    // clang-format on
    for (const MemberCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The drive is read afresh for each case, with only that case's rewrite armed.
        const std::string printed = Member(ReadRewritten(raid5, c.opcode, c.rewrite), c.structure, c.member);
        const std::string expected = c.expected;
        // A printed member starts with "MEMBER", so a leading blank can serve as a marker. The
        // member's own line is cut off and one blank put before the rest: three blanks in the
        // expected text are the marker and an indent of two, and a lone blank means that no
        // records follow.
        if (expected.starts_with(' '))
            EXPECT_EQ(" " + printed.substr(printed.find('\n') + 1), expected);
        else
            EXPECT_EQ(printed, expected);
    }
}

// Slot 1's RAID 1 drive read with drive 2 as its only member, whose pair
// word says 3.
TEST_F(LogicalDriveDiagnosticTest, PairWordsNameAPartnerOrAParityGroup)
{
    StartDefault();
    const Core::DevicePtr raid1 = Slot1(5);
    ASSERT_TRUE(raid1);
    std::vector<std::uint8_t> driveTwo(16);
    // 0x04 is bit 2 of the first byte, which makes drive 2 the only member.
    driveTwo[0] = 0x04;
    const auto read = [&](std::uint16_t maximumDrives) {
        // Two answers have to be rewritten for the same read, so ReadRewritten, which clears
        // before it arms its one fault, does not serve here.
        Machine().Faults().Clear();
        // The configuration decides which pair words are recorded. With one data drive and no
        // spare given, a single record is left to compare.
        Machine().Faults().Arm(FaultTarget::Bmic(0x50),
                               Fault::Rewrite(AnswerRewrite("LOGICAL_DRIVE_CONFIG")
                                                  .FieldBytes("pbBigDriveAssignmentMap", driveTwo)
                                                  .FieldBytes("pbBigSpareAssignmentMap", {})));
        // The pair word of drive 2 stays 3 throughout; only the stated maximum changes from call
        // to call.
        Machine().Faults().Arm(FaultTarget::Bmic(0x5D),
                               Fault::Rewrite(AnswerRewrite("MIRROR_DRIVE_PAIR_INFO")
                                                  .Field("pwPairedDrive[2]", 3)
                                                  .Field("wMaximumPhysicalDrivesPerLogicalUnit", maximumDrives)));
        return Read(raid1).second;
    };
    // Cuts off the member's own line, which holds the value of the whole array, and leaves the
    // records below it. Without a line break, npos + 1 wraps to 0 and the text stays whole.
    const auto records = [](const std::string& printed) { return printed.substr(printed.find('\n') + 1); };

    // 512 is the highest maximum that does not yet bring the extended list; 513, further down, is
    // the first that does.
    const Core::SharedAttributeComposite mirrored = read(512);
    EXPECT_EQ(records(Member(mirrored, "MIRROR_DRIVE_PAIR_INFO", "pwPairedDrive")),
              "  INDEX ASSOCIATION={DEVICE_NUMBER=u16:2} META_VALUE=(\"ATTR_NAME_ASSOCIATION\", {DEVICE_NUMBER=u16:3}) "
              "VALUE=u16:2\n");
    EXPECT_EQ(Member(mirrored, "MIRROR_DRIVE_PAIR_INFO", "wExtendedPairedDrive"), "<no wExtendedPairedDrive>\n");

    // Above 512 drives per logical drive the extended list is recorded too;
    // on a 128-drive controller it repeats the 256 fixed words.
    const std::string extended = Member(read(513), "MIRROR_DRIVE_PAIR_INFO", "wExtendedPairedDrive");
    // Only the start of the line is compared, since the value goes on for 256 words. The size
    // counts entries, and the offset is a 16-bit number, unlike the 64-bit offsets of the fixed
    // members.
    EXPECT_TRUE(extended.starts_with("MEMBER NAME=\"wExtendedPairedDrive\" OFFSET=u16:0 SIZE=u64:256 TYPE=\"WORD []\" "
                                     "VALUE=\"0x"))
        << extended;
    EXPECT_EQ(records(extended), "  INDEX ASSOCIATION={DEVICE_NUMBER=u16:2} META_VALUE=(\"ATTR_NAME_ASSOCIATION\", "
                                 "{DEVICE_NUMBER=u16:3}) VALUE=u16:2\n");

    // Only the attribute changes. The same word 3, until now the number of a partner drive, is
    // then recorded as a parity group and as text, with no association.
    raid1->SetAttribute(Core::NamedAttribute("ATTR_NAME_RAID", "ATTR_VALUE_RAID_50"));
    EXPECT_EQ(records(Member(read(512), "MIRROR_DRIVE_PAIR_INFO", "pwPairedDrive")),
              "  INDEX ASSOCIATION={DEVICE_NUMBER=u16:2} META_VALUE=(\"ATTR_NAME_PARITY_GROUP\", \"3\") VALUE=u16:2\n");
}

// The names of the member entries built by hand (their offsets are 16-bit),
// in order.
std::vector<std::string> ExtendedMembers(const Core::SharedAttributeComposite& root, const std::string& structure,
                                         std::vector<std::string>* sizes = nullptr)
{
    std::vector<std::string> names;
    for (const auto& entry : CoreTest::Children(root)) {
        if (CoreTest::Text(entry, "ATTR_NAME_NAME") != structure)
            continue;
        for (const auto& member : CoreTest::Children(entry)) {
            const Core::AttributeMap map = member->second.ToMap();
            // The type of the stored offset tells the two kinds of member apart. Held yields null
            // unless the value is an unsigned short, so members with a 64-bit offset are skipped,
            // as are those without an offset.
            if (!map.Contains("ATTR_NAME_OFFSET") ||
                map.FindConst("ATTR_NAME_OFFSET")->second.Held<unsigned short>() == nullptr)
                continue;
            names.push_back(CoreTest::Text(member, "ATTR_NAME_NAME"));
            // Sizes are appended in step with the names, and the list is not cleared first. A
            // caller that reuses its list has to empty it between calls.
            if (sizes != nullptr)
                sizes->push_back(CoreTest::Text(member, "ATTR_NAME_SIZE"));
        }
    }
    return names;
}

// Compared as whole lists, so both the names and their order count.
const std::vector<std::string> kExtendedConfigMaps = {"bExtendedDriveAssignmentMap", "bExtendedSpareAssignmentMap"};
const std::vector<std::string> kExtendedStatusMaps = {"bExtendedDriveFailureMap",        "bExtendedReplacementDriveMap",
                                                      "bExtendedActiveSpareMap",         "bExtendedReplacedMarkedOKMap",
                                                      "wExtendedSpareToReplaceMap",      "wExtendedRemapCount",
                                                      "bExtendedRedundantPathFailureMap"};

std::string ControllerOfPhysicalDrives(int limit)
{
    // Describes one controller with three drives of 300 GiB and a RAID 5 drive numbered 0 across
    // them. Only the physical-drive limit varies, so any difference between two such machines
    // comes from the limit.
    return R"({"name": "limits", "adapters": [{"id": "ctl", "slot": 1, "pci": {"bus": 16}, "controller": {
        "model": "MARROK", "serialNumber": "OACLIMIT0001", "maxLogicalDrives": 32, "maxPhysicalDrives": )" +
           std::to_string(limit) + R"(,
        "ports": [{"name": "1I"}], "boxes": [{"number": 1, "port": "1I", "bays": 4}],
        "physicalDrives": [{"index": 0, "box": 1, "bay": 1, "sizeGiB": 300},
                           {"index": 1, "box": 1, "bay": 2, "sizeGiB": 300},
                           {"index": 2, "box": 1, "bay": 3, "sizeGiB": 300}],
        "arrays": [{"drives": [0, 1, 2], "logicalDrives": [{"number": 0, "raid": "5", "sizeGiB": 100}]}]}}]})";
}

TEST_F(LogicalDriveDiagnosticTest, ExtendedMapsBeyond128PhysicalDrives)
{
    // The two limits lie on either side of the boundary: at 128 no extended map is recorded, at
    // 129 all of them are.
    for (const int limit : {128, 129}) {
        SCOPED_TRACE(limit);
        if (limit != 128) {
            // The test framework calls SetUp and TearDown once per test, but this body needs two
            // machines. The first is taken down by hand and the fixture set up again; the
            // framework's own TearDown then ends the second.
            TearDown();
            SetUp();
        }
        StartMachine(ControllerOfPhysicalDrives(limit));
        // The limit is also the search key, so finding the drive shows that the controller reports
        // the limit from the description.
        const Core::DevicePtr drive = LogicalDrive(static_cast<std::uint16_t>(limit), 0);
        ASSERT_TRUE(drive);
        const Core::SharedAttributeComposite root = Read(drive).second;
        std::vector<std::string> sizes;
        const std::vector<std::string> config = ExtendedMembers(root, "LOGICAL_DRIVE_CONFIG", &sizes);
        const std::vector<std::string> status = ExtendedMembers(root, "LOGICAL_DRIVE_STATUS");
        if (limit == 128) {
            EXPECT_TRUE(config.empty());
            EXPECT_TRUE(status.empty());
            continue;
        }
        EXPECT_EQ(config, kExtendedConfigMaps);
        // Bitmaps of 129 drives take 17 bytes: 136 drive bits.
        EXPECT_EQ(sizes, (std::vector<std::string>{"136", "136"}));
        EXPECT_EQ(status, kExtendedStatusMaps);
        // The array's three data drives, as bits of the extended map.
        const std::string map = Member(root, "LOGICAL_DRIVE_CONFIG", "bExtendedDriveAssignmentMap");
        EXPECT_NE(map.find("  BIT_POSITION ASSOCIATION={DEVICE_NUMBER=u16:2} VALUE=u16:2\n"), std::string::npos) << map;
    }
}

// Starts the large machine and keeps a RAID 50 drive together with its controller, whose limit of
// 256 is above the 128 drives of the fixed maps. A failed assertion in SetUp keeps the test body
// from running, so the tests use both members unchecked.
class LargeControllerTest : public LogicalDriveDiagnosticTest {
protected:
    void SetUp() override
    {
        LogicalDriveDiagnosticTest::SetUp();
        StartLarge();
        raid50_ = LogicalDrive(256, 33);
        ASSERT_TRUE(raid50_);
        ASSERT_EQ(raid50_->GetValueFor("ATTR_NAME_RAID"), "ATTR_VALUE_RAID_50");
        controller_ = dynamic_cast<Interface::SysMod::BMICDevice*>(Core::FindOwningController(raid50_).get());
        ASSERT_NE(controller_, nullptr);
        ASSERT_EQ(controller_->GetMaxPhysicalDevices(), 256);
        // Comes last, so that the commands of startup and discovery do not count in the tests.
        Machine().Log().Clear();
    }

    Core::DevicePtr raid50_;
    // Not owned: it is taken from a handle that is gone after the statement, so the discovered
    // device tree has to keep the controller alive.
    Interface::SysMod::BMICDevice* controller_ = nullptr;
};

TEST_F(LargeControllerTest, RecordsTheExtendedMapsOfItsStructures)
{
    const Core::SharedAttributeComposite root = Read(raid50_).second;
    std::vector<std::string> sizes;
    EXPECT_EQ(ExtendedMembers(root, "LOGICAL_DRIVE_CONFIG", &sizes), kExtendedConfigMaps);
    // The configuration maps give their size in drive bits, so 256 drives make 256. The status
    // bitmaps below give theirs in bytes: 256 / 8 = 32.
    EXPECT_EQ(sizes, (std::vector<std::string>{"256", "256"}));
    // ExtendedMembers only appends. Without this the two configuration sizes would stand before
    // the status sizes.
    sizes.clear();
    EXPECT_EQ(ExtendedMembers(root, "LOGICAL_DRIVE_STATUS", &sizes), kExtendedStatusMaps);
    // Bitmaps count bytes, arrays entries.
    EXPECT_EQ(sizes, (std::vector<std::string>{"32", "32", "32", "32", "256", "256", "32"}));
    const std::string map = Member(root, "LOGICAL_DRIVE_CONFIG", "bExtendedDriveAssignmentMap");
    // Drive 130 is bit 2 of byte 16, just past the end of a 16-byte map for 128 drives, so only
    // the extended map can show it.
    EXPECT_NE(map.find("  BIT_POSITION ASSOCIATION={DEVICE_NUMBER=u16:130} VALUE=u16:130\n"), std::string::npos) << map;
}

TEST_F(LargeControllerTest, MirrorInfoSizeIsProbedOnceThenRemembered)
{
    // A size of 0 makes the controller count as not yet asked. The read then sends the command
    // twice, first to learn the size and then to fetch the record.
    controller_->SetTransferSize(0x5D, 0);
    EXPECT_EQ(StructureNames(Read(raid50_).second)[3], "MIRROR_DRIVE_PAIR_INFO");
    EXPECT_EQ(Machine().Log().Bmic(0x5D).size(), 2u);

    // Replaces whatever the first read left with a known value, so that the length of the next
    // command can be checked against it.
    controller_->SetTransferSize(0x5D, 1536);
    Machine().Log().Clear();
    Read(raid50_);
    const auto sent = Machine().Log().Bmic(0x5D);
    ASSERT_EQ(sent.size(), 1u);
    // One command of exactly the stored length shows that the stored size was used without a new
    // probe.
    EXPECT_EQ(sent[0].dataLength, 1536u);
}

TEST_F(LargeControllerTest, AFailedMirrorInfoLeavesItsErrorStructure)
{
    Machine().Faults().Arm(FaultTarget::Bmic(0x5D), Fault::CommandStatus(4, -1));
    const Core::SharedAttributeComposite root = Read(raid50_).second;
    // The mirror structure is picked by position below, so the count is asserted first. All six
    // are there even though one command failed.
    ASSERT_EQ(StructureNames(root).size(), 6u);
    const auto mirror = CoreTest::Children(root)[3];
    EXPECT_EQ(CoreTest::Text(mirror, "ATTR_NAME_NAME"), "MIRROR_DRIVE_PAIR_INFO");
    EXPECT_EQ(CoreTest::Text(mirror, "ATTR_NAME_SIZE"), "");
    EXPECT_EQ(CoreTest::Children(mirror).at(0)->first, "ATTR_NAME_ERROR");
}

// The pages as a logical drive answers them, rewritten.
struct PageCase {
    const char* name;
    std::vector<std::uint8_t> page; // empty: CHECK CONDITION, illegal request
    // Null where the text is not in the table; the test then builds it, depending on whether the
    // page is empty.
    const char* expected; // below the root line
};

std::vector<std::uint8_t> Page(std::vector<std::uint8_t> header, std::vector<std::uint8_t> body)
{
    // Both arguments are copies, so the header can be extended and returned. As the result is
    // again a byte list, calls can be nested to append several parts.
    header.insert(header.end(), body.begin(), body.end());
    return header;
}

TEST_F(LogicalDriveDiagnosticTest, SerialNumberPage)
{
    StartDefault();
    const Core::DevicePtr drive = Slot1(0);
    ASSERT_TRUE(drive);
    // 251 bytes and the 4-byte header make a page of 255 bytes. A length field of 255 then claims
    // 4 bytes more than follow the header, and 251 is the size expected in the record.
    const std::string full(251, 'S');
    const PageCase cases[] = {
        {"empty serial",
         {0x00, 0x80, 0x00, 0x00},
         "  STRUCTURE NAME=\"VPD_PAGE_80\"\n"
         "    MEMBER NAME=\"bProductSerialNumber\" SIZE=u8:0 TYPE=\"char []\" VALUE=\"\"\n"},
        {"trailing blanks kept", Page({0x00, 0x80, 0x00, 0x06}, {'A', 'B', '1', '2', ' ', ' '}),
         "  STRUCTURE NAME=\"VPD_PAGE_80\"\n"
         "    MEMBER NAME=\"bProductSerialNumber\" SIZE=u8:6 TYPE=\"char []\" VALUE=\"AB12  \"\n"},
        // Hostile: a page length of 255 in a 255-byte page.
        {"length past the page", Page({0x00, 0x80, 0x00, 0xFF}, std::vector<std::uint8_t>(full.begin(), full.end())),
         nullptr},
        {"check condition", {}, nullptr},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Sense key 5 is ILLEGAL REQUEST, and additional sense code 0x24 with qualifier 0 is
        // INVALID FIELD IN CDB, the usual reply to a page that is not supported.
        ArmInquiry(c.page.empty() ? Fault::CheckCondition(5, 0x24, 0)
                                  : Fault::Rewrite(AnswerRewrite().Replace(c.page)));
        const std::string printed = DumpPage(drive, DumpVPDPage80);
        if (c.expected != nullptr) {
            EXPECT_EQ(printed, std::string("DIAGNOSTIC_DATA\n") + c.expected);
        } else if (!c.page.empty()) {
            EXPECT_EQ(printed, "DIAGNOSTIC_DATA\n  STRUCTURE NAME=\"VPD_PAGE_80\"\n"
                               "    MEMBER NAME=\"bProductSerialNumber\" SIZE=u8:251 TYPE=\"char []\" VALUE=\"" +
                                   full + "\"\n");
        } else {
            // The structure is still recorded, with error entries in place of the serial number.
            // SCSI status 0x02 is CHECK CONDITION, and the last three entries repeat the sense
            // data that was armed.
            EXPECT_EQ(printed, "DIAGNOSTIC_DATA\n"
                               "  STRUCTURE NAME=\"VPD_PAGE_80\"\n"
                               "    ERROR NAME=\"wCommandStatus\" TYPE=\"WORD\" VALUE=\"0x0000\"\n"
                               "    ERROR NAME=\"bScsiStatus\" TYPE=\"BYTE\" VALUE=\"0x02\"\n"
                               "    ERROR NAME=\"bSenseKey\" TYPE=\"BYTE\" VALUE=\"0x05\"\n"
                               "    ERROR NAME=\"bASC\" TYPE=\"BYTE\" VALUE=\"0x24\"\n"
                               "    ERROR NAME=\"bASCQ\" TYPE=\"BYTE\" VALUE=\"0x00\"\n");
        }
    }
}

// One designator instance as recorded.
std::string DesignatorLines(const char* codeSet, const char* type, const char* association, const char* length,
                            const std::string& identifier)
{
    const auto byte = [](const char* name, const char* value) {
        return std::string("        MEMBER NAME=\"") + name + "\" SIZE=u8:1 TYPE=\"BYTE\" VALUE=\"" + value + "\"\n";
    };
    // The offset is 0 for a second designator too, and the identifier's size is 124 whatever its
    // real length. Only the length byte and the number of bytes in the value vary.
    return "      MEMBER_STRUCTURE_INSTANCE OFFSET=u64:0\n" + byte("bCodeSet", codeSet) +
           byte("bIdentifierType", type) + byte("bAssociation", association) + byte("bIdentifierLength", length) +
           "        MEMBER NAME=\"bIdentifier\" SIZE=u8:124 TYPE=\"BYTE []\" VALUE=\"" + identifier + "\"\n";
}

TEST_F(LogicalDriveDiagnosticTest, DeviceIdentificationPage)
{
    StartDefault();
    const Core::DevicePtr drive = Slot1(0);
    ASSERT_TRUE(drive);
    const std::string head = "DIAGNOSTIC_DATA\n"
                             "  STRUCTURE NAME=\"VPD_PAGE_83\"\n"
                             "    MEMBER_STRUCTURE NAME=\"array\" TYPE=\"DEVICE_IDENTIFICATION []\"\n";
    // The 4-byte header gives code set 1, type 3 (NAA) and length 8. With its 8 identifier bytes
    // the designator takes 12 bytes.
    const std::vector<std::uint8_t> naa = {0x01, 0x03, 0x00, 0x08, 0x50, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};
    // The second byte packs two fields: 0x10 is association 1 in bits 4 and 5 and type 0 in the
    // low four bits. The length 0x10 makes 16 identifier bytes and 20 in all, so together with the
    // NAA designator the page length is 32.
    std::vector<std::uint8_t> vendor = {0x02, 0x10, 0x00, 0x10};
    for (std::uint8_t b = 0; b < 16; ++b)
        vendor.push_back(static_cast<std::uint8_t>(0xA0 + b));
    const std::string naaText =
        DesignatorLines("0x01", "0x03", "0x00", "0x08", "0x50 0x01 0x02 0x03 0x04 0x05 0x06 0x07");
    const std::string vendorText =
        DesignatorLines("0x02", "0x00", "0x01", "0x10",
                        "0xA0 0xA1 0xA2 0xA3 0xA4 0xA5 0xA6 0xA7 0xA8 0xA9 0xAA 0xAB 0xAC 0xAD 0xAE 0xAF");
    std::vector<std::uint8_t> overlong = naa;
    // Claims 0x40, or 64, identifier bytes where only 2 follow. The 12 bytes before it and these 6
    // make the page length of 18. The designator is left out entirely, and the one before it
    // stays.
    overlong.insert(overlong.end(), {0x01, 0x03, 0x00, 0x40, 0x11, 0x22});
    struct Case {
        const char* name;
        std::vector<std::uint8_t> page;
        std::string expected;
    };
    // Where no designator is accepted, the structure and its empty array line still stand. The
    // case with another page code carries a valid designator, so its absence from the expected
    // text comes from the page code alone.
    const Case cases[] = {
        {"shorter than one designator", Page({0x00, 0x83, 0x00, 0x07}, std::vector<std::uint8_t>(7, 0x01)), head},
        {"an 8-byte NAA and a 16-byte vendor identifier", Page(Page({0x00, 0x83, 0x00, 32}, naa), vendor),
         head + naaText + vendorText},
        {"another page code", Page({0x00, 0x93, 0x00, 12}, naa), head},
        // Hostile: the last designator claims more bytes than the page has.
        {"last designator past the page", Page({0x00, 0x83, 0x00, 18}, overlong), head + naaText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArmInquiry(Fault::Rewrite(AnswerRewrite().Replace(c.page)));
        EXPECT_EQ(DumpPage(drive, DumpVPDPage83), c.expected);
    }
    ArmInquiry(Fault::CheckCondition(5, 0x24, 0));
    const std::string failed = DumpPage(drive, DumpVPDPage83);
    // The error entry follows the structure's line directly, so a failed command does not leave
    // the array line that an answered page gets even without designators.
    EXPECT_TRUE(failed.starts_with("DIAGNOSTIC_DATA\n  STRUCTURE NAME=\"VPD_PAGE_83\"\n    ERROR ")) << failed;
    EXPECT_NE(failed.find("ERROR NAME=\"bSenseKey\" TYPE=\"BYTE\" VALUE=\"0x05\""), std::string::npos) << failed;
}

} // namespace LogicalDriveDiagnosticTesting
