// Switching a controller to HBA mode and its ports between array, HBA and
// mixed mode: the availability tests, the offered modes, and the controller
// parameters written on the simulated controllers of a small machine.
#include "devicemodel/operations/discovery/DriveAssociations.h"
#include "devicemodel/operations/discovery/VolumeAssociations.h"
#include "devicemodel/operations/settings/HbaModeSteps.h"
#include "devicemodel/operations/settings/WriteSetHBAMode.h"
#include "devicemodel/operations/settings/WriteSetPortMode.h"
#include "devicemodel/operations/tests/ConfigurationMachineFixture.h"
#include "devicemodel/schema/Port.h"
#include "platform/sim/tests/ChangedBytes.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace Operations::Test {
namespace {

using Attributes = std::map<std::string, std::string>;
using Lines = std::vector<std::string>;

// "available", or the reason, explanation and advice of a refusal.
std::string Verdict(const Core::FilterReturn& answer)
{
    if (answer.IsAvailable())
        return "available";
    return answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON") + " | " +
           answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON_COMMENT") + " | " +
           answer.GetValueFor("ATTR_NAME_FIX_ADVICE");
}

Core::DevicePtr BareController(const Attributes& attributes)
{
    Core::DevicePtr controller(new Schema::ArrayController("bare", 32, 128, "b"));
    for (const auto& [name, value] : attributes)
        controller->SetAttribute(Core::NamedAttribute(name, value));
    return controller;
}

const Attributes kCaddowHba = {
    {"ATTR_NAME_HBA_MODE_SUPPORTED", "ATTR_VALUE_HBA_MODE_SUPPORTED_TRUE"},
    {"ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_CADDOW"}};

Attributes With(Attributes attributes, const Attributes& more)
{
    for (const auto& [name, value] : more)
        attributes[name] = value;
    return attributes;
}

TEST(HbaModeFilter, RefusesForTheFirstReasonThatAppliesInItsOrder)
{
    const std::string mixed = "ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED | The controller is reporting it supports "
                              "Mixed mode\n | Use the WriteSetPortMode operation.";
    const std::string family = "ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED | The operation is only supported on "
                               "ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY: QUINTAL, VARROW and BRANNOCK | ";
    const std::string oldBrannock = "ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED | This Brannock controller does not "
                                    "support HBA mode | Upgrade the FW to 4.86 or later";
    const std::string volumes =
        "ATTR_VALUE_UNAVAILABLE_REASON_HAS_LOGICAL_VOLUMES | There are existing logical "
        "volumes on the controller | Delete all arrays and volumes prior to switching to HBA mode";
    const Attributes brannock =
        With(kCaddowHba, {{"ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRANNOCK"}});
    const Attributes mixedOn = {{"ATTR_NAME_HBA_MIXED_MODE_SUPPORTED", "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE"}};
    struct Case {
        const char* what;
        Attributes attributes;
        std::string verdict;
    };
    const Case cases[] = {
        {"caddow", kCaddowHba, "available"},
        {"no HBA support",
         {},
         "ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED | The controller is reporting it does not support HBA mode - "
         "(pIDControllerBuffer->dwYetMoreControllerFlags & BIT25) | Upgrade the controller and/or FW"},
        {"mixed and HBA", With(kCaddowHba, mixedOn), mixed},
        {"mixed without HBA", mixedOn, mixed},
        {"quintal",
         With(kCaddowHba, {{"ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QUINTAL"}}),
         family},
        {"brannock 4.86", With(brannock, {{"ATTR_NAME_FIRMWARE_VERSION", "4.86"}}), "available"},
        {"brannock 4.100", With(brannock, {{"ATTR_NAME_FIRMWARE_VERSION", "4.100"}}), "available"},
        {"brannock 5", With(brannock, {{"ATTR_NAME_FIRMWARE_VERSION", " 5"}}), "available"},
        {"brannock 4.85", With(brannock, {{"ATTR_NAME_FIRMWARE_VERSION", "4.85"}}), oldBrannock},
        {"brannock without version", brannock, oldBrannock},
        {"encrypted", With(kCaddowHba, {{"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"}}),
         "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT | Encryption is enabled on the controller | Disable "
         "Encryption"},
        {"count 0", With(kCaddowHba, {{"ATTR_NAME_LOGICAL_DRIVE_COUNT", "0"}}), "available"},
        {"count 00", With(kCaddowHba, {{"ATTR_NAME_LOGICAL_DRIVE_COUNT", "00"}}), volumes},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Verdict(WriteSetHBAModeFilter().Apply(BareController(c.attributes))), c.verdict) << c.what;
}

TEST(HbaModeFilter, VersionsCompareComponentByComponent)
{
    EXPECT_TRUE(IsVersionAtLeast("4.100", "4.86"));
    EXPECT_TRUE(IsVersionAtLeast("4.86b", "4.86"));
    EXPECT_FALSE(IsVersionAtLeast("4.9", "4.86"));
    EXPECT_FALSE(IsVersionAtLeast("", "4.86"));
    EXPECT_FALSE(IsVersionAtLeast("abc", "4.86"));
    EXPECT_TRUE(IsVersionAtLeast("4.86.0", "4.86"));
}

TEST(HbaModeCapability, OffersEnableAndDisableOnlyWhereSupported)
{
    EXPECT_TRUE(ChoiceMarks(WriteSetHBAMode().GetCapability(BareController({})), "ATTR_NAME_HBA_MODE").empty());
    EXPECT_EQ(ChoiceMarks(WriteSetHBAMode().GetCapability(BareController(kCaddowHba)), "ATTR_NAME_HBA_MODE"),
              (Lines{"ATTR_VALUE_HBA_MODE_ENABLE", "ATTR_VALUE_HBA_MODE_DISABLE default current"}));
    const Attributes hba = With(kCaddowHba, {{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"}});
    EXPECT_EQ(ChoiceMarks(WriteSetHBAMode().GetCapability(BareController(hba)), "ATTR_NAME_HBA_MODE"),
              (Lines{"ATTR_VALUE_HBA_MODE_ENABLE current", "ATTR_VALUE_HBA_MODE_DISABLE default"}));
}

// The machine of data/port_mode_machine.json: slot 1 a mixed-mode controller
// with ports 1I-4I and 1E (connection numbers 0-4), an array on 1I with its
// spare alone on 2I, and three drives on 3I that also reach 4I, 1E and 4I;
// slot 2 a controller with Orrin HBA support; slots 3 and 4 Brannock
// controllers at 4.85 and 4.90, the second with a logical drive.
class ControllerModes : public ConfigurationMachine {
protected:
    void SetUp() override
    {
        ConfigurationMachine::SetUp();
        Core::RegisterOperationRegistry("ATTR_VALUE_TYPE_PORT", Schema::Port::GetOperationList());
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<DiscoverPorts>(), true);
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_PORT", NewCreator<AssociationPortDevice>(), true);
        // Lists first: a creator registered before its type's list is not run.
        Core::RegisterOperationRegistry("ATTR_VALUE_TYPE_ARRAY", Schema::Array::GetOperationList());
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_ARRAY", NewCreator<AssociationArrayPhysicalDrive>(), true);
        state_ = SimTest::FreshStateDirectory();
        OpenMachine("data/port_mode_machine.json", state_);
    }

    Core::DevicePtr Port(const char* name)
    {
        return Find(Controller("1"), "ATTR_VALUE_TYPE_PORT", "ATTR_NAME_PORT_NAME", name);
    }

    std::vector<std::uint8_t> StoredParameters(std::size_t adapter)
    {
        return sim_->machine().Snapshot().adapters.at(adapter).controller->parameters;
    }

    Lines Sent(const char* adapter)
    {
        const Lines commands = Commands(adapter);
        sim_->machine().Log().Clear();
        return commands;
    }

    std::string state_;
};

TEST_F(ControllerModes, HbaSwitchChangesOnlyItsFlagBits)
{
    const std::vector<std::uint8_t> before = StoredParameters(1);
    sim_->machine().Log().Clear();
    // Orrin HBA support: bit 3 alone.
    ASSERT_TRUE(
        Run<WriteSetHBAMode>(Controller("2"), {{"ATTR_NAME_HBA_MODE", "ATTR_VALUE_HBA_MODE_ENABLE"}}).IsSuccess());
    EXPECT_EQ(Sent("whole"), (Lines{"64", "63w"}));
    EXPECT_EQ(SimTest::ChangedBytes(before, StoredParameters(1)),
              (std::map<std::size_t, int>{{123, before[123] | 0x08}}));
    ASSERT_TRUE(
        Run<WriteSetHBAMode>(Controller("2"), {{"ATTR_NAME_HBA_MODE", "ATTR_VALUE_HBA_MODE_DISABLE"}}).IsSuccess());
    EXPECT_EQ(StoredParameters(1), before);

    // Without it bits 3 and 2 together.
    const std::vector<std::uint8_t> old = StoredParameters(2);
    ASSERT_TRUE(
        Run<WriteSetHBAMode>(Controller("3"), {{"ATTR_NAME_HBA_MODE", "ATTR_VALUE_HBA_MODE_ENABLE"}}).IsSuccess());
    EXPECT_EQ(SimTest::ChangedBytes(old, StoredParameters(2)), (std::map<std::size_t, int>{{123, old[123] | 0x0C}}));
    sim_->machine().Log().Clear();

    // No argument: the sense only; another value: nothing written.
    EXPECT_TRUE(Run<WriteSetHBAMode>(Controller("2")).IsSuccess());
    EXPECT_EQ(Sent("whole"), (Lines{"64"}));
    const Core::OperationReturn odd = Run<WriteSetHBAMode>(Controller("2"), {{"ATTR_NAME_HBA_MODE", "enable"}});
    EXPECT_EQ(odd.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ARGUMENT_INVALID");
    EXPECT_EQ(odd.GetValueFor("ATTR_NAME_ARGUMENT_NAME"), "ATTR_NAME_HBA_MODE");
    EXPECT_EQ(Sent("whole"), (Lines{"64"}));
}

TEST_F(ControllerModes, ControllerRefusesHbaWhileItHoldsLogicalDrives)
{
    const std::vector<std::uint8_t> before = StoredParameters(3);
    const Core::OperationReturn refused =
        Run<WriteSetHBAMode>(Controller("4"), {{"ATTR_NAME_HBA_MODE", "ATTR_VALUE_HBA_MODE_ENABLE"}});
    EXPECT_FALSE(refused.IsSuccess());
    EXPECT_EQ(refused.GetValueFor("ATTR_NAME_SCSI_COMMAND_STATUS"), "4");
    EXPECT_EQ(StoredParameters(3), before);
    // The filters tell the same beforehand, and the old Brannock its version.
    EXPECT_EQ(WriteSetHBAModeFilter().Apply(Controller("4")).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_HAS_LOGICAL_VOLUMES");
    EXPECT_EQ(WriteSetHBAModeFilter().Apply(Controller("3")).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON_COMMENT"),
              "This Brannock controller does not support HBA mode");
}

TEST_F(ControllerModes, PortsOfferWhatTheirSupportAndDrivesAllow)
{
    const Core::DevicePtr spare = Port("2I");
    const Core::DevicePtr shared = Port("3I");
    ASSERT_TRUE(spare && shared);
    EXPECT_TRUE(PortHasArrayDataDrive(Port("1I")));
    EXPECT_FALSE(PortHasArrayDataDrive(spare));
    EXPECT_TRUE(PortHasDataOrSpareDrive(spare));
    EXPECT_FALSE(PortHasDataOrSpareDrive(shared));
    // The array's port (5) and the spare's (7): no HBA for the controller.
    EXPECT_EQ(ChoiceMarks(WriteSetPortMode().GetCapability(Controller("1")), "ATTR_NAME_PORT_MODE"),
              (Lines{"ATTR_VALUE_PORT_MODE_ORRINARRAY", "ATTR_VALUE_PORT_MODE_MIXED"}));
    // A bitmap of 0 allows all three; default the mode in effect, current
    // the pending one.
    EXPECT_EQ(ChoiceMarks(WriteSetPortMode().GetCapability(shared), "ATTR_NAME_PORT_MODE"),
              (Lines{"ATTR_VALUE_PORT_MODE_ORRINARRAY", "ATTR_VALUE_PORT_MODE_HBA",
                     "ATTR_VALUE_PORT_MODE_MIXED default current"}));
    shared->SetAttribute(Core::NamedAttribute("ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_HBA"));
    EXPECT_EQ(ChoiceMarks(WriteSetPortMode().GetCapability(shared), "ATTR_NAME_PORT_MODE"),
              (Lines{"ATTR_VALUE_PORT_MODE_ORRINARRAY", "ATTR_VALUE_PORT_MODE_HBA default",
                     "ATTR_VALUE_PORT_MODE_MIXED current"}));

    // The lone spare: HBA offered only while the port is in HBA or unknown
    // mode, and refused by the visit in every mode.
    struct Case {
        const char* mode;
        bool offersHba;
    };
    for (const Case& c : {Case{"ATTR_VALUE_PORT_MODE_ORRINARRAY", false}, Case{"ATTR_VALUE_PORT_MODE_MIXED", false},
                          Case{"ATTR_VALUE_PORT_MODE_HBA", true}, Case{"ATTR_VALUE_PORT_MODE_UNKNOWN", true}}) {
        spare->SetAttribute(Core::NamedAttribute("ATTR_NAME_PORT_MODE", c.mode));
        const Lines offered = ChoiceMarks(WriteSetPortMode().GetCapability(spare), "ATTR_NAME_PORT_MODE");
        bool hba = false;
        for (const std::string& line : offered)
            hba = hba || line.rfind("ATTR_VALUE_PORT_MODE_HBA", 0) == 0;
        EXPECT_EQ(hba, c.offersHba) << c.mode;
        const Core::OperationReturn refused =
            Run<WriteSetPortMode>(spare, {{"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_HBA"}});
        EXPECT_EQ(refused.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ARGUMENT_INVALID") << c.mode;
        EXPECT_EQ(refused.GetValueFor("ATTR_NAME_OPERATION_FAILURE_REASON").rfind(
                      "Port " + spare->GetValueFor("ATTR_NAME_PORT_NAME") +
                          " cannot be set to HBA mode: it has configured drives (",
                      0),
                  0u)
            << refused.GetValueFor("ATTR_NAME_OPERATION_FAILURE_REASON");
    }
}

TEST_F(ControllerModes, PortFilterRefusesDualDomainPortsAndEncryptedControllers)
{
    EXPECT_EQ(Verdict(WriteSetPortModeFilter().Apply(Port("3I"))), "available");
    EXPECT_EQ(Verdict(WriteSetPortModeFilter().Apply(Port("4I"))),
              "ATTR_VALUE_UNAVAILABLE_REASON_PORT_IS_DUAL_DOMAIN | A Dual Domain configuration has been discovered on "
              "this port. | Configure the other port");
    // The first refusing port decides for the controller.
    EXPECT_EQ(WriteSetPortModeFilter().Apply(Controller("1")).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_PORT_IS_DUAL_DOMAIN");
    EXPECT_EQ(WriteSetPortModeFilter()
                  .Apply(Find(Controller("2"), "ATTR_VALUE_TYPE_PORT"))
                  .GetValueFor("ATTR_NAME_UNAVAILABLE_REASON_COMMENT"),
              "The controller is reporting it does not support HBA Mixed mode - "
              "pIDControllerBuffer->dwExtraControllerFlags & BIT10 ");
    Controller("1")->SetAttribute(
        Core::NamedAttribute("ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"));
    for (const Core::DevicePtr& device : {Controller("1"), Port("3I")})
        EXPECT_EQ(Verdict(WriteSetPortModeFilter().Apply(device)),
                  "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT | Encryption is enabled on the controller | "
                  "Disable Encryption");
}

TEST_F(ControllerModes, APortAndItsDualDomainPartnersTakeTheMode)
{
    const std::vector<std::uint8_t> before = StoredParameters(0);
    sim_->machine().Log().Clear();
    // Drives on 3I (connection 2) reach 4I, 1E and 4I again (3, 4, 3).
    ASSERT_TRUE(Run<WriteSetPortMode>(Port("3I"), {{"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_HBA"}}).IsSuccess());
    EXPECT_EQ(Sent("mixed"), (Lines{"64", "63w", "63w", "63w", "63w"}));
    EXPECT_EQ(SimTest::ChangedBytes(before, StoredParameters(0)),
              (std::map<std::size_t, int>{{207 + 2, 1}, {207 + 3, 1}, {207 + 4, 1}}));

    // A new process sees the modes pending.
    const std::string dump = TreeDumpOf("data/port_mode_machine.json", state_);
    EXPECT_EQ(DumpedDeviceAttribute(dump, "ATTR_NAME_PORT_NAME=\"3I\"", "ATTR_NAME_PENDING_PORT_MODE"),
              "ATTR_VALUE_PENDING_PORT_MODE_HBA");
}

TEST_F(ControllerModes, HbaIsRefusedWhenAPartnerPortCarriesAnArray)
{
    const std::vector<std::uint8_t> before = StoredParameters(0);
    // One of 3I's drives also reaches 1I, where the array's data drive is:
    // writing 3I would switch 1I with it.
    Find(Controller("1"), "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "ATTR_NAME_DRIVE_CONNECTOR_PHY1", "4")
        ->SetAttribute(Core::NamedAttribute("ATTR_NAME_DRIVE_CONNECTOR_PHY1", "0"));
    sim_->machine().Log().Clear();
    const Core::OperationReturn refused =
        Run<WriteSetPortMode>(Port("3I"), {{"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_HBA"}});
    EXPECT_EQ(refused.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ARGUMENT_INVALID");
    // The refusal names the port that stands in the way, and its drives.
    EXPECT_EQ(refused.GetValueFor("ATTR_NAME_OPERATION_FAILURE_REASON").rfind(
                  "Port 3I cannot be set to HBA mode: its dual-domain partner port 1I would change with it and has "
                  "configured drives (1I:",
                  0),
              0u)
        << refused.GetValueFor("ATTR_NAME_OPERATION_FAILURE_REASON");
    EXPECT_EQ(Sent("mixed"), (Lines{"64"}));
    EXPECT_EQ(StoredParameters(0), before);
    // Another mode takes nothing from the array: it is written as before.
    EXPECT_TRUE(Run<WriteSetPortMode>(Port("3I"), {{"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_MIXED"}}).IsSuccess());
}

TEST_F(ControllerModes, NothingIsWrittenOutsideTheSixteenModeBytes)
{
    const std::vector<std::uint8_t> before = StoredParameters(0);
    sim_->machine().Log().Clear();
    Port("3I")->SetAttribute(Core::NamedAttribute("ATTR_NAME_PORT_CONNECTION_NUMBER", "16"));
    EXPECT_EQ(Run<WriteSetPortMode>(Port("3I"), {{"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_MIXED"}})
                  .GetValueFor("ATTR_NAME_STATUS"),
              "ATTR_VALUE_STATUS_FAILURE");
    // A partner beyond them stops the write too.
    Port("3I")->SetAttribute(Core::NamedAttribute("ATTR_NAME_PORT_CONNECTION_NUMBER", "2"));
    Find(Controller("1"), "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "ATTR_NAME_DRIVE_CONNECTOR_PHY1", "4")
        ->SetAttribute(Core::NamedAttribute("ATTR_NAME_DRIVE_CONNECTOR_PHY1", "200"));
    EXPECT_EQ(Run<WriteSetPortMode>(Port("3I"), {{"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_MIXED"}})
                  .GetValueFor("ATTR_NAME_STATUS"),
              "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_EQ(StoredParameters(0), before);
    EXPECT_EQ(Sent("mixed"), (Lines{"64", "64"}));
}

TEST_F(ControllerModes, AllPortsRefuseHbaBeforeWritingAndTakeOtherModesInTurn)
{
    const std::vector<std::uint8_t> before = StoredParameters(0);
    sim_->machine().Log().Clear();
    const Core::OperationReturn refused =
        Run<WriteSetPortMode>(Controller("1"), {{"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_HBA"}});
    EXPECT_EQ(refused.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ARGUMENT_INVALID");
    EXPECT_EQ(Sent("mixed"), (Lines{"64"}));

    ASSERT_TRUE(Run<WriteSetPortMode>(Controller("1"), {{"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_ORRINARRAY"}})
                    .IsSuccess());
    // Five ports; 3I's drives reach three partners, and 4I and 1E reach 3I.
    EXPECT_EQ(Sent("mixed").size(), 1u + 5u + 3u + 1u + 1u);
    std::map<std::size_t, int> expected;
    for (std::size_t connection = 0; connection < 5; ++connection)
        if (before[207 + connection] != 0)
            expected[207 + connection] = 0;
    EXPECT_EQ(SimTest::ChangedBytes(before, StoredParameters(0)), expected);

    // The controller asks for a value; the simulated controller refuses a
    // mode byte beyond mixed, so none is ever sent.
    EXPECT_EQ(Run<WriteSetPortMode>(Controller("1")).GetValueFor("ATTR_NAME_STATUS"),
              "ATTR_VALUE_STATUS_ARGUMENT_MISSING");
    EXPECT_EQ(Run<WriteSetPortMode>(Controller("1"), {{"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_UNKNOWN"}})
                  .GetValueFor("ATTR_NAME_STATUS"),
              "ATTR_VALUE_STATUS_ARGUMENT_INVALID");
}

TEST_F(ControllerModes, WholeControllerPortModeIsTheHbaSwitch)
{
    const std::vector<std::uint8_t> before = StoredParameters(1);
    EXPECT_EQ(ChoiceMarks(WriteSetPortMode().GetCapability(Controller("2")), "ATTR_NAME_PORT_MODE"),
              (Lines{"ATTR_VALUE_PORT_MODE_HBA", "ATTR_VALUE_PORT_MODE_ORRINARRAY default current"}));
    EXPECT_EQ(Run<WriteSetPortMode>(Controller("2"), {{"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_MIXED"}})
                  .GetValueFor("ATTR_NAME_STATUS"),
              "ATTR_VALUE_STATUS_ARGUMENT_INVALID");
    ASSERT_TRUE(
        Run<WriteSetPortMode>(Controller("2"), {{"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_HBA"}}).IsSuccess());
    EXPECT_EQ(SimTest::ChangedBytes(before, StoredParameters(1)),
              (std::map<std::size_t, int>{{123, before[123] | 0x08}}));
}

} // namespace
} // namespace Operations::Test
