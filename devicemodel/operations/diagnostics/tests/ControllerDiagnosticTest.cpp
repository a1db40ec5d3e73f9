// The diagnostic read of array controllers on simulated machines: the
// structures in the report's order and the commands behind them, what
// rejected commands and the controller's attributes leave out, the decoded
// identification and drive maps of rewritten answers, and the local NVRAM
// of both generations.
#include "app/startup/tests/SimulatedStartupFixture.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/tests/AttributeGroupReading.h"
#include "devicemodel/core/tests/AttributeTreePrinter.h"
#include "devicemodel/operations/diagnostics/ControllerIdentifyDecode.h"
#include "devicemodel/operations/diagnostics/tests/DiagnosticRead.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/structures/tests/ControllerLimits.h"
#include "platform/sim/AnswerRewrite.h"
#include "platform/sim/SimulatedMachine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace ControllerDiagnosticTesting {

using CoreTest::PrintTree;
using CoreTest::TreeForm;
using DiagnosticsTest::StructureNames;
using Sim::AnswerRewrite;
using Sim::Fault;
using Sim::FaultTarget;

// Serial numbers by which Controller() finds its device. The first belongs to the default machine,
// the other two to the large one, so a test must have started the matching machine.
constexpr const char* kSlot1 = "OAC1A2B3C4D5";
constexpr const char* kTamber = "OACT4B3E0001";
constexpr const char* kKestle = "OACK3E5L0001";

// Fixture for whole diagnostic reads of a controller. A test starts a machine, finds the
// controller by serial number, arms faults or changes attributes, and reads; the helpers then cut
// one member, the structure names or the sent opcodes out of the result. No machine runs until a
// test or a derived SetUp starts one.
class ControllerDiagnosticTest : public StartupTest::SimulatedStartup {
protected:
    void StartDefault() { StartMachine(SimTest::DescriptionFile{Sim::DefaultMachinePath()}); }
    void StartLarge() { StartMachine(SimTest::DescriptionFile{MachinePath("large.json")}); }
    static std::string MachinePath(const char* name)
    {
        // The other machine descriptions lie in the same directory as the default one.
        return (std::filesystem::path(Sim::DefaultMachinePath()).parent_path() / name).string();
    }

    Sim::SimulatedMachine& Machine() { return sim_->machine(); }

    // Both criteria must hold, and the whole tree below root_ is searched. Without a match the
    // pointer is null, which is why callers check it before the read.
    Core::DevicePtr Controller(const char* serialNumber)
    {
        Core::DeviceFinder finder(root_);
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_CONTROLLER_SERIAL_NUMBER", serialNumber));
        return finder.FindFirst(Core::DeviceFinder::Subtree);
    }

    static std::pair<Core::OperationReturn, Core::SharedAttributeComposite> Read(const Core::DevicePtr& device)
    {
        return DiagnosticsTest::ReadDiagnosticData(device);
    }

    // The member entry of the named structure, with everything below it.
    static std::string Member(const Core::SharedAttributeComposite& root, const std::string& structure,
                              const std::string& member)
    {
        // Returns the printed subtree, so expectations cover the member's own attributes and all
        // its decoded children. Entries of other structures are skipped, and a member name that
        // occurs elsewhere does no harm.
        for (const auto& entry : CoreTest::Children(root)) {
            if (CoreTest::Text(entry, "ATTR_NAME_NAME") != structure)
                continue;
            for (const auto& child : CoreTest::Children(entry))
                if (CoreTest::Text(child, "ATTR_NAME_NAME") == member)
                    return PrintTree(child);
        }
        // A text instead of an empty string, so a comparison that fails names the member that was
        // not found.
        return "<no " + member + ">\n";
    }

    // The hand-built extended drive maps of IDENTIFY_CONTROLLER: name, offset and size.
    static std::vector<std::string> ExtendedMaps(const Core::SharedAttributeComposite& root)
    {
        // Relies on IDENTIFY_CONTROLLER being the first structure of the report. Each map becomes
        // one text such as "bExtendedDrivePresentMap 512 136", with the size in bits.
        std::vector<std::string> maps;
        for (const auto& child : CoreTest::Children(CoreTest::Children(root).at(0))) {
            const std::string name = CoreTest::Text(child, "ATTR_NAME_NAME");
            // A match at position 0 makes this a prefix test. pbBigDrivePresentMap and the other
            // maps of fixed size do not pass it.
            if (name.rfind("bExtended", 0) == 0)
                maps.push_back(name + " " + CoreTest::Text(child, "ATTR_NAME_OFFSET") + " " +
                               CoreTest::Text(child, "ATTR_NAME_SIZE"));
        }
        return maps;
    }

    // Every answer to `opcode` rewritten (the visit identifies twice).
    void RewriteAll(std::uint8_t opcode, const AnswerRewrite& rewrite)
    {
        // Earlier faults go first, so that calls in a loop replace each other's rewrite instead of
        // piling up.
        Machine().Faults().Clear();
        Machine().Faults().Arm(FaultTarget::Bmic(opcode), Fault::Rewrite(rewrite, -1));
    }

    // The controller commands sent, in order.
    std::vector<int> BmicOpcodes()
    {
        std::vector<int> opcodes;
        // The log also holds SCSI commands such as INQUIRY; these are left out, so the list shows
        // the order of controller commands alone.
        for (const auto& record : Machine().Log().Entries())
            if (record.kind == Sim::RequestKind::Bmic)
                opcodes.push_back(record.opcode);
        return opcodes;
    }
};

// The complete report of slot 1, in order. Other tests take names out of this list, and positions
// count too: the read of page 83h is checked as entry 10.
const std::vector<std::string> kSlot1Structures = {
    "IDENTIFY_CONTROLLER",  "CACHE_CONFIG_STATUS", "CONTROLLER_PARAMETERS",   "MAINTENANCE_OPERATION", "MNP_STATUS",
    "SUBSYSTEM_PARAMETERS", "SURFACE_STATUS",      "SENSE_EXPANSION_ABILITY", "ERASE_STATE",           "VPD_PAGE_80",
    "VPD_PAGE_83",          "DUNMERE_LOCAL_NVRAM", "GET_POWER_MODE"};

TEST_F(ControllerDiagnosticTest, StructuresAndCommandsFollowTheReportOrder)
{
    StartDefault();
    const Core::DevicePtr slot1 = Controller(kSlot1);
    ASSERT_TRUE(slot1);
    // ERASE_STATE is part of the expected list only because the controller supports the erase, so
    // the premise is checked first.
    ASSERT_EQ(slot1->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_ERASE_SUPPORTED"),
              "ATTR_VALUE_LOGICAL_DRIVE_ERASE_SUPPORTED_TRUE");
    // Discovery has already sent commands to this controller; without this they would be counted
    // as part of the read.
    Machine().Log().Clear();
    const auto [result, root] = Read(slot1);
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_SUCCESS");
    EXPECT_EQ(CoreTest::Text(root, "ATTR_NAME_TYPE"), "ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
    // 13 structures come from 12 controller commands: the two VPD pages are SCSI inquiries, which
    // leaves 11, and one identification is repeated.
    EXPECT_EQ(StructureNames(root), kSlot1Structures);
    // The parameters dump identifies the controller again for its own use.
    EXPECT_EQ(BmicOpcodes(),
              (std::vector<int>{0x11, 0xC1, 0x11, 0x64, 0x17, 0x72, 0x66, 0x70, 0x59, 0xE5, 0x43, 0xEE}));
    // Inquiries are told apart by the page code in CDB byte 2, so commands too short to have that
    // byte are passed over before it is read.
    const auto inquiries = Machine().Log().Find([](const Sim::CommandRecord& r) {
        return r.kind == Sim::RequestKind::Scsi && r.opcode == 0x12 && r.cdb.size() > 2;
    });
    ASSERT_EQ(inquiries.size(), 2u);
    EXPECT_EQ(inquiries[0].cdb[2], 0x80);
    EXPECT_EQ(inquiries[1].cdb[2], 0x83);
    // The controller's own identifier: an NAA designator.
    EXPECT_NE(
        PrintTree(CoreTest::Children(root).at(10)).find("bIdentifierType\" SIZE=u8:1 TYPE=\"BYTE\" VALUE=\"0x03\""),
        std::string::npos);
    // The size in the line is that of the whole dump, 8192 bytes, though just the first four
    // values are compared.
    const std::string raw = Member(root, "DUNMERE_LOCAL_NVRAM", "bNVRAMRawHexDump");
    // Its board identifier (MARROK) at byte 2.
    const std::string head =
        "MEMBER NAME=\"bNVRAMRawHexDump\" OFFSET=u8:0 SIZE=u64:8192 TYPE=\"BYTE []\" VALUE=\"0x00 0x00 0x3A 0x1F";
    EXPECT_EQ(raw.substr(0, head.size()), head);
}

TEST_F(ControllerDiagnosticTest, RejectedCommandsLeaveOnlyErrorStructures)
{
    StartDefault();
    const Core::DevicePtr slot1 = Controller(kSlot1);
    ASSERT_TRUE(slot1);
    // Every command to slot 1 is refused from here on, for as long as the fault is armed. It must
    // come after discovery, which needs real answers.
    Machine().Faults().Arm(FaultTarget::Any("slot1"), Fault::CheckCondition(5, 0x24, 0, -1));
    const auto [result, root] = Read(slot1);
    // Refused commands do not fail the operation; they are recorded structure by structure.
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_SUCCESS");
    // Without a board identifier the family alone picks the NVRAM layout.
    EXPECT_EQ(StructureNames(root), kSlot1Structures);
    for (const auto& structure : CoreTest::Children(root)) {
        SCOPED_TRACE(CoreTest::Text(structure, "ATTR_NAME_NAME"));
        // A structure that was never filled carries no size.
        EXPECT_EQ(CoreTest::Text(structure, "ATTR_NAME_SIZE"), "");
        const auto children = CoreTest::Children(structure);
        // Without this the loop below would pass on a structure that has no children at all.
        EXPECT_FALSE(children.empty());
        for (const auto& child : children)
            EXPECT_EQ(child->first, "ATTR_NAME_ERROR");
    }
}

TEST_F(ControllerDiagnosticTest, ControllerAttributesLeaveOutTheirDumps)
{
    struct Case {
        // One changed attribute and the structures that must vanish for it. The commands
        // themselves all succeed, so a missing structure is a choice made from the attribute and
        // not a failure.
        const char* name;
        const char* attribute;
        const char* value; // null: removed
        std::vector<std::string> missing;
    };
    const Case cases[] = {
        {"no power modes", "ATTR_NAME_POWER_MODE_SUPPORTED", nullptr, {"GET_POWER_MODE"}},
        {"drive erase only",
         "ATTR_NAME_LOGICAL_DRIVE_ERASE_SUPPORTED",
         "ATTR_VALUE_LOGICAL_DRIVE_ERASE_SUPPORTED_FALSE",
         {"ERASE_STATE"}},
        {"TVX_KESTLE family",
         "ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY",
         "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TVX_KESTLE",
         {"MNP_STATUS", "DUNMERE_LOCAL_NVRAM"}},
        // The board is no Tamber board: an unknown family reads no NVRAM.
        {"other family",
         "ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY",
         "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_CORVELL",
         {"DUNMERE_LOCAL_NVRAM"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Attribute changes stay on the device, so each case builds its own machine. The framework
        // has already run SetUp before the body and runs TearDown after it, so both must bear
        // being called twice in a row.
        SetUp();
        StartDefault();
        const Core::DevicePtr slot1 = Controller(kSlot1);
        ASSERT_TRUE(slot1);
        // A null value stands for an attribute that is absent, which is not the same as one that
        // says "false".
        if (c.value == nullptr)
            slot1->RemoveAttribute(c.attribute);
        else
            slot1->SetAttribute(Core::NamedAttribute(c.attribute, c.value));
        std::vector<std::string> expected;
        // Filtering the full list keeps its order, so the remaining structures must also stay
        // where they were.
        for (const std::string& name : kSlot1Structures)
            if (std::find(c.missing.begin(), c.missing.end(), name) == c.missing.end())
                expected.push_back(name);
        EXPECT_EQ(StructureNames(Read(slot1).second), expected);
        TearDown();
    }
}

TEST_F(ControllerDiagnosticTest, LogicalDrivesOfOneNumberCountOnce)
{
    StartDefault();
    const Core::DevicePtr slot1 = Controller(kSlot1);
    ASSERT_TRUE(slot1);
    // Taken from the same controller before the change, so the comparison needs no stored text.
    const std::string before =
        Member(Read(slot1).second, "SENSE_EXPANSION_ABILITY", "pbTransformationCapabilityStatus");
    // Proves that drive 0 is in the member. Otherwise two reads without the member would give
    // equal texts and the test would pass for nothing.
    ASSERT_NE(before.find("DRIVE_NUMBER=u16:0,"), std::string::npos);
    // A second device object with the number 0. Were drives counted by object, the array of
    // statuses would be taken for one drive longer and the member would change.
    slot1->AddChild(Core::DevicePtr(new Schema::LogicalDrive(0, "")));
    EXPECT_EQ(Member(Read(slot1).second, "SENSE_EXPANSION_ABILITY", "pbTransformationCapabilityStatus"), before);
}

// Flag and code members of rewritten identify answers on slot 1 (128 drives).
struct DecodeCase {
    // Names the case in the trace of a failure. The member is the one printed and compared whole,
    // which need not be the sole field the rewrite sets.
    const char* name;
    AnswerRewrite rewrite;
    const char* member;
    const char* expected;
};

TEST_F(ControllerDiagnosticTest, IdentifyMembersCarryTheirMeanings)
{
    using R = AnswerRewrite;
    // Starts from the simulated controller's own answer and not from zeros, so fields a case
    // leaves alone keep their real values.
    const auto identify = [] { return R("IDENTIFY_CONTROLLER"); };
    const auto fixed = [&](std::uint32_t length) {
        // Bit 20 of dwYetMoreControllerFlags makes dwFixedStructureLength count. The two later
        // flag words are then decoded just when that length reaches past their first byte: 268
        // leaves out the word at offset 268 and 269 lets it in, and the same holds for 286 and 287
        // at offset 286. Of bits 16 and 31 only the first has a meaning, so the second shows in
        // the raw value alone.
        return identify()
            .Field("dwYetMoreControllerFlags", 1u << 20)
            .Field("dwFixedStructureLength", length)
            .Field("dwEvenMoreControllerFlags", (1u << 16) | (1u << 31))
            .Field("dwExtraControllerFlags", 1);
    };
    // Bit words put their meanings in BIT_POSITION children, while codes such as the failure
    // reason put one on the member itself. A clear bit gives no child, except bit 0 of
    // bRedundantControllerStatus, which reads as "external". Values without a meaning differ: a
    // failure reason of 200 becomes "unknown reason", but mode 0x04 and flag bit 24 keep just
    // their raw value. The last case has a length of 512 and still decodes nothing, because bit 20
    // is clear.
    const DecodeCase cases[] = {
        {"two cable flags", identify().Field("bSwappedCableFlags", 0x05), "bSwappedCableFlags",
         "MEMBER NAME=\"bSwappedCableFlags\" OFFSET=u64:30 SIZE=u64:1 TYPE=\"BYTE\" VALUE=\"0x05\"\n"
         "  BIT_POSITION META_VALUE=(\"ATTR_NAME_SWAPPED_CABLE_FLAG\", "
         "\"ATTR_VALUE_SWAPPED_CABLE_FLAG_CABLES_INTERCHANGED\") "
         "STATUS=\"ATTR_VALUE_STATUS_INFORMATIONAL\" VALUE=u8:0\n"
         "  BIT_POSITION META_VALUE=(\"ATTR_NAME_SWAPPED_CABLE_FLAG\", "
         "\"ATTR_VALUE_SWAPPED_CABLE_FLAG_UNSUPPORTED_DRIVE_MOVEMENT\") "
         "STATUS=\"ATTR_VALUE_STATUS_CRITICAL\" VALUE=u8:2\n"},
        {"external controller", identify().Field("bRedundantControllerStatus", 0), "bRedundantControllerStatus",
         "MEMBER NAME=\"bRedundantControllerStatus\" OFFSET=u64:107 SIZE=u64:1 TYPE=\"BYTE\" VALUE=\"0x00\"\n"
         "  BIT_POSITION META_VALUE=(\"ATTR_NAME_CONTROLLER_STATUS\", "
         "\"ATTR_VALUE_CONTROLLER_STATUS_LOCATION_EXTERNAL\") "
         "VALUE=u8:0\n"},
        {"internal and redundant", identify().Field("bRedundantControllerStatus", 0x03), "bRedundantControllerStatus",
         "MEMBER NAME=\"bRedundantControllerStatus\" OFFSET=u64:107 SIZE=u64:1 TYPE=\"BYTE\" VALUE=\"0x03\"\n"
         "  BIT_POSITION META_VALUE=(\"ATTR_NAME_CONTROLLER_STATUS\", "
         "\"ATTR_VALUE_CONTROLLER_STATUS_LOCATION_INTERNAL\") "
         "VALUE=u8:0\n"
         "  BIT_POSITION META_VALUE=(\"ATTR_NAME_CONTROLLER_STATUS\", "
         "\"ATTR_VALUE_CONTROLLER_STATUS_REDUNDANT_CONTROLLER_DETECTED\") VALUE=u8:1\n"},
        {"not redundant", identify().Field("bCurrentRedundantControllerMode", 0), "bCurrentRedundantControllerMode",
         "MEMBER META_VALUE=(\"ATTR_NAME_REDUNDANCY_MODE\", \"ATTR_VALUE_REDUNDANCY_MODE_NOT_REDUNDANT\") "
         "NAME=\"bCurrentRedundantControllerMode\" OFFSET=u64:106 SIZE=u64:1 TYPE=\"BYTE\" VALUE=\"0x00\"\n"},
        {"mode bit without a row", identify().Field("bCurrentRedundantControllerMode", 0x04),
         "bCurrentRedundantControllerMode",
         "MEMBER NAME=\"bCurrentRedundantControllerMode\" OFFSET=u64:106 SIZE=u64:1 TYPE=\"BYTE\" VALUE=\"0x04\"\n"},
        {"failure reason 8", identify().Field("bRedundantFailureReason", 8), "bRedundantFailureReason",
         "MEMBER META_VALUE=(\"ATTR_NAME_REDUNDANCY_STATE\", \"ATTR_VALUE_REDUNDANCY_STATE_FAIL_DRIVE_DISPARITY\") "
         "NAME=\"bRedundantFailureReason\" OFFSET=u64:108 SIZE=u64:1 STATUS=\"ATTR_VALUE_STATUS_CRITICAL\" "
         "TYPE=\"BYTE\" "
         "VALUE=\"0x08\"\n"},
        {"failure reason 200", identify().Field("bRedundantFailureReason", 200), "bRedundantFailureReason",
         "MEMBER META_VALUE=(\"ATTR_NAME_REDUNDANCY_STATE\", \"ATTR_VALUE_REDUNDANCY_STATE_FAIL_UNKNOWN_REASON\") "
         "NAME=\"bRedundantFailureReason\" OFFSET=u64:108 SIZE=u64:1 STATUS=\"ATTR_VALUE_STATUS_CRITICAL\" "
         "TYPE=\"BYTE\" "
         "VALUE=\"0xC8\"\n"},
        {"bit 24 only", identify().Field("dwYetMoreControllerFlags", 1u << 24), "dwYetMoreControllerFlags",
         "MEMBER NAME=\"dwYetMoreControllerFlags\" OFFSET=u64:184 SIZE=u64:4 TYPE=\"DWORD\" VALUE=\"0x01000000\"\n"},
        {"fixed part of 268", fixed(268), "dwEvenMoreControllerFlags",
         "MEMBER NAME=\"dwEvenMoreControllerFlags\" OFFSET=u64:268 SIZE=u64:4 TYPE=\"DWORD\" VALUE=\"0x80010000\"\n"},
        {"fixed part of 269", fixed(269), "dwEvenMoreControllerFlags",
         "MEMBER NAME=\"dwEvenMoreControllerFlags\" OFFSET=u64:268 SIZE=u64:4 TYPE=\"DWORD\" VALUE=\"0x80010000\"\n"
         "  BIT_POSITION META_VALUE=(\"ATTR_NAME_CONTROLLER_FLAG\", "
         "\"ATTR_VALUE_CONTROLLER_FLAG_RAPID_PARITY_INITIALIZATION_SUPPORTED\") VALUE=u8:16\n"},
        {"fixed part of 286", fixed(286), "dwExtraControllerFlags",
         "MEMBER NAME=\"dwExtraControllerFlags\" OFFSET=u64:286 SIZE=u64:4 TYPE=\"DWORD\" VALUE=\"0x00000001\"\n"},
        {"fixed part of 287", fixed(287), "dwExtraControllerFlags",
         "MEMBER NAME=\"dwExtraControllerFlags\" OFFSET=u64:286 SIZE=u64:4 TYPE=\"DWORD\" VALUE=\"0x00000001\"\n"
         "  BIT_POSITION META_VALUE=(\"ATTR_NAME_EXTRA_CONTROLLER_FLAGS\", "
         "\"ATTR_VALUE_EXTRA_CONTROLLER_FLAGS_SOME_LDRIVES_PLAINTEXT_SOME_ENCRYPTED\") VALUE=u8:0\n"},
        {"fixed bit clear",
         identify()
             .Field("dwYetMoreControllerFlags", 0)
             .Field("dwFixedStructureLength", 512)
             .Field("dwExtraControllerFlags", 1),
         "dwExtraControllerFlags",
         "MEMBER NAME=\"dwExtraControllerFlags\" OFFSET=u64:286 SIZE=u64:4 TYPE=\"DWORD\" VALUE=\"0x00000001\"\n"},
    };
    // One machine serves all cases, since only the answers change and not the devices.
    StartDefault();
    const Core::DevicePtr slot1 = Controller(kSlot1);
    ASSERT_TRUE(slot1);
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both identifications of the visit get the rewrite, so no part of the report works from
        // other values.
        RewriteAll(0x11, c.rewrite);
        EXPECT_EQ(Member(Read(slot1).second, "IDENTIFY_CONTROLLER", c.member), c.expected);
    }
}

class LimitsTest : public ControllerDiagnosticTest {
protected:
    void SetUp() override
    {
        // The base has to be set up before a machine can start on it.
        ControllerDiagnosticTest::SetUp();
        // The description holds several controllers that differ in their physical-drive limit and
        // carry it in the serial number, such as OACL128 and OACL129.
        StartMachine(SimTest::DescriptionFile{"data/controller_limits_machine.json"});
    }
    // The read of the controller of that physical-drive limit, its identify
    // answers rewritten.
    Core::SharedAttributeComposite ReadRewritten(int limit, const AnswerRewrite& rewrite)
    {
        const Core::DevicePtr controller = Controller(("OACL" + std::to_string(limit)).c_str());
        // ASSERT_TRUE needs a function returning void, so the failure is recorded here and an
        // empty composite is returned below.
        EXPECT_TRUE(controller);
        if (!controller)
            return Core::SharedAttributeComposite();
        // Checks that the limit the library works with is the one in the serial number. The tests
        // around 128 and 129 mean nothing if the two differ.
        EXPECT_EQ(dynamic_cast<Interface::SysMod::BMICDevice&>(*controller).GetMaxPhysicalDevices(), limit);
        // Armed after discovery, so the limit checked above comes from the original answer and the
        // rewrite touches the diagnostic read alone.
        RewriteAll(0x11, rewrite);
        return Read(controller).second;
    }
};

TEST_F(LimitsTest, EncryptionStatusIsDecodedAbove128Drives)
{
    const AnswerRewrite encryption = AnswerRewrite("IDENTIFY_CONTROLLER").Field("dwEncryptionStatus", 1u << 25);
    const std::string member =
        "MEMBER NAME=\"dwEncryptionStatus\" OFFSET=u64:282 SIZE=u64:4 TYPE=\"DWORD\" VALUE=\"0x02000000\"\n";
    // The same value on both sides of the boundary: a limit of 128 shows the raw word, and 129
    // adds the meaning of bit 25.
    EXPECT_EQ(Member(ReadRewritten(128, encryption), "IDENTIFY_CONTROLLER", "dwEncryptionStatus"), member);
    EXPECT_EQ(Member(ReadRewritten(129, encryption), "IDENTIFY_CONTROLLER", "dwEncryptionStatus"),
              member + "  BIT_POSITION META_VALUE=(\"ATTR_NAME_CONTROLLER_ENCRYPTION_STATUS\", "
                       "\"ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_CONTROLLER_PASSWORD_ENABLED\") VALUE=u8:25\n");
}

TEST_F(LimitsTest, BigDriveMapsNameTheirDrives)
{
    const auto root =
        ReadRewritten(128, AnswerRewrite("IDENTIFY_CONTROLLER").FieldBytes("pbBigDrivePresentMap", {0x01, 0x80}));
    // The lowest bit of a byte is its first drive: bit 0 of byte 0 is drive 0, and bit 7 of byte 1
    // is drive 8 + 7 = 15.
    EXPECT_EQ(Member(root, "IDENTIFY_CONTROLLER", "pbBigDrivePresentMap"),
              "MEMBER NAME=\"pbBigDrivePresentMap\" OFFSET=u64:54 SIZE=u64:16 TYPE=\"BYTE []\" VALUE=\"0x01 0x80 0x00 "
              "0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00\"\n"
              "  BIT_POSITION ASSOCIATION={DEVICE_NUMBER=u16:0} VALUE=u16:0\n"
              "  BIT_POSITION ASSOCIATION={DEVICE_NUMBER=u16:15} VALUE=u16:15\n");
    // A limit of 128 fits into the 16 bytes of the fixed map, so no extended maps are added.
    EXPECT_TRUE(ExtendedMaps(root).empty());
}

TEST_F(LimitsTest, ExtendedDriveMapsAreSizedInBits)
{
    // 129 drives take 17 bytes each; the simulated controller places all four maps.
    const auto root129 = ReadRewritten(129, AnswerRewrite("IDENTIFY_CONTROLLER"));
    // 129 bits round up to 17 bytes, shown as 17 * 8 = 136 bits. The maps follow one another: 512,
    // 529, 546 and 563.
    EXPECT_EQ(ExtendedMaps(root129),
              (std::vector<std::string>{"bExtendedDrivePresentMap 512 136", "bExtendedExternalDriveMap 529 136",
                                        "bExtendedNonDiskMap 546 136", "bExtendedZonedInDriveMap 563 136"}));
    const std::string present = Member(root129, "IDENTIFY_CONTROLLER", "bExtendedDrivePresentMap");
    // The first line alone holds the raw bytes, 17 of them; the decoded drives come after it.
    EXPECT_EQ(present.substr(0, present.find('\n')),
              "MEMBER NAME=\"bExtendedDrivePresentMap\" OFFSET=u16:512 SIZE=u64:136 TYPE=\"BYTE []\" VALUE=\"0x01 0x00 "
              "0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00\"");

    // Without a zoned-in map three; with one at 300 four.
    EXPECT_EQ(
        ExtendedMaps(ReadRewritten(256, AnswerRewrite("IDENTIFY_CONTROLLER").Field("wOffsetToZonedInDriveMap", 0))),
        (std::vector<std::string>{"bExtendedDrivePresentMap 512 256", "bExtendedExternalDriveMap 544 256",
                                  "bExtendedNonDiskMap 576 256"}));
    // An offset of 0 meant no map, and any other is used as given, even 300, which lies before the
    // other three. Its place in the report stays last.
    EXPECT_EQ(
        ExtendedMaps(ReadRewritten(256, AnswerRewrite("IDENTIFY_CONTROLLER").Field("wOffsetToZonedInDriveMap", 300)))
            .back(),
        "bExtendedZonedInDriveMap 300 256");
}

TEST_F(LimitsTest, ExtendedDriveBitsComeFromTheirOwnBytes)
{
    // Drive 200 is bit 0 of byte 25 of the present map at 512; the external
    // map moved past the answer reads as no drives.
    const auto root = ReadRewritten(256, AnswerRewrite("IDENTIFY_CONTROLLER")
                                             .Bytes(512 + 25, {0x01})
                                             .Field("wOffsetToExtendedExternalDriveMap", 0xFFF0));
    const std::string present = Member(root, "IDENTIFY_CONTROLLER", "bExtendedDrivePresentMap");
    // 25 * 8 = 200. Drive 0 comes from the simulated answer, which the rewrite leaves alone in the
    // map's first byte.
    EXPECT_EQ(present.substr(present.find('\n') + 1),
              "  BIT_POSITION ASSOCIATION={DEVICE_NUMBER=u16:0} VALUE=u16:0\n"
              "  BIT_POSITION ASSOCIATION={DEVICE_NUMBER=u16:200} VALUE=u16:200\n");
    // The fixed map ends at drive 127 and must not pick up the bit from the extended one.
    EXPECT_EQ(Member(root, "IDENTIFY_CONTROLLER", "pbBigDrivePresentMap").find("u16:200"), std::string::npos);

    // 256 drives take 32 bytes, joined by single blanks.
    std::string zeros;
    for (int i = 0; i < 32; ++i)
        zeros += i == 0 ? "0x00" : " 0x00";
    // The member keeps its full size and its given offset, 0xFFF0 or 65520. Its bytes read as zero
    // and no drive lines follow.
    EXPECT_EQ(Member(root, "IDENTIFY_CONTROLLER", "bExtendedExternalDriveMap"),
              "MEMBER NAME=\"bExtendedExternalDriveMap\" OFFSET=u16:65520 SIZE=u64:256 TYPE=\"BYTE []\" VALUE=\"" +
                  zeros + "\"\n");
}

TEST_F(LimitsTest, MapOfTheLargestLimitEndsAtItsLastDrive)
{
    // 65,535 drives take 8,192 bytes, 65,536 bits: the last byte's bits are
    // drives 65,528 to 65,535, and the walk ends there.
    StructuresTest::ControllerLimits limits(32, 0xFFFF);
    // Calls the decoder directly on a buffer made by hand, with no command behind it. The buffer
    // ends exactly with the map, so a step past the last byte would leave it.
    auto identify = Common::copy_ptr<Interface::SysMod::IdentifyControllerTrait::Structure>::MakeBytes(512 + 8192);
    // The offset is stored low byte first, so 0x00 and 0x02 make 0x0200.
    identify.Bytes()[162] = 0x00; // wOffsetToExtendedDrivePresentMap = 512
    identify.Bytes()[163] = 0x02;
    // 0x81 sets the first and the last bit of the final byte: 8191 * 8 = 65,528 and 65,528 + 7 =
    // 65,535.
    identify.Bytes()[512 + 8191] = 0x81;
    const Core::SharedAttributeComposite entry(
        new Core::AttributeComposite("ATTR_NAME_STRUCTURE", Core::AttributeMap()));
    Operations::ReadDeviceDiagnosticInfo operation;
    Operations::ControllerDecode::DecodeIdentifyController(operation, limits, entry, identify);
    const auto members = CoreTest::Children(entry);
    ASSERT_FALSE(members.empty());
    EXPECT_EQ(CoreTest::Text(members.front(), "ATTR_NAME_NAME"), "bExtendedDrivePresentMap");
    // 65,536 does not fit into 16 bits, so the size needs a wider type than the drive numbers.
    EXPECT_EQ(CoreTest::Text(members.front(), "ATTR_NAME_SIZE"), "65536");
    // The last drive is the largest 16-bit number. A 16-bit index would go from there to 0, so a
    // repeated or endless list would point to the loop's end condition.
    std::vector<std::string> drives;
    for (const auto& bit : CoreTest::Children(members.front()))
        drives.push_back(CoreTest::Text(bit, "ATTR_NAME_VALUE"));
    EXPECT_EQ(drives, (std::vector<std::string>{"65528", "65535"}));
}

TEST_F(LimitsTest, SurfaceCurrentBlockCountsTheIdentifiedDrivesPerPort)
{
    // 8 drives per port from IDENTIFY CONTROLLER: element 9 is drive 10.
    const Core::DevicePtr controller = Controller("OACPERPORT");
    ASSERT_TRUE(controller);
    // The premise of the case: the attribute must carry the value that the identification gave.
    ASSERT_EQ(controller->GetValueFor("ATTR_NAME_DRIVES_PER_PORT"), "8");
    const std::string block = Member(Read(controller).second, "SURFACE_STATUS", "pdwCurrentBlock");
    // What follows the first line is all the children, so exactly one element may name a drive.
    // Element and drive number differ, which shows that the index is not used as the drive number.
    EXPECT_EQ(block.substr(block.find('\n') + 1), "  INDEX ASSOCIATION={DEVICE_NUMBER=u16:10} VALUE=u16:9\n");
}

class LocalNvramTest : public ControllerDiagnosticTest {
protected:
    void SetUp() override
    {
        ControllerDiagnosticTest::SetUp();
        // The large machine has the Tamber and the TVX_KESTLE controller that these tests look up.
        StartLarge();
    }
};

TEST_F(LocalNvramTest, BoardDecidesBeforeFamily)
{
    struct Case {
        const char* name;
        const char* controller;
        // Set for one case and put back afterwards, since all cases share one machine.
        const char* family; // null: as discovered
        bool identifyFails;
        const char* expected; // null: no NVRAM read
    };
    // The TVX_KESTLE family rules the read out even on a Tamber board. Otherwise the board
    // identifier decides, so a Tamber board keeps its layout under the DUNMERE family. The family
    // chooses the layout only when the identification fails and no board is known, as in the
    // CADDOW case.
    const Case cases[] = {
        {"Tamber board", kTamber, nullptr, false, "TAMBER_LOCAL_NVRAM"},
        {"Tamber board, DUNMERE family", kTamber, "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_DUNMERE", false,
         "TAMBER_LOCAL_NVRAM"},
        {"Tamber board, TVX_KESTLE family", kTamber, "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TVX_KESTLE", false,
         nullptr},
        {"no board, CADDOW family", kTamber, "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_CADDOW", true,
         "DUNMERE_LOCAL_NVRAM"},
        {"TVX_KESTLE controller", kKestle, nullptr, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Core::DevicePtr controller = Controller(c.controller);
        ASSERT_TRUE(controller);
        const std::string discovered = controller->GetValueFor("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY");
        if (c.family != nullptr)
            controller->SetAttribute(Core::NamedAttribute("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", c.family));
        // Drops the refusal armed by an earlier case, which would otherwise hide the board from
        // the later ones.
        Machine().Faults().Clear();
        // Refusing the identification takes away the board identifier, while the family stays as
        // an attribute of the device.
        if (c.identifyFails)
            Machine().Faults().Arm(FaultTarget::Bmic(0x11), Fault::CheckCondition(5, 0x24, 0, -1));
        Machine().Log().Clear();
        const std::vector<std::string> names = StructureNames(Read(controller).second);
        // Restored before the checks, so the next case starts from the discovered family whatever
        // they find.
        controller->SetAttribute(Core::NamedAttribute("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", discovered));

        const bool tamber = std::find(names.begin(), names.end(), "TAMBER_LOCAL_NVRAM") != names.end();
        const bool dunmere = std::find(names.begin(), names.end(), "DUNMERE_LOCAL_NVRAM") != names.end();
        // The test for null comes first because a std::string must not be made from a null
        // pointer. Both layouts are checked in each case, so reading the wrong one as well would
        // show.
        EXPECT_EQ(tamber, c.expected != nullptr && std::string(c.expected) == "TAMBER_LOCAL_NVRAM");
        EXPECT_EQ(dunmere, c.expected != nullptr && std::string(c.expected) == "DUNMERE_LOCAL_NVRAM");
        // One command where a layout was chosen and none otherwise: a controller without a layout
        // is not even asked.
        EXPECT_EQ(Machine().Log().Bmic(0x43).size(), c.expected != nullptr ? 1u : 0u);
    }
    // The TVX_KESTLE controller has no monitoring status either.
    const auto names = StructureNames(Read(Controller(kKestle)).second);
    EXPECT_EQ(std::find(names.begin(), names.end(), "MNP_STATUS"), names.end());
}

TEST_F(LocalNvramTest, TamberRawDumpShowsTheFirst1024Bytes)
{
    const Core::DevicePtr controller = Controller(kTamber);
    ASSERT_TRUE(controller);
    const auto root = Read(controller).second;
    const std::string raw = Member(root, "TAMBER_LOCAL_NVRAM", "bNVRAMRawHexDump");
    const std::string head = "MEMBER NAME=\"bNVRAMRawHexDump\" OFFSET=u8:0 SIZE=u64:1024 TYPE=\"BYTE []\" VALUE=\"";
    // The prefix must match before its length can be used to find the values.
    ASSERT_EQ(raw.substr(0, head.size()), head);
    // 1024 groups of four characters separated by single blanks; the board
    // identifier (VENLOW) at byte 2.
    EXPECT_EQ(raw.size() - head.size() - 2, 5119u);
    // Six values of four characters and five blanks make 29 characters.
    EXPECT_EQ(raw.substr(head.size(), 29), "0x00 0x00 0x3A 0x1F 0x12 0x18");
    EXPECT_NE(Member(root, "TAMBER_LOCAL_NVRAM", "sCurrentHostSerialNumber").find("HOSTSN0020"), std::string::npos);
}

TEST_F(LocalNvramTest, RememberedSizeGrowsTheBufferWithZeros)
{
    const Core::DevicePtr controller = Controller(kTamber);
    ASSERT_TRUE(controller);
    // Presets the transfer size remembered for this opcode, twice the 1024 bytes the dump shows.
    dynamic_cast<Interface::SysMod::BMICDevice&>(*controller).SetTransferSize(0x43, 2048);
    // Only 16 bytes come back: what lies behind them must read as zero, not
    // as whatever the heap held.
    Machine().Faults().Arm(FaultTarget::Bmic(0x43), Fault::Rewrite(AnswerRewrite("TAMBER_LOCAL_NVRAM").Length(16)));
    // Cleared so that the one command logged below is the read under test.
    Machine().Log().Clear();
    const std::string raw = Member(Read(controller).second, "TAMBER_LOCAL_NVRAM", "bNVRAMRawHexDump");
    ASSERT_EQ(Machine().Log().Bmic(0x43).size(), 1u);
    // The remembered size is what the command asks for, although 16 bytes come back and 1024 are
    // shown.
    EXPECT_EQ(Machine().Log().Bmic(0x43)[0].dataLength, 2048u);
    // The 7 skips the searched text itself, so the string starts at the first value.
    const std::string value = raw.substr(raw.find("VALUE=\"") + 7);
    EXPECT_EQ(value.substr(0, 29), "0x00 0x00 0x3A 0x1F 0x12 0x18");
    std::string zeros;
    for (int i = 16; i < 1024; ++i)
        zeros += " 0x00";
    // The 16 bytes received take 16 * 5 - 1 = 79 characters, as the last has no blank behind it.
    // The rest starts with a blank, like each of the 1008 zero groups built above, and ends with
    // the quote and the line break.
    EXPECT_EQ(value.substr(16 * 5 - 1), zeros + "\"\n");
}

} // namespace ControllerDiagnosticTesting
