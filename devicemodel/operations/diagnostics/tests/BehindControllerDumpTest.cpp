// The records of devices behind a controller on the default simulated
// machine: a drive's status as the controller keeps it, a box's bus
// parameters, a drive's mode pages, an enclosure's subcomponent versions,
// and the visits of drive cages, external controllers and expanders.
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/tests/AttributeGroupReading.h"
#include "devicemodel/core/tests/AttributeTreePrinter.h"
#include "devicemodel/operations/diagnostics/tests/DiagnosticMachineFixture.h"
#include "devicemodel/structures/dumpers/BusParametersDump.h"
#include "devicemodel/structures/dumpers/EnclosureVersionDumps.h"
#include "devicemodel/structures/dumpers/ModeSenseDump.h"
#include "devicemodel/structures/dumpers/PhysicalDriveStatusDump.h"
#include "devicemodel/sysmod/TransportInterfaces.h"
#include "platform/sim/AnswerRewrite.h"
#include "platform/sim/SimulatedMachine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace BehindControllerTesting {

using CoreTest::PrintTree;
using CoreTest::ReadGolden;
using CoreTest::TreeForm;
using Sim::AnswerRewrite;
using Sim::Fault;
using Sim::FaultTarget;
namespace SysMod = Interface::SysMod;

// One line per decoded child of a member: its number, then what it names
// (the named value without "ATTR_VALUE_", or the device number), then its
// status word; e.g. "2 DEVICE_FLAG_SMART_PREDICTIVE_FAILURE_DISABLED INFORMATIONAL".
std::string Summary(const Core::SharedAttributeComposite& member)
{
    // A lost member gives this text while a member without children gives "", so an expectation of
    // "" cannot pass on a member that is not there.
    if (!member)
        return "<no member>";
    std::string text;
    for (const auto& child : CoreTest::Children(member)) {
        // ATTR_NAME_VALUE is read below without a test against End, so Summary may only be given
        // members whose children all carry it. The meta value, the association and the status are
        // optional, and each just drops out of the line when it is absent.
        const auto* map = child->second.Held<Core::AttributeMap>();
        std::string line = map->FindConst("ATTR_NAME_VALUE")->second.ToString();
        if (const auto named = map->FindConst("ATTR_NAME_META_VALUE"); named != map->End()) {
            // The meta value is itself a pair of attribute name and value, and only the value half
            // is shown. The prefix cut off below is 11 characters long; a value without it stays
            // whole, as the module counts do in "1 2".
            std::string value = named->second.Held<Core::NamedAttribute>()->second.ToString();
            if (value.starts_with("ATTR_VALUE_"))
                value = value.substr(11);
            line += " " + value;
        }
        // The device number sits one map deeper, inside the association. The "#" keeps it apart
        // from the leading number, so phy 0 attached to device 259 reads "0 #259".
        if (const auto association = map->FindConst("ATTR_NAME_ASSOCIATION"); association != map->End())
            line += " #" + association->second.ToMap().FindConst("ATTR_NAME_DEVICE_NUMBER")->second.ToString();
        // "ATTR_VALUE_STATUS_" is 18 characters long, so "ATTR_VALUE_STATUS_CRITICAL" becomes
        // "CRITICAL". A text shorter than the prefix would make substr throw.
        if (const auto status = map->FindConst("ATTR_NAME_STATUS"); status != map->End())
            line += " " + status->second.ToString().substr(18);
        // Children keep their order and each ends its line, so an expected string fixes the order
        // as well as the content.
        text += line + "\n";
    }
    return text;
}

// The member of the root's only structure, by name.
Core::SharedAttributeComposite MemberOf(const Core::SharedAttributeComposite& root, const char* name)
{
    // Just the first structure is searched. A root without structures and a structure without the
    // member both give a null composite, which Summary turns into its "<no member>" text.
    const auto structures = CoreTest::Children(root);
    if (structures.empty())
        return Core::SharedAttributeComposite();
    for (const auto& member : CoreTest::Children(structures.front()))
        if (CoreTest::Text(member, "ATTR_NAME_NAME") == name)
            return member;
    return Core::SharedAttributeComposite();
}

// Fixture that reads devices of the simulated machine either through a single dumper or through a
// whole diagnostic visit. A test arms a fault or clears the log through Machine(), runs the dump
// into a new root, then looks at the tree or at the logged commands. Faults, log and device tree
// are shared by everything inside one test, so the order of these steps matters.
class BehindControllerDumpTest : public DiagnosticsTest::DiagnosticMachine {
protected:
    // Collects the devices of one type from the whole tree below root_, in the order the finder
    // meets them. Callers pick by position with at(), which throws when the machine has too few,
    // so the tests depend on the order of devices in the simulated machine.
    std::vector<Core::DevicePtr> FindAll(const char* type)
    {
        Core::DeviceFinder finder(root_);
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", type));
        Core::DeviceList list;
        finder.Find(list, Core::DeviceFinder::Subtree);
        return std::vector<Core::DevicePtr>(list.Begin(), list.End());
    }

    // hba1's front enclosure processor: the first one behind the adapter.
    Core::DevicePtr FrontSep()
    {
        // Array controllers have enclosure processors too; the "HBA:" prefix of the unique id
        // picks one that hangs behind a host bus adapter.
        for (const auto& sep : FindAll("ATTR_VALUE_TYPE_SEP"))
            if (sep->GetValueFor("ATTR_NAME_UNIQUE_ID").starts_with("HBA:"))
                return sep;
        // With no match the pointer is null, so a caller that dereferences the result directly
        // needs a machine with such a processor.
        return Core::DevicePtr();
    }

    Sim::SimulatedMachine& Machine() { return sim_->machine(); }

    // Slot 1's controller: the first one found.
    SysMod::BMICDevice& Slot1()
    {
        // The vector is gone when this returns, so the reference relies on the tree below root_
        // keeping the controller. A device that is no BMICDevice makes the cast throw.
        return dynamic_cast<SysMod::BMICDevice&>(*FindAll("ATTR_VALUE_TYPE_ARRAY_CONTROLLER").at(0));
    }

    // Dumpers append their structure to the root they are given, so each dump gets its own root
    // and MemberOf can rely on the first structure.
    static Core::SharedAttributeComposite NewRoot()
    {
        return Core::SharedAttributeComposite(
            new Core::AttributeComposite("ATTR_NAME_DIAGNOSTIC_DATA", Core::AttributeMap()));
    }

    // Drive 5 of slot 1 as the controller answers it after the rewrite.
    static AnswerRewrite ZeroStatus()
    {
        // Replacing the whole answer with zeros takes the simulated drive's own values out of
        // play: a case sets just the fields it is about, and all others decode as 0.
        return AnswerRewrite("PHYSICAL_DRIVE_STATUS").Replace(std::vector<std::uint8_t>(2560, 0));
    }

    // Arms the rewrite first and then sends the command through the dumper, so the decoded tree
    // comes from the rewritten bytes. No diagnostic visit is involved, and the root holds just the
    // drive status structure.
    Core::SharedAttributeComposite DriveStatus(const AnswerRewrite& rewrite)
    {
        // The target is narrowed to one opcode, one controller and one drive. Its unit has to
        // equal the drive number dumped below, or the rewrite would miss the command and the
        // simulated drive's own status would be decoded.
        FaultTarget target = FaultTarget::Bmic(0x15, "slot1");
        target.unit = 5;
        Machine().Faults().Arm(target, Fault::Rewrite(rewrite));
        const Core::SharedAttributeComposite root = NewRoot();
        Operations::ReadDeviceDiagnosticInfo operation;
        const std::uint16_t drive = 5;
        DumpPhysicalDriveStatus(operation, Slot1(), root, drive);
        return root;
    }
};

TEST_F(BehindControllerDumpTest, AllZeroDriveStatusDecodesItsDefaults)
{
    // The decoded form is compared whole with a stored tree, so a field that newly gains or loses
    // a meaning for the value 0 shows up here.
    EXPECT_EQ(PrintTree(DriveStatus(ZeroStatus()), TreeForm::Decoded), ReadGolden("data/drive_status_all_zero.txt"));
}

TEST_F(BehindControllerDumpTest, DriveStatusFlagsSpeedsAndPhys)
{
    struct Case {
        const char* name;
        // Applied in order on top of the all-zero answer. A field may differ from the member that
        // is checked: the connector case sets bDeviceFlags and looks at bMoreDeviceFlags, whose
        // decoding depends on it.
        std::vector<std::pair<const char*, std::uint64_t>> fields;
        const char* member;
        std::string expected;
    };
    // Clear bits can carry meaning as well. In bMoreDeviceFlags a clear bit 0 reads as "not
    // supported" and hides bits 1 to 3, so 0x0E gives one line; with bit 0 set, the clear bit 2
    // reads as "disabled". 0xFF in bEvenMoreDeviceFlags gives seven lines because bit 5 has no
    // meaning. 0x4401 is bits 0, 10 and 14, and 0x0103 is device 259. The phy members list as many
    // entries as wPHYCount says, zeros included.
    const Case cases[] = {
        {"bits 1-3 without bit 0",
         {{"bMoreDeviceFlags", 0x0E}},
         "bMoreDeviceFlags",
         "0 DEVICE_FLAG_SMART_PREDICTIVE_FAILURE_NOT_SUPPORTED\n"},
        {"bit 0 alone",
         {{"bMoreDeviceFlags", 0x01}},
         "bMoreDeviceFlags",
         "0 DEVICE_FLAG_SMART_PREDICTIVE_FAILURE_SUPPORTED\n"
         "2 DEVICE_FLAG_SMART_PREDICTIVE_FAILURE_DISABLED INFORMATIONAL\n"},
        {"connector of a present disk",
         {{"bDeviceFlags", 0x01}},
         "bMoreDeviceFlags",
         "0 DEVICE_FLAG_SMART_PREDICTIVE_FAILURE_NOT_SUPPORTED\n"
         "4 DEVICE_FLAG_DEVICE_ATTACHED_TO_INTERNAL_CONNECTOR\n"},
        {"both clockings supported",
         {{"bYetMoreDeviceFlags", 0x04}},
         "bYetMoreDeviceFlags",
         "0 DEVICE_FLAG_ST_CLOCKING_MODE\n2 DEVICE_FLAG_SUPPORTS_DT_AND_ST_CLOCKING\n"},
        {"DT clocking alone",
         {{"bYetMoreDeviceFlags", 0x01}},
         "bYetMoreDeviceFlags",
         "0 DEVICE_FLAG_DT_CLOCKING_MODE\n"},
        {"DT clocking of both",
         {{"bYetMoreDeviceFlags", 0x05}},
         "bYetMoreDeviceFlags",
         "0 DEVICE_FLAG_DT_CLOCKING_MODE\n2 DEVICE_FLAG_SUPPORTS_DT_AND_ST_CLOCKING\n"},
        {"every even-more bit",
         {{"bEvenMoreDeviceFlags", 0xFF}},
         "bEvenMoreDeviceFlags",
         "0 DEVICE_FLAG_QAS_IS_SUPPORTED\n1 DEVICE_FLAG_QAS_IS_ENABLED\n"
         "2 DEVICE_FLAG_SUPPORTS_SCSI_ARBITRATION_FAIRNESS\n3 DEVICE_FLAG_SMART_REPORTS_OVERHEAT CRITICAL\n"
         "4 DEVICE_FLAG_PHY_TO_PHY_MAP_IS_SUPPORTED\n6 DEVICE_FLAG_NCQ_CAPABLE\n7 DEVICE_FLAG_NCQ_ENABLED\n"},
        {"extra flags of the word",
         {{"wExtraDeviceFlags", 0x4401}},
         "wExtraDeviceFlags",
         "0 DEVICE_FLAG_ZONED_DEVICE\n10 DEVICE_FLAG_WEAR_GAUGE_SUPPORTED\n"
         "14 DEVICE_FLAG_RAPID_PARITY_INITIALIZATION_CAPABLE\n"},
        {"two phys",
         {{"wPHYCount", 2}, {"wPHYToAttachedDeviceIndex[0]", 0x0103}, {"wPHYToAttachedDeviceIndex[1]", 7}},
         "wPHYToAttachedDeviceIndex",
         "0 #259\n1 #7\n"},
        {"two phy types",
         {{"wPHYCount", 2}, {"bPHYConnectedDeviceType[1]", 5}},
         "bPHYConnectedDeviceType",
         "0 INTERFACE_PARALLEL\n1 INTERFACE_EXPANDER\n"},
        {"two link rates",
         {{"wPHYCount", 2}, {"bNegotiatedLinkRate[0]", 11}},
         "bNegotiatedLinkRate",
         "0 NEGOTIATED_LINK_RATE_12_0_GBPS\n1 NEGOTIATED_LINK_RATE_UNKNOWN\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rewrite for each case keeps the fields of one case out of the next.
        AnswerRewrite rewrite = ZeroStatus();
        for (const auto& [field, value] : c.fields)
            rewrite.Field(field, value);
        EXPECT_EQ(Summary(MemberOf(DriveStatus(rewrite), c.member)), c.expected);
    }
}

TEST_F(BehindControllerDumpTest, RotationalSpeedRoundsToHundredsAndSupportCodesWarn)
{
    // Rounding is to the nearest hundred with halves going up: 7249 + 50 = 7299 gives 7200, 7250 +
    // 50 = 7300 gives 7300, and 1 ends at 0.
    const std::pair<std::uint32_t, const char*> speeds[] = {
        {7249, "u32:7200"}, {7250, "u32:7300"}, {15000, "u32:15000"}, {1, "u32:0"}};
    for (const auto& [rpm, shown] : speeds) {
        const std::string member = PrintTree(MemberOf(DriveStatus(ZeroStatus().Field("dwRPM", rpm)), "dwRPM"));
        // The closing bracket belongs to the searched text, so "u32:7200" cannot match the start
        // of a longer number. The raw VALUE of the member is not what is compared here.
        EXPECT_NE(member.find(std::string("(\"ATTR_NAME_ROTATIONAL_SPEED\", ") + shown + ")"), std::string::npos)
            << member;
    }
    // 9 has no meaning of its own, so the member carries the "unknown" value and, with it, a
    // warning status.
    const std::string tvx = PrintTree(MemberOf(DriveStatus(ZeroStatus().Field("bTVXSupport", 9)), "bTVXSupport"));
    EXPECT_NE(tvx.find("META_VALUE=(\"ATTR_NAME_TVX_SUPPORT\", \"ATTR_VALUE_TVX_SUPPORT_UNKNOWN\")"),
              std::string::npos);
    EXPECT_NE(tvx.find("STATUS=\"ATTR_VALUE_STATUS_WARNING\""), std::string::npos);
}

TEST_F(BehindControllerDumpTest, PhyCountBeyondTheArraysStopsAtTheirEnd)
{
    // The count asks for 65,535 phys while each of the three arrays holds 256 entries. Reading by
    // the count alone would run into the bytes behind the arrays.
    const Core::SharedAttributeComposite root = DriveStatus(ZeroStatus().Field("wPHYCount", 0xFFFF));
    for (const char* member : {"bPHYConnectedDeviceType", "wPHYToAttachedDeviceIndex", "bNegotiatedLinkRate"})
        EXPECT_EQ(CoreTest::Children(MemberOf(root, member)).size(), 256u) << member;
}

TEST_F(BehindControllerDumpTest, DriveStatusAddressAndFailure)
{
    // The low byte of the number goes into the top byte of the target, the
    // high byte into the target extension (CDB byte 9).
    Machine().Log().Clear();
    // Nothing is armed for this drive number and the tree is not looked at: the first half is
    // about the address of the command that was sent.
    const Core::SharedAttributeComposite root = NewRoot();
    Operations::ReadDeviceDiagnosticInfo operation;
    // Low and high byte differ, so a swap would show: 0x02 moves to 0x02000000 in target32 and
    // 0x01 to the upper byte of target16.
    const std::uint16_t drive = 0x0102;
    DumpPhysicalDriveStatus(operation, Slot1(), root, drive);
    const auto sent = Machine().Log().Bmic(0x15);
    // An assertion that ends the test, since the entry is indexed right below.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].target32, 0x02000000u);
    // Just the upper byte is compared; the lower half of target16 is left open.
    EXPECT_EQ(sent[0].target16 >> 8, 0x01);

    FaultTarget target = FaultTarget::Bmic(0x15, "slot1");
    target.unit = 5;
    // A failure of the command itself, without SCSI status or sense data, which is why the four
    // SCSI entries expected below are all 0x00.
    Machine().Faults().Arm(target, Fault::CommandStatus(4));
    // A second root, because the first already holds the structure of the other drive.
    const Core::SharedAttributeComposite failed = NewRoot();
    const std::uint16_t five = 5;
    DumpPhysicalDriveStatus(operation, Slot1(), failed, five);
    // The structure stays in the tree on failure, with five error entries in place of its members.
    EXPECT_EQ(PrintTree(failed), "DIAGNOSTIC_DATA\n"
                                 "  STRUCTURE NAME=\"PHYSICAL_DRIVE_STATUS\"\n"
                                 "    ERROR NAME=\"wCommandStatus\" TYPE=\"WORD\" VALUE=\"0x0004\"\n"
                                 "    ERROR NAME=\"bScsiStatus\" TYPE=\"BYTE\" VALUE=\"0x00\"\n"
                                 "    ERROR NAME=\"bSenseKey\" TYPE=\"BYTE\" VALUE=\"0x00\"\n"
                                 "    ERROR NAME=\"bASC\" TYPE=\"BYTE\" VALUE=\"0x00\"\n"
                                 "    ERROR NAME=\"bASCQ\" TYPE=\"BYTE\" VALUE=\"0x00\"\n");
}

TEST_F(BehindControllerDumpTest, ExternalControllerAndExpanderRecordTheirDeviceNumbers)
{
    const Core::DevicePtr external = FindAll("ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER").at(0);
    // Cleared right before the read, so that the single command counted below belongs to this
    // visit and not to the discovery or the search.
    Machine().Log().Clear();
    // The bindings are not const because std::tie assigns the later reads to the same two names.
    auto [result, root] = Read(external);
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_SUCCESS");
    auto structures = CoreTest::Children(root);
    ASSERT_EQ(structures.size(), 2u);
    EXPECT_EQ(CoreTest::Text(structures[0], "ATTR_NAME_NAME"), "PHYSICAL_DRIVE_STATUS");
    // The second structure is DEVICE_INFO, built from attributes of the device in the tree; the
    // first comes from a command to the controller.
    EXPECT_EQ(PrintTree(structures[1]), ReadGolden("data/slot2_external_controller.txt"));
    const auto sent = Machine().Log().Bmic(0x15);
    ASSERT_EQ(sent.size(), 1u);
    // The top byte of target32 is the low byte of the drive number. 160 is below 256, so this byte
    // shows the whole number.
    EXPECT_EQ(sent[0].target32 >> 24, 160u);

    // Without its texts the structure stays, empty.
    for (const char* attribute :
         {"ATTR_NAME_VENDOR_ID", "ATTR_NAME_PRODUCT_ID", "ATTR_NAME_FIRMWARE_REVISION", "ATTR_NAME_CONTROLLER_PORT",
          "ATTR_NAME_WWID", "ATTR_NAME_ACTIVE_PORT", "ATTR_NAME_TBM_ADDRESS", "ATTR_NAME_ENCLOSURE_ADDRESS"})
        external->RemoveAttribute(attribute);
    // The attributes stay removed for the rest of the test, so this read has to come after the
    // comparison with the stored tree.
    std::tie(result, root) = Read(external);
    structures = CoreTest::Children(root);
    ASSERT_EQ(structures.size(), 2u);
    EXPECT_EQ(PrintTree(structures[1]), "STRUCTURE NAME=\"DEVICE_INFO\"\n");

    const Core::DevicePtr expander = FindAll("ATTR_VALUE_TYPE_EXPANDER").at(0);
    Machine().Log().Clear();
    std::tie(result, root) = Read(expander);
    structures = CoreTest::Children(root);
    // An expander gets the drive status alone, without the DEVICE_INFO structure of an external
    // controller.
    ASSERT_EQ(structures.size(), 1u);
    EXPECT_EQ(CoreTest::Text(structures[0], "ATTR_NAME_NAME"), "PHYSICAL_DRIVE_STATUS");
    ASSERT_EQ(Machine().Log().Bmic(0x15).size(), 1u);
    EXPECT_EQ(Machine().Log().Bmic(0x15)[0].target32 >> 24, 150u);
}

// Cage k of the tree (slot 1's two, then slot 2's two), its bus parameters
// as the controller answers them after the rewrite.
class CageBusTest : public BehindControllerDumpTest {
protected:
    // Unlike DriveStatus this runs the whole visit of the cage, so commands the decoding needs,
    // such as the identification of the controller, are sent too and can be faulted by the caller.
    // Without a rewrite the cage's own answer is decoded.
    Core::SharedAttributeComposite CageBus(std::size_t cage, std::optional<AnswerRewrite> rewrite)
    {
        const Core::DevicePtr device = FindAll("ATTR_VALUE_TYPE_DRIVE_CAGE").at(cage);
        // -1 lets the rewrite apply to every matching answer, and the target names no controller,
        // so it serves the cages of both slots.
        if (rewrite)
            Machine().Faults().Arm(FaultTarget::Bmic(0x65), Fault::Rewrite(*rewrite, -1));
        auto [result, root] = Read(device);
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_SUCCESS");
        // Clears all faults, the caller's as well. A loop over cases therefore starts clean each
        // time, but a fault meant for two reads has to be armed twice.
        Machine().Faults().Clear();
        return root;
    }

    static AnswerRewrite Bus() { return AnswerRewrite("SENSE_BUS_PARAMETERS"); }
};

TEST_F(CageBusTest, ConnectionFlagsFollowTheControllersProtocol)
{
    struct Case {
        const char* name;
        std::uint64_t flags;
        int identify; // 0: as answered, 1: not a SAS controller, 2: refused
        std::string expected;
    };
    // 0x9000 is bits 12 and 15, whose words depend on whether the controller reports SAS; a
    // refused identification falls back to the words without SAS. Each connector bit alone is
    // normal, but both together mark both lines as critical.
    const Case cases[] = {
        {"both connectors", 0x0003, 0,
         "0 CONNECTION_FLAG_EXTERNAL_CONNECTOR_IS_USED CRITICAL\n1 CONNECTION_FLAG_INTERNAL_CONNECTOR_IS_USED "
         "CRITICAL\n"},
        {"external connector", 0x0001, 0, "0 CONNECTION_FLAG_EXTERNAL_CONNECTOR_IS_USED\n"},
        {"upper byte in SAS mode", 0x9000, 0,
         "12 CONNECTION_FLAG_SINGLE_PORTED_DEVICE_WHERE_ONLY_IO_MODULE_2_PRESENT CRITICAL\n"
         "15 CONNECTION_FLAG_BOX_FAILURE_DUE_TO_PRIMARY_IO_MODULE CRITICAL\n"},
        {"upper byte without SAS", 0x9000, 1,
         "12 CONNECTION_FLAG_TERMINATION_POWER_ERROR CRITICAL\n15 CONNECTION_FLAG_CONNECTION_ERROR CRITICAL\n"},
        {"upper byte, identify refused", 0x9000, 2,
         "12 CONNECTION_FLAG_TERMINATION_POWER_ERROR CRITICAL\n15 CONNECTION_FLAG_CONNECTION_ERROR CRITICAL\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Zeroing bMoreControllerFlags removes the mark by which the decoder knows a SAS
        // controller; the bus parameters themselves stay the same.
        if (c.identify == 1)
            Machine().Faults().Arm(
                FaultTarget::Bmic(0x11),
                Fault::Rewrite(AnswerRewrite("IDENTIFY_CONTROLLER").Field("bMoreControllerFlags", 0), -1));
        if (c.identify == 2)
            Machine().Faults().Arm(FaultTarget::Bmic(0x11), Fault::CheckCondition(5, 0x20, 0, -1));
        // The identify fault armed above is still in force during this read, and CageBus drops it
        // afterwards.
        const auto root = CageBus(0, Bus().Field("wConnectionFlags", c.flags));
        EXPECT_EQ(Summary(MemberOf(root, "wConnectionFlags")), c.expected);
    }
    // A clear bay-numbering bit still reads, as identifier numbering.
    EXPECT_EQ(Summary(MemberOf(CageBus(0, Bus().Field("bMoreConnectionFlags", 0)), "bMoreConnectionFlags")),
              "2 CONNECTION_FLAG_USING_ID_NUMBERING\n");
}

TEST_F(CageBusTest, ZonedBaysAndModules)
{
    const auto plain = CageBus(0, std::nullopt);
    const auto structures = CoreTest::Children(plain);
    ASSERT_EQ(structures.size(), 1u);
    EXPECT_EQ(CoreTest::Text(structures[0], "ATTR_NAME_NAME"), "SENSE_BUS_PARAMETERS");
    // One entry for each of the 128 bays, whatever its value.
    EXPECT_EQ(CoreTest::Children(MemberOf(plain, "pbZonedInEnclosureBayMap")).size(), 128u);
    EXPECT_FALSE(MemberOf(plain, "pbModuleCount"));
    EXPECT_FALSE(MemberOf(plain, "bExtendedInstalledDriveMap")); // a limit of 128 has none

    // No fans, two supplies, one of them reporting 07h: only its low bits count.
    const auto modules =
        CageBus(0, Bus().Field("wOffsetToElementTypeModules", 1536).Bytes(1536, {0, 2}).Bytes(1552, {0x01, 0x07}));
    // Statuses start 16 bytes behind the counts, at 1536 + 16 = 1552. No fans means an empty fan
    // member that stays in the tree, and the supplies begin at that same offset.
    EXPECT_EQ(PrintTree(MemberOf(modules, "pbFanModuleStatus")),
              "MEMBER NAME=\"pbFanModuleStatus\" OFFSET=u32:1552 SIZE=u8:0 TYPE=\"BYTE []\" VALUE=\"\"\n");
    EXPECT_EQ(Summary(MemberOf(modules, "pbPowerSupplyModuleStatus")),
              "0 POWER_SUPPLY_MODULE_STATUS_DEGRADED\n1 POWER_SUPPLY_MODULE_STATUS_MISSING\n");
    // Entry 0 is the number of fans and entry 1 the number of supplies; the second figure on each
    // line is the count.
    EXPECT_EQ(Summary(MemberOf(modules, "pbModuleCount")), "0 0\n1 2\n");

    // Counts at the answer's end announcing more statuses than came back.
    EXPECT_FALSE(MemberOf(CageBus(0, Bus().Field("wOffsetToElementTypeModules", 1568).Bytes(1568, {255, 255})),
                          "pbModuleCount"));
}

TEST_F(CageBusTest, ExtendedMapsOfALargeController)
{
    // Slot 2's external box: 256 drives, its two fans and supplies.
    const auto root = CageBus(3, std::nullopt);
    // Both numbers lie above 127, so a map of 128 drives could not name them.
    EXPECT_EQ(Summary(MemberOf(root, "bExtendedInstalledDriveMap")), "140 #140\n141 #141\n");
    EXPECT_EQ(Summary(MemberOf(root, "bExtendedBusMap")), "140 #140\n141 #141\n");
    EXPECT_EQ(Summary(MemberOf(root, "pbFanModuleStatus")), "0 FAN_MODULE_STATUS_OK\n1 FAN_MODULE_STATUS_OK\n");
    // The size counts bits, one for each of the 256 drives; the map itself takes 32 bytes.
    const std::string map = PrintTree(MemberOf(root, "bExtendedBusMap"));
    EXPECT_NE(map.find("SIZE=u64:256"), std::string::npos);

    // A map placed outside the answer reads as no drives.
    const auto outside = CageBus(3, Bus().Field("wOffsetToExtendedInstalledDriveMap", 0xFFFF));
    EXPECT_EQ(Summary(MemberOf(outside, "bExtendedInstalledDriveMap")), "");
    // The member still reports the offset it was given, so an empty map can be told from one that
    // is absent.
    EXPECT_NE(PrintTree(MemberOf(outside, "bExtendedInstalledDriveMap")).find("OFFSET=u16:65535"), std::string::npos);
}

TEST_F(CageBusTest, CagesAreAddressedByTheirBoxBytesAndFailuresRecorded)
{
    Machine().Log().Clear();
    // The returned trees are dropped; these two reads are made for their log entries.
    CageBus(0, std::nullopt);
    CageBus(1, std::nullopt);
    const auto sent = Machine().Log().Bmic(0x65);
    ASSERT_EQ(sent.size(), 2u);
    // All 32 bits are compared, so the box bytes 0 and 1 must stand in the lowest byte with
    // nothing above them.
    EXPECT_EQ(sent[0].target32, 0u);
    EXPECT_EQ(sent[1].target32, 1u);

    Machine().Faults().Arm(FaultTarget::Bmic(0x65), Fault::CommandStatus(4, -1));
    const Core::DevicePtr cage = FindAll("ATTR_VALUE_TYPE_DRIVE_CAGE").at(0);
    auto [result, root] = Read(cage);
    // The visit succeeds although its command failed; the failure is found in the structure alone.
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_SUCCESS");
    const auto structures = CoreTest::Children(root);
    ASSERT_EQ(structures.size(), 1u);
    EXPECT_EQ(PrintTree(structures[0]), "STRUCTURE NAME=\"SENSE_BUS_PARAMETERS\"\n"
                                        "  ERROR NAME=\"wCommandStatus\" TYPE=\"WORD\" VALUE=\"0x0004\"\n"
                                        "  ERROR NAME=\"bScsiStatus\" TYPE=\"BYTE\" VALUE=\"0x00\"\n"
                                        "  ERROR NAME=\"bSenseKey\" TYPE=\"BYTE\" VALUE=\"0x00\"\n"
                                        "  ERROR NAME=\"bASC\" TYPE=\"BYTE\" VALUE=\"0x00\"\n"
                                        "  ERROR NAME=\"bASCQ\" TYPE=\"BYTE\" VALUE=\"0x00\"\n");
}

TEST_F(BehindControllerDumpTest, ModePagesAsTheDriveAnswersThem)
{
    SysMod::SCSIDevice& drive = dynamic_cast<SysMod::SCSIDevice&>(
        *Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"}, {"ATTR_NAME_DEVICE_NUMBER", "5"}}));
    // Arms the fault, dumps into a new root and clears the faults again, so no call sees the
    // answer made for the one before.
    const auto dump = [&](std::optional<Fault> fault) {
        if (fault)
            Machine().Faults().Arm(FaultTarget::Scsi(0x5A, "slot1"), *fault);
        const Core::SharedAttributeComposite root = NewRoot();
        Operations::ReadDeviceDiagnosticInfo operation;
        DumpModeSense10(operation, drive, root);
        Machine().Faults().Clear();
        return PrintTree(root);
    };
    // The second byte of the header is the low byte of the mode data length, which does not count
    // its own two bytes: 16 bytes give 14, or 0x0E. The caller's value there is overwritten. The
    // high byte is left as given, so this fits answers of 2 to 257 bytes.
    const auto answer = [](std::vector<std::uint8_t> bytes) {
        bytes[1] = static_cast<std::uint8_t>(bytes.size() - 2);
        return Fault::Rewrite(AnswerRewrite().Replace(bytes));
    };
    // Shared by the expectations for 16-byte answers, since 0x0E is their length. The page code is
    // the low six bits of a page's first byte, so 0x88 and 0x48 below are both page 08h, one with
    // PS set and the other with SPF.
    const std::string header =
        "    MEMBER NAME=\"bHeader\" SIZE=u8:0 TYPE=\"BYTE []\" VALUE=\"0x00 0x0E 0x00 0x00 0x00 0x00 0x00 0x00\"\n";

    // A later page of the same code replaces the earlier; PS and SPF stay in the data only.
    EXPECT_EQ(dump(answer({0, 0, 0, 0, 0, 0, 0, 0, 0x88, 0x02, 0xAA, 0xBB, 0x48, 0x02, 0xCC, 0xDD})),
              "DIAGNOSTIC_DATA\n"
              "  STRUCTURE NAME=\"MODE_SENSE_10\"\n" +
                  header +
                  "    MEMBER_STRUCTURE NAME=\"ModePage\" TYPE=\"MODE_SENSE_PAGE []\"\n"
                  "      MEMBER_STRUCTURE_INSTANCE OFFSET=u64:0\n"
                  "        MEMBER NAME=\"bPageNumber\" SIZE=u8:1 TYPE=\"BYTE\" VALUE=\"0x08\"\n"
                  "        MEMBER NAME=\"bPageData\" SIZE=u8:0 TYPE=\"BYTE []\" VALUE=\"0x48 0x02 0xCC 0xDD\"\n");

    // Page lengths FEh and FFh run past the mode data: the walk stops there.
    for (std::uint8_t length : {0xFE, 0xFF}) {
        // A page takes its length plus two bytes, here 256 and 257. Kept in a single byte these
        // would wrap to 0 and 1, and a walk stepping by them would stand still or crawl. The page
        // starts at byte 8 of 16, so neither fits.
        std::vector<std::uint8_t> bytes = {0, 0, 0, 0, 0, 0, 0, 0, 0x01, length, 0, 0, 0, 0, 0, 0};
        EXPECT_EQ(dump(answer(bytes)), "DIAGNOSTIC_DATA\n  STRUCTURE NAME=\"MODE_SENSE_10\"\n" + header +
                                           "    MEMBER_STRUCTURE NAME=\"ModePage\" TYPE=\"MODE_SENSE_PAGE []\"\n");
    }

    // A header alone cannot be split: the command failed.
    EXPECT_NE(dump(answer({0, 0, 0, 0, 0, 0, 0, 0})).find("ERROR NAME=\"wCommandStatus\""), std::string::npos);
    // Cut short (command status 2) it is still unusable, and a failure: an
    // underrun never passes for an answer the command rejected.
    EXPECT_NE(dump(Fault::LyingLength(0, 2, 6, 8)).find("ERROR NAME=\"wCommandStatus\" TYPE=\"WORD\" VALUE=\"0x0002\""),
              std::string::npos);
}

TEST_F(BehindControllerDumpTest, EnclosureSubcomponentVersionsOfTheFrontEnclosure)
{
    // The front processor has to exist, as the pointer is dereferenced at once.
    SysMod::SCSIDevice& sep = dynamic_cast<SysMod::SCSIDevice&>(*FrontSep());
    Operations::ReadDeviceDiagnosticInfo operation;
    // Takes the dumper as a plain function pointer, so the two version dumpers share one path.
    const auto dump = [&](void (*dumper)(Core::DeviceOperation&, SysMod::SCSIDevice&, Core::SharedAttributeComposite)) {
        const Core::SharedAttributeComposite root = NewRoot();
        dumper(operation, sep, root);
        Machine().Faults().Clear();
        return PrintTree(root);
    };
    EXPECT_EQ(dump(DumpEnclosureSubcomponentVersions2), ReadGolden("data/front_sep_element_versions.txt"));
    EXPECT_EQ(dump(DumpEnclosureSubcomponentVersions), ReadGolden("data/front_sep_version_list.txt"));

    // Shortens each structure to its name and the name of its first child. That is enough to tell
    // a decoded structure from a failed one, whose first child is wCommandStatus, and from an
    // empty one.
    const auto structures = [&](void (*dumper)(Core::DeviceOperation&, SysMod::SCSIDevice&,
                                               Core::SharedAttributeComposite),
                                std::uint8_t opcode, Fault fault) {
        Machine().Faults().Arm(FaultTarget::Scsi(opcode, "hba1"), fault);
        std::string names;
        const Core::SharedAttributeComposite root = NewRoot();
        dumper(operation, sep, root);
        Machine().Faults().Clear();
        for (const auto& structure : CoreTest::Children(root)) {
            const auto children = CoreTest::Children(structure);
            names += CoreTest::Text(structure, "ATTR_NAME_NAME") + ":" +
                     (children.empty() ? std::string("empty") : CoreTest::Text(children[0], "ATTR_NAME_NAME")) + " ";
        }
        return names;
    };
    // Copied into each use, so After(1) below delays just its own copy.
    const Fault refused = Fault::CheckCondition(5, 0x24, 0);
    // No configuration page: the element descriptors are not read.
    EXPECT_EQ(structures(DumpEnclosureSubcomponentVersions2, 0x1C, refused), "SUBCOMPONENT_VERSIONS:wCommandStatus ");
    // The first 1Ch command passes and the second is refused: the structure from the configuration
    // page stays, and the failed read of the element descriptors adds a second one.
    EXPECT_EQ(structures(DumpEnclosureSubcomponentVersions2, 0x1C, refused.After(1)),
              "SUBCOMPONENT_VERSIONS:SEP SUBCOMPONENT_VERSIONS:wCommandStatus ");
    EXPECT_EQ(structures(DumpEnclosureSubcomponentVersions, 0x3C, refused), "SUBCOMPONENT_VERSIONS:wCommandStatus ");
    // A list whose first entry is no version entry holds nothing.
    EXPECT_EQ(structures(DumpEnclosureSubcomponentVersions, 0x3C, Fault::Rewrite(AnswerRewrite().Bytes(4, {0x00}))),
              "SUBCOMPONENT_VERSIONS:empty ");
}

} // namespace BehindControllerTesting
