// The boot-device and boot-controller orders over a firmware-variable store
// and the "$IPL" table of the legacy firmware region.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "devicemodel/sysmod/AdapterProbes.h"
#include "devicemodel/sysmod/BootOrderTable.h"
#include "devicemodel/sysmod/tests/MemoryVariableStore.h"
#include "devicemodel/sysmod/tests/NodeMachine.h"

namespace {

using Core::SysMod::IPLTable;
using SysModTest::NodeMachine;
using SysModTest::NodeMachineScope;
using MemoryStore = SysModTest::MemoryVariableStore;

// One 8-byte entry of the controller order.
std::vector<std::uint8_t> ControllerEntry(std::uint32_t subsystemId, std::uint8_t slot) {
    return {static_cast<std::uint8_t>(subsystemId >> 24), static_cast<std::uint8_t>(subsystemId >> 16),
            static_cast<std::uint8_t>(subsystemId >> 8), static_cast<std::uint8_t>(subsystemId), slot, 0x10, 0, 1};
}

class BootOrderTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        IPLTable::ResetForTests();
        Core::SysMod::SetFirmwareVariableStoreForTests(&store);
    }
    void TearDown() override {
        Core::SysMod::SetFirmwareVariableStoreForTests(nullptr);
        IPLTable::ResetForTests();
        Interface::SysMod::ResetLegacyBiosLookupForTests();
    }

    // A "$IPL" table at `at` (an offset from 0xF0000) with records of the
    // given device types.
    void Region(std::vector<std::uint8_t> types, std::size_t at = 0x100) {
        machine.firmware.assign(0x20000, 0);
        std::uint8_t* upper = machine.firmware.data() + 0x10000;
        std::memcpy(upper + at, "$IPL", 4);
        for (std::size_t i = 0; i < types.size() && at + 4 + 16 * (i + 1) <= 0x10000; ++i) {
            std::uint8_t* record = upper + at + 4 + 16 * i;
            record[0] = types[i];
            record[1] = 0x80;
            record[8] = 0x00;
            record[9] = 0x20;  // description at 0x2000
            record[10] = 0xFB;
            record[11] = 0x42;
        }
        std::memcpy(upper + 0x2000, "Device", 7);
    }

    std::vector<std::string> Order() {
        std::vector<std::string> texts;
        for (const std::string& text : IPLTable::GetBootDeviceOrder())
            texts.push_back(text);
        return texts;
    }

    NodeMachineScope scope;
    NodeMachine& machine = scope.machine;
    MemoryStore store;
};

const std::string kHd = "ATTR_VALUE_BOOT_DEVICE_ORDER_HD";
const std::string kCd = "ATTR_VALUE_BOOT_DEVICE_ORDER_CDROM";
const std::string kPxe = "ATTR_VALUE_BOOT_DEVICE_ORDER_PXE";

TEST_F(BootOrderTableTest, WithoutVariablesTheInitialOrderNamesRecordZero) {
    Core::SysMod::SetFirmwareVariableStoreForTests(nullptr);
    Region({3, 2});
    EXPECT_FALSE(IPLTable::IsFirmwareVariableSupported());
    EXPECT_EQ(Order(), std::vector<std::string>(15, kCd));
    EXPECT_FALSE(IPLTable::SetFirstBootDevice(kHd));
    EXPECT_FALSE(IPLTable::SetFirstBootController(1, 0x1F3A1A10));
    EXPECT_EQ(IPLTable::AddBootControllerEntry(0x1F3A1A10, 1, 0x10, 0), 0);
    EXPECT_TRUE(IPLTable::IsFirstBootController(1, 0x1F3A1A10));
    EXPECT_TRUE(IPLTable::SetFirstBootController(1, 0x1F3A1A10));  // already first
}

TEST_F(BootOrderTableTest, OrderBytesNameRecords) {
    Region({2, 3, 128, 7});
    store.variables["QJHIPL"] = {2, 0, 1, 9, 3, 255, 255};
    const std::string none;
    EXPECT_EQ(Order(), (std::vector<std::string>{kPxe, kHd, kCd, none, none}));
    // No table in the region: no records, every position an empty text.
    IPLTable::ResetForTests();
    Region({}, 0x10000 - 8);
    std::memset(machine.firmware.data() + 0x10000, 0, 0x10000);
    store.variables["QJHIPL"] = {0, 1};
    EXPECT_EQ(Order(), (std::vector<std::string>{"", ""}));
}

TEST_F(BootOrderTableTest, SignatureNearTheEndOfTheRegionHoldsNoRecord) {
    Region({2}, 0x10000 - 8);
    store.variables["QJHIPL"] = {0};
    EXPECT_EQ(Order(), (std::vector<std::string>{""}));
}

TEST_F(BootOrderTableTest, SetFirstBootDeviceMovesThatPositionToTheFront) {
    Region({1, 2, 3, 6, 5});
    store.variables["QJHIPL"] = {0, 1, 2, 3, 4, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    EXPECT_TRUE(IPLTable::SetFirstBootDevice(kPxe));
    EXPECT_EQ(store.variables["QJHIPL"],
              (std::vector<std::uint8_t>{3, 0, 1, 2, 4, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255}));
    EXPECT_EQ(Order().front(), kPxe);
    EXPECT_FALSE(IPLTable::SetFirstBootDevice("ATTR_VALUE_BOOT_DEVICE_ORDER_USB_"));
    store.writesFail = true;
    EXPECT_FALSE(IPLTable::SetFirstBootDevice(kHd));
}

TEST_F(BootOrderTableTest, ControllerOrder) {
    std::vector<std::uint8_t> table;
    for (auto entry : {ControllerEntry(0x11110001, 1), ControllerEntry(0x22220002, 2)})
        table.insert(table.end(), entry.begin(), entry.end());
    store.variables["QJHORD"] = table;
    EXPECT_EQ(IPLTable::FindBootControllerEntry(2, 0x22220002), 1);
    EXPECT_EQ(IPLTable::FindBootControllerEntry(3, 0x22220002), -1);  // right identifier, other slot
    EXPECT_TRUE(IPLTable::IsFirstBootController(1, 0x11110001));

    EXPECT_EQ(IPLTable::AddBootControllerEntry(0x33330003, 3, 0x30, 1), 2);
    EXPECT_EQ(store.variables["QJHORD"].size(), 24u);
    EXPECT_EQ(std::vector<std::uint8_t>(store.variables["QJHORD"].begin() + 16, store.variables["QJHORD"].end()),
              (std::vector<std::uint8_t>{0x33, 0x33, 0x00, 0x03, 3, 0x30, 1, 1}));

    EXPECT_TRUE(IPLTable::SetFirstBootController(3, 0x33330003));
    EXPECT_EQ(IPLTable::FindBootControllerEntry(3, 0x33330003), 0);
    EXPECT_EQ(IPLTable::FindBootControllerEntry(1, 0x11110001), 1);
    EXPECT_EQ(IPLTable::FindBootControllerEntry(2, 0x22220002), 2);

    store.writesFail = true;
    EXPECT_FALSE(IPLTable::SetFirstBootController(2, 0x22220002));
}

TEST_F(BootOrderTableTest, FullControllerOrderKeepsEveryEntryAndTheMarkerStaysSecond) {
    std::vector<std::uint8_t> table;
    for (std::uint32_t i = 0; i < 32; ++i) {
        const auto entry = ControllerEntry(i == 1 ? 0x1F38FFFF : 0x10000000 + i, static_cast<std::uint8_t>(i));
        table.insert(table.end(), entry.begin(), entry.end());
    }
    store.variables["QJHORD"] = table;
    // Adding works on the table in memory: once it is loaded, a full one
    // takes nothing more.
    EXPECT_EQ(IPLTable::FindBootControllerEntry(9, 0x99990009), -1);
    EXPECT_EQ(IPLTable::AddBootControllerEntry(0x99990009, 9, 0, 0), 65535);
    EXPECT_TRUE(IPLTable::SetFirstBootController(31, 0x1000001F));
    EXPECT_EQ(IPLTable::FindBootControllerEntry(1, 0x1F38FFFF), 1);
    EXPECT_EQ(IPLTable::FindBootControllerEntry(0, 0x10000000), 2);
    EXPECT_EQ(IPLTable::FindBootControllerEntry(30, 0x1000001E), 31);
}

} // namespace
