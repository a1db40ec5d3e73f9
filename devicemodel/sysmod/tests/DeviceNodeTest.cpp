// Device nodes, the busy retry of every I/O control, and the cell-based
// system test.
#include <gtest/gtest.h>

#include "devicemodel/sysmod/DeviceNode.h"
#include "devicemodel/sysmod/IoControl.h"
#include "devicemodel/sysmod/tests/LogCapture.h"
#include "devicemodel/sysmod/tests/ScriptedMachine.h"
#include "platform/OpenHandles.h"
#include "platform/StorageIoctl.h"

namespace {

using namespace Interface::SysMod;
using namespace SysModTest;

class DeviceNodeTest : public ::testing::Test {
protected:
    ScriptedMachineScope scope;
    ScriptedMachine& machine = scope.machine;
};

TEST_F(DeviceNodeTest, OpenAndCloseTheNodeOfAnAddress) {
    machine.AddDevice("\\\\.\\Node0", Answer());
    DeviceAddressFields fields;
    fields[AddressField::Node] = "\\\\.\\Node0";
    const std::size_t before = win::OpenDeviceHandleCount();
    {
        DeviceNodeHandle node;
        OpenDeviceNode(node, fields, false);
        EXPECT_TRUE(node.IsOpen());
        EXPECT_EQ(node.openError, 0);
        EXPECT_EQ(win::OpenDeviceHandleCount(), before + 1);
        CloseDeviceNode(node);
        CloseDeviceNode(node);
        EXPECT_FALSE(node.IsOpen());
        EXPECT_EQ(win::OpenDeviceHandleCount(), before);
        OpenDevicePath(node, "\\\\.\\Node0", true);
    }
    // Left open by its user: closed with the handle object.
    EXPECT_EQ(win::OpenDeviceHandleCount(), before);
}

TEST_F(DeviceNodeTest, FailedOpenKeepsTheErrorAndLogsIt) {
    LogCapture log(0x10);
    DeviceNodeHandle missing;
    OpenDevicePath(missing, "\\\\.\\Missing", false);
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EQ(missing.openError, static_cast<std::int32_t>(win::ERROR_FILE_NOT_FOUND));
    EXPECT_NE(log.Text().find("Error opening node (\\\\.\\Missing). Code: 0x00000002"), std::string::npos);

    DeviceNodeHandle empty;
    OpenDeviceNode(empty, DeviceAddressFields{}, false);
    EXPECT_FALSE(empty.IsOpen());
    EXPECT_NE(empty.openError, 0);
    EXPECT_EQ(log.Count("Error opening node"), 2);
    CloseDeviceNode(empty);
    CloseDeviceNode(empty);
}

struct RetryCase {
    const char* name;
    int busyAnswers;
    win::DWORD otherError;  // answered after the busy ones; 0 = success
    bool result;
    std::uint32_t error;
    unsigned pauses;
};

TEST_F(DeviceNodeTest, BusyDeviceIsAskedAgainAfterAPause) {
    const RetryCase cases[] = {
        {"busy four times then success", 4, 0, true, 0, 4},
        {"busy five times", 5, 0, false, win::ERROR_BUSY, 4},
        {"busy seven times", 7, 0, false, win::ERROR_BUSY, 4},
        {"other error", 0, win::ERROR_IO_DEVICE, false, win::ERROR_IO_DEVICE, 0},
        {"busy then other error", 2, win::ERROR_GEN_FAILURE, false, win::ERROR_GEN_FAILURE, 2},
    };
    for (const RetryCase& c : cases) {
        Common::FakeClock clock;
        Common::ScopedClock clockScope(clock);
        int calls = 0;
        machine.AddDevice("\\\\.\\Busy", [&](const IoRequest&, std::span<std::uint8_t>) {
            return ++calls <= c.busyAnswers ? win::ERROR_BUSY : c.otherError;
        });
        DeviceNodeHandle node;
        OpenDevicePath(node, "\\\\.\\Busy", false);
        std::uint32_t error = 12345;
        win::DWORD returned = 0;
        const bool result = DeviceIoControlWithRetry(node.handle, win::IOCTL_SCSI_RESCAN_BUS, nullptr, 0, nullptr, 0,
                                                     &returned, error, kIoControlAttempts);
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(calls, std::min(c.busyAnswers + 1, 5)) << c.name;
        EXPECT_EQ(clock.SleepCalls(), c.pauses) << c.name;
        EXPECT_EQ(clock.TotalSleptMilliseconds(), c.pauses * 1000u) << c.name;
    }
}

TEST_F(DeviceNodeTest, CellBasedSystemFromTheAcpiKey) {
    const std::string key = "HARDWARE\\ACPI\\DSDT\\QS";
    EXPECT_FALSE(IsCellBasedSystem());  // no key

    machine.registry[key] = win::RegistryKey{};
    EXPECT_FALSE(IsCellBasedSystem());  // no subkeys

    machine.registry[key].subKeys = {"CPU0", "CEL"};
    EXPECT_FALSE(IsCellBasedSystem());

    machine.registry[key].subKeys = {"CPU0", "Cell0"};
    EXPECT_TRUE(IsCellBasedSystem());
    EXPECT_EQ(win::OpenRegistryKeyCount(), 0u);
}

} // namespace
