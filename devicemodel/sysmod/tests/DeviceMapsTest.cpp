// The attached-device map and the logical-device map of one controller.
#include <gtest/gtest.h>

#include <cstring>

#include "devicemodel/sysmod/AttachedDeviceMap.h"
#include "devicemodel/sysmod/ConcreteTransports.h"
#include "devicemodel/sysmod/DeviceAddress.h"
#include "devicemodel/sysmod/LogicalDeviceMap.h"
#include "devicemodel/sysmod/tests/ScriptedMachine.h"
#include "platform/MiniportIoctl.h"
#include "platform/WinErrors.h"

namespace {

using namespace Interface::SysMod;
using namespace SysModTest;

// Report entries: LUN bytes 6 and 7 give the device number, byte 16 the type.
std::vector<std::uint8_t> PhysicalEntry(std::uint16_t number, std::uint8_t type) {
    std::vector<std::uint8_t> entry(24, 0);
    entry[6] = static_cast<std::uint8_t>(number & 0xFF);
    entry[7] = static_cast<std::uint8_t>((number >> 8) + 1);
    entry[16] = type;
    return entry;
}

std::vector<std::uint8_t> LogicalEntry(std::uint16_t number) {
    std::vector<std::uint8_t> entry(24, 0);
    entry[0] = static_cast<std::uint8_t>(number);
    entry[3] = 0x40;
    return entry;
}

class DeviceMapsTest : public ::testing::Test {
protected:
    void SetUp() override {
        machine.AddDevice("\\\\?\\ctrl", [this](const IoRequest& request, std::span<std::uint8_t> out) {
            std::memcpy(out.data(), request.input.data(), request.input.size());
            const auto& entries = request.input[40] == 0xC3 ? physical : logical;
            std::vector<std::uint8_t> report(8, 0);
            report[3] = static_cast<std::uint8_t>(entries.size() * 24);
            for (const auto& entry : entries)
                report.insert(report.end(), entry.begin(), entry.end());
            const std::size_t room = request.input.size() - sizeof(win::CISS_REQUEST);
            std::memcpy(out.data() + sizeof(win::CISS_REQUEST), report.data(), std::min(room, report.size()));
            return win::ERROR_SUCCESS;
        });
        DeviceAddressFields fields;
        fields[AddressField::BaseId] = "PCI\\CTRL";
        fields[AddressField::Node] = "\\\\?\\ctrl";
        fields[AddressField::AddressKind] = "0";
        fields[AddressField::TransportAddress] = "CISS:0000000000000000";
        fields[AddressField::DeviceKind] = "ARRAY_CONTROLLER";
        controllerAddress = JoinDeviceAddress(fields);
    }

    static std::vector<std::uint16_t> Numbers(AttachedDeviceMap::iterator begin, AttachedDeviceMap::iterator end) {
        std::vector<std::uint16_t> numbers;
        for (auto it = begin; it != end; ++it)
            numbers.push_back(GetDeviceNumberFromAddress(*it));
        return numbers;
    }

    ScriptedMachineScope scope;
    ScriptedMachine& machine = scope.machine;
    std::vector<std::vector<std::uint8_t>> physical;
    std::vector<std::vector<std::uint8_t>> logical;
    std::string controllerAddress;
};

TEST_F(DeviceMapsTest, AttachedDevicesByKindAndNumber) {
    physical = {PhysicalEntry(4, 1), PhysicalEntry(9, 6), PhysicalEntry(2, 2), PhysicalEntry(4, 5)};
    ConcreteSCSIDevice transport(controllerAddress);
    AttachedDeviceMap map(transport);
    EXPECT_EQ(map.Count(0), 2u);
    EXPECT_EQ(map.Count(1), 0u);
    EXPECT_EQ(Numbers(map.Begin(0), map.End(0)), (std::vector<std::uint16_t>{4, 2}));
    EXPECT_EQ(Numbers(map.BeginAll(), map.EndAll()), (std::vector<std::uint16_t>{4, 2, 4, 9}));
    // Number 4 is a drive and an expander: the later kind wins.
    EXPECT_EQ(AttachedDeviceMap::GetKind(map.GetAddressByNumber(4)), 5);
    EXPECT_EQ(map.GetAddressByNumber(77), "");

    // A kind never reported: Count adds nothing, Begin an empty list.
    EXPECT_EQ(map.Count(1), 0u);
    EXPECT_TRUE(map.Begin(1) == map.End(1));

    // A drive the report lacked gets the fallback address, found by number
    // although the derived lists were built before.
    const std::string added = map.AddDeviceByNumber(transport, 12, 0);
    EXPECT_EQ(GetDeviceNumberFromAddress(added), 12);
    EXPECT_EQ(map.Count(0), 3u);
    EXPECT_EQ(Numbers(map.BeginAll(), map.EndAll()), (std::vector<std::uint16_t>{4, 2, 12, 4, 9}));
}

TEST_F(DeviceMapsTest, AddressReadings) {
    const std::string csmi = MakeAddress("n", "2", "CSMI:7:5000AB", "CSMI:3:50CC", "SEP");
    EXPECT_EQ(AttachedDeviceMap::GetKind(csmi), 6);
    EXPECT_EQ(AttachedDeviceMap::GetCsmiAddressNumber(csmi), 7);
    EXPECT_EQ(AttachedDeviceMap::GetTransportAddressText(csmi), "5000AB");
    EXPECT_EQ(AttachedDeviceMap::GetCsmiPortNumber(csmi), 3);
    EXPECT_EQ(AttachedDeviceMap::GetCsmiPortText(csmi), "50CC");
    const std::string ciss = MakeAddress("n", "0", "CISS:0000000000000501", "", "Physical_Drive");
    EXPECT_EQ(AttachedDeviceMap::GetTransportAddressText(ciss), "0000000000000501");
    EXPECT_EQ(AttachedDeviceMap::GetKind(ciss), 8);
}

TEST_F(DeviceMapsTest, LogicalDrivesByNumber) {
    logical = {LogicalEntry(0), LogicalEntry(3)};
    ConcreteSCSIDevice transport(controllerAddress);
    LogicalDeviceMap map(transport);
    EXPECT_EQ(map.LocalDrives().Size(), 2u);
    EXPECT_TRUE(map.ExternalDevices().IsEmpty());
    const auto three = map.Find(3);
    ASSERT_TRUE(three != map.End());
    DeviceAddressFields fields;
    SplitDeviceAddress(three->second, fields);
    EXPECT_EQ(fields[AddressField::TransportAddress], "CISS:0300004000000000");
    // Not reported: added with its "BMIC:" address.
    const auto five = map.Find(5);
    ASSERT_TRUE(five != map.End());
    SplitDeviceAddress(five->second, fields);
    EXPECT_EQ(fields[AddressField::TransportAddress], "BMIC:5");
    EXPECT_EQ(fields[AddressField::DeviceKind], "LOCAL_LOGICAL_DRIVE");
    EXPECT_EQ(map.LocalDrives().Size(), 3u);
}

} // namespace
