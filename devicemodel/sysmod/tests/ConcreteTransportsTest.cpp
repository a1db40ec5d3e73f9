// The concrete transports: what each reports for the entry point's answer,
// the controller's transfer sizes, and the command-timing lines.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "devicemodel/structures/StructureDictionary.h"
#include "devicemodel/sysmod/BmicCommand.h"
#include "devicemodel/sysmod/CSMICommand.h"
#include "devicemodel/sysmod/CommandCacheControl.h"
#include "devicemodel/sysmod/ConcreteTransports.h"
#include "devicemodel/sysmod/DeviceAddress.h"
#include "devicemodel/sysmod/ScsiCommand.h"
#include "devicemodel/sysmod/tests/LogCapture.h"
#include "devicemodel/sysmod/tests/ScriptedMachine.h"
#include "platform/MiniportIoctl.h"
#include "platform/WinErrors.h"

namespace {

using namespace Interface::SysMod;
using namespace SysModTest;

class ConcreteTransportsTest : public ::testing::Test {
protected:
    void SetUp() override {
        machine.AddDevice("\\\\?\\ctrl", [this](const IoRequest& request, std::span<std::uint8_t> out) {
            std::memcpy(out.data(), request.input.data(), request.input.size());
            if (Text(request.input, 4, 7) == "BRDCISS")
                out[76] = scsiStatus;
            else
                PutLe(out, 20, 4, returnCode);
            return win::ERROR_SUCCESS;
        });
    }
    void TearDown() override { StructureDictionary::ResetForTests(); }

    static std::string Address(const std::string& transport = "CISS:0000000000000000") {
        return MakeAddress("\\\\?\\ctrl", "0", transport);
    }

    static void ReadCommand(BmicCommand& command, std::uint8_t* data) {
        command.Request().direction = Command::kDirectionIn;
        command.Request().opcode = 0x11;
        command.Request().data = data;
        command.Request().dataLength = 16;
    }

    ScriptedMachineScope scope;
    ScriptedMachine& machine = scope.machine;
    std::uint8_t scsiStatus = 0;
    std::uint32_t returnCode = 0;
};

TEST_F(ConcreteTransportsTest, ScsiStatusDecidesControllerAndScsiSends) {
    ConcreteBMICDevice controller(Address(), 32, 128);
    ConcreteSCSIDevice scsi(Address());
    std::uint8_t data[16] = {};
    BmicCommand bmic;
    ReadCommand(bmic, data);
    ScsiCommand inquiry;
    const std::uint8_t cdb[6] = {0x12, 0, 0, 0, 16, 0};
    inquiry.Request().cdb = cdb;
    inquiry.Request().cdbLength = 6;
    inquiry.Request().data = data;
    inquiry.Request().dataLength = 16;
    EXPECT_TRUE(controller.Send(bmic));
    EXPECT_TRUE(scsi.Send(inquiry));
    scsiStatus = 0x02;
    EXPECT_FALSE(controller.Send(bmic));
    EXPECT_EQ(bmic.Request().scsiStatus, 0x02);
    EXPECT_FALSE(scsi.Send(inquiry));
}

TEST_F(ConcreteTransportsTest, CsmiRequestIsReportedAsTheEntryPointAnswers) {
    ConcreteCSMIDevice device(MakeAddress("\\\\?\\ctrl", "2", "CSMI:1:5000000000000001"));
    Command::CSMIParameterBlock block{};
    block.pause = 1;
    returnCode = 5;
    EXPECT_TRUE(device.Send(block));  // carried, whatever the driver answered
    EXPECT_EQ(block.returnCode, 5u);
    ConcreteCSMIDevice missing(MakeAddress("\\\\?\\none", "2", "CSMI:1:5000000000000001"));
    EXPECT_FALSE(missing.Send(block));
}

TEST_F(ConcreteTransportsTest, TransferSizesPerOpcode) {
    ConcreteBMICDevice controller(Address(), 64, 256);
    EXPECT_EQ(controller.GetMaxLogicalDevices(), 64);
    EXPECT_EQ(controller.GetMaxPhysicalDevices(), 256);
    EXPECT_EQ(controller.GetTransferSize(0x11), 0u);
    controller.SetTransferSize(0x11, 1024);
    controller.SetTransferSize(0x11, 2048);
    EXPECT_EQ(controller.GetTransferSize(0x11), 2048u);
    ConcreteBMICDevice copy(controller);
    copy.SetTransferSize(0x12, 8);
    EXPECT_EQ(copy.GetTransferSize(0x11), 2048u);
    EXPECT_EQ(controller.GetTransferSize(0x12), 0u);
    EXPECT_EQ(copy.GetBmicAddress(), Address());

    // Threads of one process learn sizes of one controller at once.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&controller, t] {
            for (unsigned i = 0; i < 2000; ++i) {
                controller.SetTransferSize(static_cast<std::uint8_t>(i + t), i);
                controller.GetTransferSize(static_cast<std::uint8_t>(i * 7));
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
}

TEST_F(ConcreteTransportsTest, TimingLinesOnlyWhileTheSwitchIsOn) {
    ConcreteBMICDevice controller(Address(), 32, 128);
    std::uint8_t data[16] = {};
    BmicCommand bmic;
    ReadCommand(bmic, data);
    {
        LogCapture log(0xFFFF);
        controller.Send(bmic);
        EXPECT_EQ(log.Count("took"), 0);
    }
    StructureDictionary::Build(true);
    LogCapture log(0xFFFF);
    scsiStatus = 0x02;
    controller.Send(bmic);  // written whatever the outcome
    EXPECT_EQ(log.Count("BMIC Opcode 0x11 took 0.000000 seconds"), 1);
    ConcreteSCSIDevice scsi(Address());
    ScsiCommand command;
    const std::uint8_t cdb[6] = {0x00, 0, 0, 0, 0, 0};
    command.Request().cdb = cdb;
    command.Request().cdbLength = 6;
    command.Request().direction = Command::kDirectionNone;
    scsi.Send(command);
    EXPECT_EQ(log.Count("SCSI Command 0x00 took "), 1);
    Command::CSMIParameterBlock block{};
    ConcreteCSMIDevice(Address("CSMI:0:0000000000000000")).Send(block);
    EXPECT_EQ(log.Count("CSMI Command took "), 1);
}

} // namespace
