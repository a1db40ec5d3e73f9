/*
 * Runs the controller read against simulated machines and checks two results: the commands an
 * adapter received, in order, and the attributes left on the controller device. A test picks a
 * machine and builds the tree, which already runs the read once through the registered creators.
 * RunRead then clears the command log and reads again, so the opcode lists show that second read
 * alone. The failure tests arm a fault between these two steps, so the attributes of a good first
 * read are in place when the faulty one starts. The last test asks the read for its capability
 * tree instead of running it.
 */
#include "devicemodel/core/Capability.h"
#include "devicemodel/operations/read/ReadArrayInfo.h"
#include "devicemodel/operations/read/tests/SimulatedReadFixture.h"

#include <gtest/gtest.h>

namespace ReadTest {

namespace {

// The commands the read itself sends; publishers still to come add others.
const std::set<std::uint8_t> kReadCommands = {0x11, 0x50, 0x59, 0x64, 0x66, 0x70, 0x72, 0xC1};

// Joins status and controller state with one blank. A healthy controller has no state text, so its
// result ends in that blank, which is why the expected "ATTR_VALUE_STATUS_OK " below has one at
// its end.
std::string State(const Core::DevicePtr& controller)
{
    return controller->GetValueFor("ATTR_NAME_STATUS") + " " + controller->GetValueFor("ATTR_NAME_CONTROLLER_STATE");
}

TEST_F(SimulatedRead, DefaultMachineSendsTheFixedSequence)
{
    UseMachine(Sim::DefaultMachinePath());
    Core::DevicePtr root = BuildTree();
    Core::DevicePtr slot1 = ControllerInSlot(root, "1");
    Core::DevicePtr slot2 = ControllerInSlot(root, "2");
    // ControllerInSlot gives an empty pointer when the slot is not found, so the test stops here
    // before using either one.
    ASSERT_TRUE(slot1 && slot2);

    // RunRead empties the log first, so the commands sent while the tree was built do not count
    // here. The comparison covers order and repeats, not just which opcodes occur.
    EXPECT_TRUE(RunRead(slot1).IsSuccess());
    // Six logical drives walked, the SSD-cache memory read, then the senses.
    EXPECT_EQ(Opcodes("slot1", kReadCommands),
              (std::vector<std::uint8_t>{0x11, 0x59, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0xC1, 0x66, 0xC1, 0x64, 0x70,
                                         0x72}));
    // This clears the log for both adapters, so the sequence of slot1 has to be checked before
    // this line.
    EXPECT_TRUE(RunRead(slot2).IsSuccess());
    // HBA modes supported: the parameters first; no logical drive to walk.
    EXPECT_EQ(Opcodes("slot2", kReadCommands),
              (std::vector<std::uint8_t>{0x11, 0x59, 0x64, 0x66, 0xC1, 0x64, 0x70, 0x72}));
}

TEST_F(SimulatedRead, DefaultMachineControllersCarryTheirFeatures)
{
    UseMachine(Sim::DefaultMachinePath());
    Core::DevicePtr root = BuildTree();
    Core::DevicePtr slot1 = ControllerInSlot(root, "1");
    Core::DevicePtr slot2 = ControllerInSlot(root, "2");
    ASSERT_TRUE(slot1 && slot2);
    for (const Core::DevicePtr& controller : {slot1, slot2}) {
        EXPECT_EQ(State(controller), "ATTR_VALUE_STATUS_OK ");
        EXPECT_EQ(controller->GetValueFor("ATTR_NAME_ADAPTER_TYPE"), "ATTR_VALUE_ADAPTER_TYPE_ORRIN_ARRAY");
    }
    EXPECT_EQ(slot1->GetValueFor("ATTR_NAME_MARKETING_NAME"), "Orrin Array C110-8i");
    EXPECT_EQ(slot1->GetValueFor("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY"), "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_CADDOW");
    for (const char* name : {"ATTR_NAME_SSD_CACHING_SUPPORTED", "ATTR_NAME_IS_VPX_SUPPORTED", "ATTR_NAME_RAID_50_ENABLED",
                             "ATTR_NAME_RAID_60_ENABLED", "ATTR_NAME_RAPID_PARITY_INITIALIZATION_SUPPORTED"})
        EXPECT_TRUE(slot1->IsAttributeTrue(name)) << name;
    EXPECT_EQ(slot1->GetValueFor("ATTR_NAME_SSD_CACHING_ALGO0_TYPE"), "1");
    for (const char* name : {"ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED", "ATTR_NAME_MULTI_PATH_SUPPORTED",
                             "ATTR_NAME_ORRIN_HBA_MODE_SUPPORTED", "ATTR_NAME_HBA_MIXED_MODE_SUPPORTED"})
        EXPECT_TRUE(slot2->IsAttributeTrue(name)) << name;
    // Mixed mode is supported, but every port runs in array mode, and the
    // ports have the last word.
    EXPECT_EQ(slot2->GetValueFor("ATTR_NAME_CONTROLLER_MODE"), "ATTR_VALUE_CONTROLLER_MODE_ORRINARRAY");
    EXPECT_TRUE(slot2->IsAttributeFalse("ATTR_NAME_SSD_CACHING_SUPPORTED"));
}

// One "name = value" line per attribute, in name order, after a line with
// the controller's slot.
std::string AttributeLines(const Core::DevicePtr& controller)
{
    // The heading keeps the two controllers apart once their texts are joined into one dump.
    std::string text = "[slot " + controller->GetValueFor("ATTR_NAME_SLOT") + "]\n";
    for (auto it = controller->AttributesBegin(); it != controller->AttributesEnd(); ++it)
        text += it->first + " = " + it->second.ToString() + "\n";
    return text;
}

TEST_F(SimulatedRead, DefaultMachineControllersMatchTheGoldenDump)
{
    // The counts of arrays and logical drives come from the tree: discover
    // what the controllers hold (the array read types the caching array),
    // and read the controllers once more with it. The drive counts stay 0:
    // a drive's role comes from the drive associations, not built here.
    RegisterArraysAndLogicalDrives();
    // The registrations come before BuildTree, because the reenumeration started there works from
    // the creators known at that time.
    RegisterPhysicalDrives();
    Core::RegisterOperationCreator("ATTR_VALUE_TYPE_ARRAY", Operations::NewCreator<Operations::ReadArrayInfo>(), true);
    UseMachine(Sim::DefaultMachinePath());
    Core::DevicePtr root = BuildTree();
    for (const char* slot : {"1", "2"})
        ASSERT_TRUE(RunRead(ControllerInSlot(root, slot)).IsSuccess()) << slot;
    // Slot 1 comes before slot 2, and the golden file has to hold them in the same order.
    const std::string dump = AttributeLines(ControllerInSlot(root, "1")) + AttributeLines(ControllerInSlot(root, "2"));
    const std::string golden = SimTest::ReadFile("data/default_controllers.txt");
    EXPECT_EQ(dump, golden);
    // With VW_WRITE_GOLDEN set to any value, a mismatch prints the actual dump to standard output,
    // from where it can be copied into the golden file. The test still fails and the file itself
    // is not touched.
    if (dump != golden && std::getenv("VW_WRITE_GOLDEN") != nullptr)
        std::fputs(dump.c_str(), stdout);
}

TEST_F(SimulatedRead, LargeMachineShowsTheSpecialStates)
{
    UseMachine(LargeMachinePath());
    // Set ahead of BuildTree, since the controllers are discovered during that call.
    Operations::SetGenericControllerMode(true);
    Core::DevicePtr root = BuildTree();

    Core::DevicePtr generic = ControllerInSlot(root, "1");
    ASSERT_TRUE(generic);
    // No RunRead comes before this check: the state was set while the tree was built.
    EXPECT_EQ(State(generic), "ATTR_VALUE_STATUS_NOT_OK ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_NOT_RECOGNIZED");
    EXPECT_EQ(generic->GetValueFor("ATTR_NAME_MARKETING_NAME"), "Orrin Array Controller");
    // Its family is unknown: nothing more is read.
    EXPECT_EQ(generic->GetValueFor("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY"), "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_UNKNOWN");
    EXPECT_EQ(generic->GetValueFor("ATTR_NAME_ADAPTER_TYPE"), "ATTR_VALUE_ADAPTER_TYPE_GENERIC_ARRAY_CONTROLLER");
    EXPECT_FALSE(generic->HasAttribute("ATTR_NAME_CONTROLLER_MODE"));

    EXPECT_EQ(State(ControllerInSlot(root, "2")),
              "ATTR_VALUE_STATUS_NOT_OK ATTR_VALUE_CONTROLLER_STATE_OSTRAND_204_FIRMWARE_NEEDS_UPGRADE");

    Core::DevicePtr unknownMode = ControllerInSlot(root, "3");
    EXPECT_EQ(State(unknownMode), "ATTR_VALUE_STATUS_NOT_OK ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_CONTROLLER_MODE");
    // The read counts as successful although the controller's status is not OK. It stops after
    // 0x59, where the controllers of the default machine go on to 0x50 or 0x64.
    EXPECT_TRUE(RunRead(unknownMode).IsSuccess());
    EXPECT_EQ(Opcodes("unknownmode", kReadCommands), (std::vector<std::uint8_t>{0x11, 0x59}));

    Core::DevicePtr newModule = ControllerInSlot(root, "7");
    EXPECT_TRUE(RunRead(newModule).IsSuccess());
    EXPECT_EQ(State(newModule), "ATTR_VALUE_STATUS_NOT_OK ATTR_VALUE_CONTROLLER_STATE_NEED_UPDATED_STORAGEMOD_VERSION");
    // This read gets one step further than the unknown mode: a single 0x50 is sent, and neither
    // the rest of the logical drive walk nor the senses follow.
    EXPECT_EQ(Opcodes("newmodule", kReadCommands), (std::vector<std::uint8_t>{0x11, 0x59, 0x50}));

    Core::DevicePtr hba = ControllerInSlot(root, "4");
    EXPECT_EQ(hba->GetValueFor("ATTR_NAME_CONTROLLER_MODE"), "ATTR_VALUE_CONTROLLER_MODE_HBA");
    EXPECT_EQ(hba->GetValueFor("ATTR_NAME_ADAPTER_TYPE"), "ATTR_VALUE_ADAPTER_TYPE_ORRIN_HBA");
    EXPECT_TRUE(hba->IsAttributeFalse("ATTR_NAME_HBA_MODE_CHANGED"));
    // A controller in HBA mode keeps no array configuration to count.
    EXPECT_FALSE(hba->HasAttribute("ATTR_NAME_ARRAY_COUNT"));
    Core::DevicePtr pending = ControllerInSlot(root, "5");
    // The change to HBA mode is only pending, so the current mode is still the array mode and the
    // array count is present, here as 0. The slot 4 controller, already in HBA mode, has no such
    // attribute.
    EXPECT_EQ(pending->GetValueFor("ATTR_NAME_ARRAY_COUNT"), "0");
    EXPECT_EQ(pending->GetValueFor("ATTR_NAME_CONTROLLER_MODE"), "ATTR_VALUE_CONTROLLER_MODE_ORRINARRAY");
    EXPECT_EQ(pending->GetValueFor("ATTR_NAME_PENDING_CONTROLLER_MODE"), "ATTR_VALUE_PENDING_CONTROLLER_MODE_HBA");
    EXPECT_TRUE(pending->IsAttributeTrue("ATTR_NAME_HBA_MODE_CHANGED"));
    EXPECT_EQ(ControllerInSlot(root, "6")->GetValueFor("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY"),
              "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FELDSPAR");
    EXPECT_TRUE(ControllerInSlot(root, "6")->HasAttribute("ATTR_NAME_FELDSPAR_BASE_SUPPORT"));
}

TEST_F(SimulatedRead, FailedSubsystemSenseEndsTheReadInCommunicationError)
{
    UseMachine(Sim::DefaultMachinePath());
    Core::DevicePtr slot1 = ControllerInSlot(BuildTree(), "1");
    ASSERT_TRUE(slot1);
    // Armed after BuildTree, so the read within the reenumeration has succeeded and only the
    // RunRead below meets the fault.
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0x66, "slot1"), Sim::Fault::DriverError(31));
    Core::OperationReturn result = RunRead(slot1);
    EXPECT_FALSE(result.IsSuccess());
    EXPECT_EQ(State(slot1), "ATTR_VALUE_STATUS_NOT_OK ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_COMMUNICATION_ERROR");
    std::vector<std::uint8_t> sent = Opcodes("slot1", kReadCommands);
    ASSERT_FALSE(sent.empty());
    // The failing command is the last of the read: the 0xC1, 0x64, 0x70 and 0x72 that follow 0x66
    // in the normal sequence are not sent.
    EXPECT_EQ(sent.back(), 0x66);
}

TEST_F(SimulatedRead, FailedCacheMemorySenseChangesNothingElse)
{
    UseMachine(Sim::DefaultMachinePath());
    Core::DevicePtr slot1 = ControllerInSlot(BuildTree(), "1");
    ASSERT_TRUE(slot1);
    // Only the RAM-information form of 0xC1 (information kind 3) fails.
    Sim::FaultTarget ramInformation = Sim::FaultTarget::Bmic(0xC1, "slot1");
    // The information kind sits from bit 16 of the target upwards, so kind 3 is 0x30000. Without
    // this value the fault would not be tied to the one form of 0xC1.
    ramInformation.target32 = 3u << 16;
    sim_->machine().Faults().Arm(ramInformation, Sim::Fault::CommandStatus(4, -1));
    EXPECT_TRUE(RunRead(slot1).IsSuccess());
    EXPECT_EQ(State(slot1), "ATTR_VALUE_STATUS_OK ");
    // These are the same opcodes in the same order as in a read without a fault. The failed
    // command is logged too, and the read carries on after it.
    EXPECT_EQ(Opcodes("slot1", {0xC1, 0x66, 0x72}), (std::vector<std::uint8_t>{0xC1, 0x66, 0xC1, 0x72}));
}

TEST_F(SimulatedRead, FailedIdentifyIsReportedAndPublishesNothing)
{
    UseMachine(Sim::DefaultMachinePath());
    Core::DevicePtr slot1 = ControllerInSlot(BuildTree(), "1");
    ASSERT_TRUE(slot1);
    const std::string arrays = slot1->GetValueFor("ATTR_NAME_ARRAY_COUNT");
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0x11, "slot1"), Sim::Fault::DriverError(31, -1));

    EXPECT_FALSE(RunRead(slot1).IsSuccess());
    EXPECT_EQ(State(slot1), "ATTR_VALUE_STATUS_NOT_OK ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_COMMUNICATION_ERROR");
    // Identify is the first command of the read; when it fails, no other command of the set is
    // sent.
    EXPECT_EQ(Opcodes("slot1", kReadCommands), std::vector<std::uint8_t>{0x11});
    // A zero answer would have said "no SSD caching".
    EXPECT_TRUE(slot1->IsAttributeTrue("ATTR_NAME_SSD_CACHING_SUPPORTED"));

    // A count set by hand makes a later write visible: had the failed read in phase 2 published
    // its own count, the 5 would be gone.
    slot1->SetAttribute(Core::NamedAttribute("ATTR_NAME_ARRAY_COUNT", "5"));
    EXPECT_FALSE(RunRead(slot1, 2).IsSuccess());
    EXPECT_EQ(slot1->GetValueFor("ATTR_NAME_ARRAY_COUNT"), "5");
}

TEST_F(SimulatedRead, FaultCanLetRequestsPassFirst)
{
    UseMachine(Sim::DefaultMachinePath());
    Core::DevicePtr slot1 = ControllerInSlot(BuildTree(), "1");
    ASSERT_TRUE(slot1);
    // The third logical drive's configuration fails: only five configured
    // drives are seen, so the walk goes on to the controller's limit.
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0x50, "slot1"), Sim::Fault::CommandStatus(4).After(2));
    // Without the fault the walk ends after six requests, when all six configured drives are
    // found. A failed logical drive configuration does not fail the read, and the status stays OK.
    EXPECT_TRUE(RunRead(slot1).IsSuccess());
    // The failed third request is logged as well, so the 32 counts requests sent, not answers
    // received.
    EXPECT_EQ(Opcodes("slot1", {0x50}).size(), 32u);
    EXPECT_EQ(State(slot1), "ATTR_VALUE_STATUS_OK ");
}

// The values of a class's instances, in order; `defaults` gets the default.
std::vector<std::string> Instances(const Core::Capability& node, std::string* defaultValue = nullptr)
{
    std::vector<std::string> values;
    for (auto it = node.SubCapabilitiesBegin(); it != node.SubCapabilitiesEnd(); ++it) {
        // The class node names the attribute that its instances carry, so the same helper reads
        // RAID levels and stripe sizes.
        const std::string value = (*it)->GetValueFor(node.GetValueFor("ATTR_NAME_ATTRIBUTE_NAME"));
        values.push_back(value);
        // When no instance is marked as default, the caller's string stays as it was; when several
        // are, the last one wins.
        if (defaultValue != nullptr && (*it)->IsAttributeTrue("ATTR_NAME_DEFAULT_VALUE"))
            *defaultValue = value;
    }
    return values;
}

TEST_F(SimulatedRead, CapabilityOfTheReadIsTheRaidModel)
{
    UseMachine(Sim::DefaultMachinePath());
    Core::DevicePtr root = BuildTree();
    Core::DevicePtr slot1 = ControllerInSlot(root, "1");
    ASSERT_TRUE(slot1);
    Operations::ReadArrayControllerInfo read;
    Common::shared_ptr<Core::Capability> model = read.GetCapability(slot1);
    ASSERT_EQ(model->SubCapabilitiesEnd() != model->SubCapabilitiesBegin(), true);
    // Classes and instances alternate down the tree: the RAID class holds the levels, and a level
    // holds classes of its own, the first of them the stripe sizes.
    const Core::Capability& raid = **model->SubCapabilitiesBegin();
    EXPECT_EQ(Instances(raid),
              (std::vector<std::string>{"ATTR_VALUE_RAID_0", "ATTR_VALUE_RAID_1", "ATTR_VALUE_RAID_1KTW",
                                        "ATTR_VALUE_RAID_10", "ATTR_VALUE_RAID_10KTW", "ATTR_VALUE_RAID_5",
                                        "ATTR_VALUE_RAID_6", "ATTR_VALUE_RAID_50", "ATTR_VALUE_RAID_60"}));
    // A family with large stripes: RAID 0 goes up to the 1024 the controller
    // reports.
    const Core::Capability& raid0 = **raid.SubCapabilitiesBegin();
    // Stays empty unless an instance is marked as default, so the check for 512 also proves that
    // one is.
    std::string defaultStripe;
    EXPECT_EQ(Instances(**raid0.SubCapabilitiesBegin(), &defaultStripe),
              (std::vector<std::string>{"16", "32", "64", "128", "256", "512", "1024"}));
    EXPECT_EQ(defaultStripe, "512");

    // The root is not an array controller. The answer is then a capability without children rather
    // than a null pointer, so callers can iterate over it directly.
    Common::shared_ptr<Core::Capability> none = read.GetCapability(root);
    EXPECT_TRUE(none->SubCapabilitiesBegin() == none->SubCapabilitiesEnd());
}

} // namespace

} // namespace ReadTest
