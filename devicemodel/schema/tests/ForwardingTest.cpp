// Controller commands from any device below a controller reach the
// controller's own channel; devices outside a controller's subtree send
// nothing.
#include "devicemodel/schema/IdentifyPhysicalDrive.h"
#include "devicemodel/schema/tests/SchemaTree.h"
#include "devicemodel/schema/tests/SimulatedController.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/BmicCommand.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace SchemaTest {
namespace {

using Core::DevicePtr;
using Interface::SysMod::BMICDevice;

// A controller whose channel answers from a script and records what it got.
class ScriptedController : public Schema::ArrayController {
public:
    using ArrayController::ArrayController;

    // Field values are copied out of the request, so they can be checked after the command object
    // is gone.
    struct Sent {
        std::uint8_t opcode;
        std::uint32_t target;
        std::uint16_t target16;
        std::uint32_t dataLength;
    };

    // Stands in for the hardware at the end of the forwarding chain. The request is recorded
    // before `answer` is looked at, so a refused command still counts as sent, but its data buffer
    // is left as the command prepared it.
    bool Send(Interface::SysMod::BmicCommand& command) override
    {
        auto& request = command.Request();
        sent.push_back({request.opcode, request.target, request.target16, request.dataLength});
        if (!answer)
            return false;
        // Commands may carry no data, so the fill needs both a buffer and a length. 0xA5 differs
        // from the zeros of a fresh buffer and thus proves that the answer came from here.
        if (request.data != nullptr && request.dataLength > 0)
            std::memset(request.data, 0xA5, request.dataLength);
        return true;
    }

    std::vector<Sent> sent;
    bool answer = true;
};

// The drive sits three levels below the controller, so a command has to pass through the cage and
// the enclosure. Its number, 300, does not fit in one byte, which brings both parts of the target
// encoding into play.
struct ScriptedTree {
    Core::DevicePtr root = Schema::ModRoot::Create();
    Core::DevicePtr controller = Make<ScriptedController>(Address("ctl", "0", "CISS:00"), 64, 256, "K");
    Core::DevicePtr enclosure = Make<Schema::StorageEnclosure>(0, "SN", "ENC", std::uint8_t{0});
    Core::DevicePtr cage = Make<Schema::DriveCage>(0, 0, "1I", PhysicalMap(256, {}));
    Core::DevicePtr drive = Make<Schema::PhysicalDrive>(Address("ctl", "300", "CISS:01"), 300, 0);

    ScriptedTree()
    {
        root->AddChild(controller);
        controller->AddChild(enclosure);
        enclosure->AddChild(cage);
        cage->AddChild(drive);
    }

    ScriptedController& Channel() { return As<ScriptedController>(controller); }
};

// Gives null for a device without the transport interface; the cast does not tell whether a
// controller can be reached through it.
BMICDevice* TransportOf(const DevicePtr& device)
{
    return dynamic_cast<BMICDevice*>(device.get());
}

TEST(ForwardingTest, DriveUnderCageReachesTheControllerChannel)
{
    ScriptedTree tree;
    BMICDevice* transport = TransportOf(tree.drive);
    // 64 and 256 were given to the controller's constructor, not to the drive, so the drive must
    // have asked up the tree.
    EXPECT_EQ(transport->GetMaxLogicalDevices(), 64);
    EXPECT_EQ(transport->GetMaxPhysicalDevices(), 256);

    Schema::PhysicalDriveStatusBuffer status = Schema::PhysicalDriveStatusBuffer::Make();
    Core::OperationReturn result = Schema::IdentifyPhysicalDrive(tree.controller, transport, 300, status);

    EXPECT_TRUE(result.IsSuccess());
    ASSERT_EQ(tree.Channel().sent.size(), 1u);
    const ScriptedController::Sent& sent = tree.Channel().sent[0];
    EXPECT_EQ(sent.opcode, 0x15);
    // 300 is 0x12C: the low byte 0x2C goes to the top of the 32-bit target and the high byte 0x01
    // to the upper half of `target16`.
    EXPECT_EQ(sent.target, 0x2C000000u) << "low byte of the drive number in the top byte";
    EXPECT_EQ(sent.target16 >> 8, 1) << "high byte of the drive number in the extension";
    EXPECT_EQ(sent.dataLength, 2560u);
    EXPECT_EQ(status.Bytes()[0], 0xA5);
    // The last byte is checked along with the first to show that the answer fills all 2560 bytes.
    EXPECT_EQ(status.Bytes()[2559], 0xA5);

    // The size the command learnt through the drive is the controller's.
    EXPECT_EQ(tree.Channel().GetTransferSize(0x15), 2560u);
    // Setting a size works in the same direction: it is stored at the controller, where other
    // devices below it can find it.
    transport->SetTransferSize(0x42, 4096);
    EXPECT_EQ(tree.Channel().GetTransferSize(0x42), 4096u);
}

TEST(ForwardingTest, FailedIdentifyReportsFailureAndLeavesZeros)
{
    ScriptedTree tree;
    tree.Channel().answer = false;
    Schema::PhysicalDriveStatusBuffer status = Schema::PhysicalDriveStatusBuffer::Make();
    // The buffer is filled with 0x11 first, so that old contents left in place after a failure
    // would be noticed.
    std::memset(status.Bytes(), 0x11, status.Size());

    Core::OperationReturn result = Schema::IdentifyPhysicalDrive(tree.controller, TransportOf(tree.drive), 300, status);

    EXPECT_FALSE(result.IsSuccess());
    EXPECT_EQ(status.Bytes()[0], 0) << "the command's own zeroed buffer, not stale bytes";
}

TEST(ForwardingTest, DevicesOutsideAControllerSendNothing)
{
    ScriptedTree tree;
    // Detached, a clone (which has no parent) and a drive of a plain adapter.
    DevicePtr detached = Make<Schema::PhysicalDrive>("addr", 1, 0);
    DevicePtr clone = tree.drive->Clone();
    // The adapter is in the same tree but is no array controller, so a search upwards from its
    // child ends at the root without finding a channel.
    DevicePtr adapter = MakeHostBusAdapter("hba", "1");
    tree.root->AddChild(adapter);
    DevicePtr adapterChild = Make<Schema::StorageEnclosure>(0, "SN", "E2", std::uint8_t{0});
    adapter->AddChild(adapterChild);

    for (const DevicePtr& device : {detached, clone, adapterChild}) {
        BMICDevice* transport = TransportOf(device);
        // These devices do have the transport interface; what they lack is a controller to hand
        // the command to. The limits and sizes then read 0.
        ASSERT_NE(transport, nullptr);
        EXPECT_EQ(transport->GetMaxLogicalDevices(), 0);
        EXPECT_EQ(transport->GetMaxPhysicalDevices(), 0);
        EXPECT_EQ(transport->GetTransferSize(0x15), 0u);

        // Deliberately not created with `Make`, unlike in the tests above, so that the size check
        // below shows the function supplying the buffer even when the command fails.
        Schema::PhysicalDriveStatusBuffer status;
        Core::OperationReturn result = Schema::IdentifyPhysicalDrive(tree.controller, transport, 1, status);
        EXPECT_FALSE(result.IsSuccess());
        ASSERT_EQ(status.Size(), 2560u) << "a missing buffer is made";
    }
    // A working controller was passed as the first argument each time, yet it received nothing:
    // the transport alone decides where a command goes.
    EXPECT_TRUE(tree.Channel().sent.empty());
}

// The same road down to the simulated controller: the command leaves the
// controller's channel as the controller sees it, and its answer comes back.
class ForwardingOnTheSimulatedMachine : public SimulatedController {};

TEST_F(ForwardingOnTheSimulatedMachine, DriveUnderCageReachesTheController)
{
    Core::DevicePtr controller = MakeController();
    Core::DevicePtr cage = Make<Schema::DriveCage>(1, 0, "1I", PhysicalMap(128, {5}));
    Core::DevicePtr drive = Make<Schema::PhysicalDrive>(DriveAddress(5), 5, 0);
    controller->AddChild(cage);
    cage->AddChild(drive);
    // Building the controller may leave commands in the log, and the count below must cover the
    // identify command alone.
    machine->Log().Clear();

    Schema::PhysicalDriveStatusBuffer status;
    ASSERT_TRUE(Schema::IdentifyPhysicalDrive(controller, TransportOf(drive), 5, status).IsSuccess());
    const std::vector<Sim::CommandRecord> sent = machine->Log().Entries();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].adapter, "ctl");
    EXPECT_EQ(sent[0].road, "CISS");
    EXPECT_EQ(sent[0].lunAddress, (std::array<std::uint8_t, 8>{})) << "to the controller itself";
    EXPECT_EQ(sent[0].kind, Sim::RequestKind::Bmic);
    EXPECT_EQ(sent[0].opcode, 0x15);
    // Drive 5 fits in the low byte, so the target is 0x05000000.
    EXPECT_EQ(sent[0].target32, 5u << 24);
    EXPECT_EQ(sent[0].bytesAnswered, 2560u);

    Refresh();
    // The fields are looked up by structure and field name in the raw answer, which ties the
    // buffer to the simulated drive's own data and not just to its length.
    const std::span<const std::uint8_t> answer(status.Bytes(), status.Size());
    EXPECT_EQ(Structures::ReadFieldText("PHYSICAL_DRIVE_STATUS", "sDriveSerialNumber", answer),
              State().drives[5].serialNumber);
    EXPECT_EQ(Structures::ReadField("PHYSICAL_DRIVE_STATUS", "bPhysicalBay", answer), 6u);
    EXPECT_EQ(As<Schema::ArrayController>(controller).GetTransferSize(0x15), 2560u);

    // A failure on the way back is the drive's result too.
    machine->Faults().Arm(Sim::FaultTarget::Bmic(0x15), Sim::Fault::DriverError(31));
    // The buffer from the successful call is reused; only the armed fault differs. Driver error 31
    // travels back through cage and drive and ends up as text in the result's low-level status.
    const Core::OperationReturn failed = Schema::IdentifyPhysicalDrive(controller, TransportOf(drive), 5, status);
    EXPECT_FALSE(failed.IsSuccess());
    EXPECT_EQ(failed.GetValueFor("ATTR_NAME_LOW_LEVEL_STATUS"), "31");
}

} // namespace
} // namespace SchemaTest
