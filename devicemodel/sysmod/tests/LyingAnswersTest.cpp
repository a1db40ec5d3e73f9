// Answers of the simulated machine whose lengths lie: a header claiming more
// than came back, or an answer cut short. Nothing past the bytes returned may
// read as data.
#include <gtest/gtest.h>

#include <vector>

#include "devicemodel/sysmod/AttachedDeviceDiscovery.h"
#include "devicemodel/sysmod/CommandRequest.h"
#include "devicemodel/sysmod/ConcreteTransports.h"
#include "devicemodel/sysmod/DeviceAddress.h"
#include "devicemodel/sysmod/DispatchByAddress.h"
#include "devicemodel/sysmod/NVMECommand.h"
#include "devicemodel/sysmod/ScsiInquiryCommands.h"
#include "devicemodel/sysmod/ScsiModeCommands.h"
#include "devicemodel/sysmod/TransportInterfaces.h"
#include "devicemodel/sysmod/tests/ScriptedMachine.h"
#include "platform/WinErrors.h"
#include "platform/sim/SimulatedMachine.h"
#include "platform/sim/tests/SimulatedMachineFixture.h"

namespace {

using namespace Interface::SysMod;
using Sim::Fault;
using Sim::FaultTarget;

class NvmeAddressed : public NVMEDevice {
public:
    explicit NvmeAddressed(std::string address) : address_(std::move(address)) {}
    bool Send(NVMECommand& command) override { return SendNVMEByAddress(address_, *command.GetRequest()); }

private:
    std::string address_;
};

class LyingAnswersTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(sim_.Opened()); }

    Sim::FaultInjector& Faults() { return sim_.machine().Faults(); }

    std::string Controller() {
        return SysModTest::MakeAddress(sim_.Path("slot1"), "0", "CISS:0000000000000000", "", "ARRAY_CONTROLLER");
    }

    // The operating system's disk 1: the first logical drive of the controller.
    static std::string Disk() { return SysModTest::MakeAddress("\\\\.\\PhysicalDrive1", "5", ""); }

    SimTest::MachineScope sim_{SimTest::DescriptionFile{Sim::DefaultMachinePath()}};
};

TEST_F(LyingAnswersTest, PhysicalDriveListReadsNoEntryTheAnswerDoesNotHold) {
    AttachedDeviceLists honest;
    const int drives = DiscoverControllerPhysicalDevices(Controller(), honest);
    ASSERT_GT(drives, 0);

    struct Case {
        const char* name;
        Fault fault;
        int expected;
    };
    const Case cases[] = {
        // The second report, which should hold the list, stops after its header.
        {"list cut to its header", Fault::LyingLength(0, 4, 24u * drives, 8, -1), 0},
        // A length no controller reports: only the entries that came count.
        {"length FFFFFFF0h", Fault::LyingLength(0, 4, 0xFFFFFFF0, 0xFFFFFFFF, -1), drives},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Faults().Clear();
        Faults().Arm(FaultTarget::Scsi(0xC3), c.fault);
        AttachedDeviceLists devices;
        EXPECT_EQ(DiscoverControllerPhysicalDevices(Controller(), devices), c.expected);
        EXPECT_EQ(devices[0].Size(), honest[0].Size() * (c.expected != 0 ? 1u : 0u));
    }
}

TEST_F(LyingAnswersTest, ControllerCommandLongerThanItsCdbCanStateIsRefused) {
    // 70,000 bytes would go out as a transfer length of 4,464 in the CDB.
    std::vector<std::uint8_t> data(70000, 0);
    Command::BMICRequest request{};
    request.direction = Command::kDirectionIn;
    request.timeout = 30;
    request.opcode = 0x11;  // identify controller
    request.data = data.data();
    request.dataLength = static_cast<std::uint32_t>(data.size());
    EXPECT_FALSE(SendBMICByAddress(Controller(), request));
    EXPECT_EQ(request.lowLevelStatus, static_cast<std::int32_t>(win::ERROR_INVALID_PARAMETER));

    // With a block count the CDB states blocks, and the request goes.
    request.blockCount = 1;
    request.dataLength = 512;
    EXPECT_TRUE(SendBMICByAddress(Controller(), request));
}

TEST_F(LyingAnswersTest, ShortVpdAndModeAnswersAreFailuresOrCutToWhatCame) {
    ConcreteSCSIDevice disk(Disk());
    std::uint8_t serial[255] = {};
    {
        VPDPage80 page(serial);
        ASSERT_TRUE(page.Send(&disk));
    }

    // Shorter than the page's own header: a failure, not a page of zeros.
    Faults().Arm(FaultTarget::Scsi(0x12), Fault::ShortTransfer(3));
    VPDPage80 cut(serial);
    EXPECT_FALSE(cut.Send(&disk));

    // A page length past the bytes returned is lowered to them, and what
    // follows is zeros, whatever the buffer held.
    std::fill(std::begin(serial), std::end(serial), 0xAA);
    Faults().Arm(FaultTarget::Scsi(0x12), Fault::LyingLength(2, 2, 250, 10));
    VPDPage80 lying(serial);
    ASSERT_TRUE(lying.Send(&disk));
    EXPECT_EQ(serial[3], 6);
    EXPECT_EQ(serial[10], 0);
    EXPECT_EQ(serial[254], 0);

    ModeSense10 honest;
    ASSERT_TRUE(honest.Send(&disk));
    const auto pages = std::distance(honest.PagesBegin(), honest.PagesEnd());
    ASSERT_GT(pages, 1);
    Faults().Arm(FaultTarget::Scsi(0x5A), Fault::ShortTransfer(7));
    ModeSense10 headerless;
    EXPECT_FALSE(headerless.Send(&disk));
    // Mode data claimed up to the whole buffer: only the first page came,
    // and the filler after it makes no pages.
    const auto firstPageEnd =
        static_cast<std::uint32_t>(honest.GetHeader().size() + honest.PagesBegin()->second.size());
    Faults().Arm(FaultTarget::Scsi(0x5A), Fault::LyingLength(0, 2, 0xFBFE, firstPageEnd));
    ModeSense10 lyingMode;
    ASSERT_TRUE(lyingMode.Send(&disk));
    EXPECT_EQ(std::distance(lyingMode.PagesBegin(), lyingMode.PagesEnd()), 1);
}

TEST_F(LyingAnswersTest, ShortNvmeIdentifyIsAFailure) {
    NvmeAddressed drive(SysModTest::MakeAddress(sim_.Path("nvme1"), "", ""));
    Faults().Arm(FaultTarget::Of(Sim::RequestKind::Nvme, 0x06), Fault::ShortTransfer(100));
    NVMEIdentifyController identify;
    EXPECT_FALSE(identify.Send(&drive));
    NVMEIdentifyController again;
    EXPECT_TRUE(again.Send(&drive));
}

} // namespace
