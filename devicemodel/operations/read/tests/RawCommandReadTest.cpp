// The pass-through reads on a simulated controller: the caller's command
// object comes back filled, and missing, wrong-typed and failing commands.
#include "devicemodel/operations/read/ReadRawCommands.h"
#include "devicemodel/operations/read/tests/SimulatedReadFixture.h"
#include "devicemodel/schema/NonOrrinArrayPhysicalDrive.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/ScsiInquiryCommands.h"
#include "platform/sim/FaultInjector.h"

#include <string>

namespace ReadTest {
namespace {

using Interface::SysMod::BmicCommand;
using Interface::SysMod::ScsiCommand;

// Runs the pass-through reads against the controller in slot 1 of a simulated machine. Tests put a
// pointer to their own command object into the operation's argument and inspect both the returned
// attributes and the object.
class RawCommandRead : public SimulatedRead {
protected:
    void SetUp() override
    {
        SimulatedRead::SetUp();
        UseMachine("data/physical_drives.json");
        controller_ = ControllerInSlot(BuildTree(), "1");
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests can use
        // controller_ without checking it.
        ASSERT_TRUE(controller_);
    }

    // Takes over the operation, which must come from new and must not be deleted by the caller. A
    // null value means that no argument is added, and the name is then unused.
    Core::OperationReturn Perform(const Core::DevicePtr& device, Core::DeviceOperation* operation, const char* name,
                                  const Core::AttributeValue* value)
    {
        Common::shared_ptr<Core::DeviceOperation> held(operation);
        if (value != nullptr)
            held->AddArgument(Core::DeviceOperation::ActionSet, name, *value);
        return device->PerformOperation(held);
    }

    Core::DevicePtr controller_;
};

TEST_F(RawCommandRead, ACallersIdentifyControllerComesBackFilled)
{
    Interface::SysMod::SenseControllerCommand<Interface::SysMod::IdentifyControllerTrait> identify(0);
    // The cast matters because the argument carries the pointer under its static type. The
    // operation looks for a BmicCommand pointer, and the test below shows that other types are
    // refused. Only the pointer travels, so identify must outlive the call.
    const Core::AttributeValue argument(static_cast<BmicCommand*>(&identify));
    const Core::OperationReturn result =
        Perform(controller_, new Operations::ReadBMICCommand, "ATTR_NAME_BMIC_COMMAND", &argument);
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_SUCCESS");
    EXPECT_FALSE(result.HasAttribute("ATTR_NAME_LOW_LEVEL_STATUS"));
    const auto& data = identify.Data();
    // Data() can be read as bytes only once the command has been answered, so a null result ends
    // the test here.
    ASSERT_FALSE(data.IsNull());
    // value_or turns an unreadable field into an empty text, so a missing field fails the check
    // just like a blank one.
    EXPECT_NE(Structures::ReadFieldText("IDENTIFY_CONTROLLER", "sRAMFirmwareRev", data.ByteSpan()).value_or(""), "");
}

TEST_F(RawCommandRead, MissingAndWrongTypedArguments)
{
    const Core::OperationReturn missing = Perform(controller_, new Operations::ReadSCSICommand, "", nullptr);
    EXPECT_EQ(missing.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ARGUMENT_MISSING");
    EXPECT_EQ(missing.GetValueFor("ATTR_NAME_ARGUMENT_NAME"), "ATTR_NAME_SCSI_COMMAND");

    std::uint8_t buffer[96] = {};
    Interface::SysMod::ReportStandardInquiry inquiry(buffer);
    // Text, a number, a pointer to the other command family, and finally the right pointer type
    // holding null. The last shows that a matching type is not enough.
    const Core::AttributeValue wrong[] = {Core::AttributeValue("0x1234"), Core::AttributeValue(7u),
                                          Core::AttributeValue(static_cast<ScsiCommand*>(&inquiry)),
                                          Core::AttributeValue(static_cast<BmicCommand*>(nullptr))};
    for (const Core::AttributeValue& value : wrong) {
        const Core::OperationReturn result =
            Perform(controller_, new Operations::ReadBMICCommand, "ATTR_NAME_BMIC_COMMAND", &value);
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ARGUMENT_INVALID") << value.ToString();
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_ARGUMENT_NAME"), "ATTR_NAME_BMIC_COMMAND");
    }
}

TEST_F(RawCommandRead, ADeviceWithoutTheTransportIsNoSuccess)
{
    const Core::DevicePtr drive(new Schema::NonOrrinArrayPhysicalDrive("", ""));
    Operations::ReadBMICCommandFilter filter;
    EXPECT_EQ(filter.Apply(drive).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_NOT_A_BMIC_DEVICE");
    // The same filter accepts the controller, so the refusal above is due to the drive.
    EXPECT_TRUE(filter.Apply(controller_).IsAvailable());

    Interface::SysMod::SenseControllerCommand<Interface::SysMod::IdentifyControllerTrait> identify(0);
    const Core::AttributeValue argument(static_cast<BmicCommand*>(&identify));
    Operations::ReadBMICCommand read;
    read.AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_BMIC_COMMAND", argument);
    // Calls visit directly instead of going through Perform, so the failure and its reason are the
    // operation's own answer. The operation lives on the stack here and is not handed to a shared
    // pointer.
    const Core::OperationReturn result = read.visit(*drive);
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"), "ATTR_VALUE_UNAVAILABLE_REASON_NOT_A_BMIC_DEVICE");
}

TEST_F(RawCommandRead, ACheckConditionGivesTheScsiFailure)
{
    // Opcode 0x12 is INQUIRY. The fault is armed after SetUp has built the tree, so it is still
    // there for the command below.
    sim_->machine().Faults().Arm(Sim::FaultTarget::Scsi(0x12), Sim::Fault::CheckCondition(5, 0x24, 0));
    std::uint8_t buffer[96] = {};
    Interface::SysMod::ReportStandardInquiry inquiry(buffer);
    // The command has to reach the machine to meet the fault; an answer from the cache would hide
    // it.
    inquiry.SetBypassCache(true);
    const Core::AttributeValue argument(static_cast<ScsiCommand*>(&inquiry));
    const Core::OperationReturn result =
        Perform(controller_, new Operations::ReadSCSICommand, "ATTR_NAME_SCSI_COMMAND", &argument);
    EXPECT_NE(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_SUCCESS");
    // Sense values are published in decimal, so the code 0x24 armed above reads "36".
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_SCSI_SENSE_KEY"), "5");
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_SCSI_ASC"), "36");
}

} // namespace
} // namespace ReadTest
