// Commands sent through the real send paths to the simulated server.
#include <gtest/gtest.h>

#include <cstdio>

#include "devicemodel/sysmod/ATACommands.h"
#include "devicemodel/sysmod/CommandRequest.h"
#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/DispatchByAddress.h"
#include "devicemodel/sysmod/LogicalIOCommand.h"
#include "devicemodel/sysmod/NVMECommand.h"
#include "devicemodel/sysmod/TransportInterfaces.h"
#include "devicemodel/sysmod/tests/ScriptedMachine.h"
#include "platform/OpenHandles.h"
#include "platform/sim/SimulatedMachine.h"
#include "platform/sim/tests/SimulatedMachineFixture.h"

namespace {

using namespace Interface::SysMod;

// A controller reached by its address text through the dispatch.
class AddressedController : public BMICDevice {
public:
    explicit AddressedController(std::string address) : address_(std::move(address)) {}
    std::uint16_t GetMaxLogicalDevices() override { return 32; }
    std::uint16_t GetMaxPhysicalDevices() override { return 128; }
    bool Send(BmicCommand& command) override {
        // A delivered request still fails here if the device answered with a non-zero SCSI status.
        // The status is looked at only after the dispatch reported success.
        return SendBMICByAddress(address_, command.Request()) && command.Request().scsiStatus == 0;
    }
    // Sizes are remembered per opcode for the life of this object. An 8-bit opcode cannot index
    // past the 256 entries.
    std::uint32_t GetTransferSize(std::uint8_t opcode) override { return sizes_[opcode]; }
    void SetTransferSize(std::uint8_t opcode, std::uint32_t size) override { sizes_[opcode] = size; }

private:
    std::string address_;
    // Starts as all zeros, so an opcode without a stored size reports 0.
    std::uint32_t sizes_[256] = {};
};

class SimulatedMachineTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(sim_.Opened()); }

    // Constructed anew for each test, before SetUp runs, so what one test writes to the machine is
    // not seen by the next.
    SimTest::MachineScope sim_{SimTest::DescriptionFile{Sim::DefaultMachinePath()}};
};

TEST_F(SimulatedMachineTest, IdentifyControllerThroughTheControllerPassThrough) {
    // Address kind 0 with an all-zero CISS address means the controller itself, not a drive behind
    // it.
    AddressedController controller(
        SysModTest::MakeAddress(sim_.Path("slot1"), "0", "CISS:0000000000000000"));
    SenseControllerCommand<IdentifyControllerTrait> identify(0);
    ASSERT_TRUE(identify.SendWithRetry(&controller));
    // Two layers are checked: the low-level status of the transport, then the status of the
    // command itself.
    EXPECT_EQ(identify.GetLowLevelStatus(), 0);
    EXPECT_EQ(identify.GetCommandStatus(), 0);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(identify.Data().get());
    EXPECT_EQ(bytes[0], 6);  // configured logical drives of the default machine
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 5), 4), "2.62");
    // The device handle opened for the send must be closed again, although the controller object
    // is still alive.
    EXPECT_EQ(win::OpenDeviceHandleCount(), 0u);
}

TEST_F(SimulatedMachineTest, IdentifyControllerThroughCsmiAsThePqiDriverCarriesIt) {
    // Same adapter as above, but kind 3 selects the CSMI route. The transport address can stay
    // empty for a command to the controller itself.
    AddressedController controller(SysModTest::MakeAddress(sim_.Path("slot1"), "3", ""));
    SenseControllerCommand<IdentifyControllerTrait> identify(0);
    ASSERT_TRUE(identify.SendWithRetry(&controller));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(identify.Data().get());
    EXPECT_EQ(bytes[0], 6);
}

// A transport for the logical-drive and NVMe requests of one address.
class AddressedDevice : public LogicalIODevice, public NVMEDevice, public ATADevice {
public:
    explicit AddressedDevice(std::string address) : address_(std::move(address)) {}
    // The type of the command picks the overload and with it the dispatch function. The result is
    // the dispatch's own; no device status is examined here, unlike in AddressedController.
    bool Send(ATACommand& command) override { return SendATAByAddress(address_, *command.GetRequest()); }
    bool Send(LogicalIOCommand& command) override { return SendLogicalIOByAddress(address_, *command.GetRequest()); }
    bool Send(NVMECommand& command) override { return SendNVMEByAddress(address_, *command.GetRequest()); }

private:
    std::string address_;
};

TEST_F(SimulatedMachineTest, LogicalDriveBlockWrittenAndReadBack) {
    // Logical drive 1 of the first controller: LUN address 01 00 00 40.
    AddressedDevice drive(SysModTest::MakeAddress(sim_.Path("slot1"), "0", "CISS:0100004000000000"));
    // 1024 bytes are two blocks of 512. The pattern wraps at 256, so index 37 gives 259 and is
    // stored as 3.
    std::vector<std::uint8_t> written(1024);
    for (std::size_t i = 0; i < written.size(); ++i)
        written[i] = static_cast<std::uint8_t>(i * 7);
    // Write and read-back name the same length, block size and start block 100; only the direction
    // flag and the buffer differ.
    LogicalIOCommand write(true, written.data(), 1024, 512, 100);
    ASSERT_TRUE(write.Send(&drive));
    // Filled with zeros, so a read that reported success without transferring data would fail the
    // comparison.
    std::vector<std::uint8_t> read(1024, 0);
    LogicalIOCommand readBack(false, read.data(), 1024, 512, 100);
    ASSERT_TRUE(readBack.Send(&drive));
    EXPECT_EQ(read, written);
}

TEST_F(SimulatedMachineTest, NvmeIdentifyControllerThroughTheMiniport) {
    // The adapter path alone is enough for NVMe; address kind and transport address stay empty.
    AddressedDevice drive(SysModTest::MakeAddress(sim_.Path("nvme1"), "", ""));
    NVMEIdentifyController identify;
    ASSERT_TRUE(identify.Send(&drive));
    // The identify data has the serial number at byte 4 and the model at byte 24, in fixed-width
    // fields without a terminator, so just the expected length is compared.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(identify.Data()) + 4, 14), "ONV3A1B2C3D4E5");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(identify.Data()) + 24, 15), "ORRIN NV3 1.6TB");
}

TEST_F(SimulatedMachineTest, AtaIdentifyOfASataDriveBehindTheHostBusAdapter) {
    // The address is looked up in the machine's description instead of being written here, so the
    // test follows a change of the drive's address. Zero stands for not found.
    std::uint64_t sasAddress = 0;
    for (const auto& adapter : sim_.machine().Snapshot().adapters)
        if (adapter.hba)
            for (const auto& drive : adapter.hba->drives)
                if (drive.id == "sata0")
                    sasAddress = drive.sasAddress;
    // Stops before an address that names no drive is built from the zero.
    ASSERT_NE(sasAddress, 0u);
    char transport[40];
    // Gives the port, 3, and the SAS address as 16 upper-case hexadecimal digits with leading
    // zeros. That is 23 characters and the terminator, well within the 40 bytes.
    std::snprintf(transport, sizeof transport, "CSMI:3:%016llX", static_cast<unsigned long long>(sasAddress));
    AddressedDevice drive(SysModTest::MakeAddress(sim_.Path("hba1"), "2", transport));
    ATAIdentify identify;
    ASSERT_TRUE(identify.Send(&drive));
    // The serial number starts at byte 20 and the model at byte 54. ATA swaps the bytes within
    // each word of these texts, so they must be in reading order by the time Data() hands them
    // out.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(identify.Data()) + 20, 11), "OSA7C4D0001");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(identify.Data()) + 54, 11), "OSA480G ECO");
    // Bit 0 of the ATA status register is the error bit. It is tested apart from Send, whose
    // result here is only that of the dispatch.
    EXPECT_EQ(identify.GetReturnedRegisters()[Command::kReturnedStatus] & 0x01, 0);
}

TEST_F(SimulatedMachineTest, UnknownAdapterPathIsALowLevelFailure) {
    // The address is well formed, but its path belongs to no adapter of the machine.
    AddressedController controller(SysModTest::MakeAddress("\\\\?\\pci#none", "0", "CISS:0000000000000000"));
    SenseControllerCommand<IdentifyControllerTrait> identify(0);
    // No retries, as repeating the command could not make the adapter appear.
    identify.SetRetryLimit(0);
    EXPECT_FALSE(identify.SendWithRetry(&controller));
    // The failure has to be reported as one of transport: a low-level status is set, and there is
    // no device status because no device answered.
    EXPECT_NE(identify.GetLowLevelStatus(), 0);
    EXPECT_FALSE(identify.HasDeviceStatus());
}

} // namespace
