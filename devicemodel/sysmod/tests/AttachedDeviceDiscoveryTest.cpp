// The devices an array controller reports behind it and its logical
// devices, read from its LUN reports through the controller pass-through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "common/ProductData.h"
#include "devicemodel/sysmod/AttachedDeviceDiscovery.h"
#include "devicemodel/sysmod/DeviceAddress.h"
#include "devicemodel/sysmod/tests/LogCapture.h"
#include "devicemodel/sysmod/tests/ScriptedMachine.h"
#include "platform/MiniportIoctl.h"
#include "platform/StorageIoctl.h"

namespace {

using namespace Interface::SysMod;
using namespace SysModTest;

// One 24-byte report entry.
std::vector<std::uint8_t> Entry(std::vector<std::uint8_t> lun, std::uint8_t deviceType = 0, std::uint8_t flags = 0,
                                std::uint8_t fill = 0) {
    lun.resize(8, 0);
    for (int i = 0; i < 8; ++i)
        lun.push_back(static_cast<std::uint8_t>(fill + i));
    lun.push_back(deviceType);
    lun.push_back(flags);
    lun.resize(24, 0);
    return lun;
}

// A report: the list length, then the entries (`length` replaces the true
// length when given).
std::vector<std::uint8_t> Report(const std::vector<std::vector<std::uint8_t>>& entries, long length = -1) {
    std::vector<std::uint8_t> data(8, 0);
    const auto bytes = static_cast<std::uint32_t>(length >= 0 ? length : static_cast<long>(entries.size() * 24));
    data[0] = static_cast<std::uint8_t>(bytes >> 24);
    data[1] = static_cast<std::uint8_t>(bytes >> 16);
    data[2] = static_cast<std::uint8_t>(bytes >> 8);
    data[3] = static_cast<std::uint8_t>(bytes);
    for (const auto& entry : entries)
        data.insert(data.end(), entry.begin(), entry.end());
    return data;
}

// The allocation length of a 12-byte report CDB.
std::uint32_t LoadAllocation(const std::vector<std::uint8_t>& cdb) {
    return static_cast<std::uint32_t>(cdb[6]) << 24 | cdb[7] << 16 | cdb[8] << 8 | cdb[9];
}

class AttachedDeviceDiscoveryTest : public ::testing::Test {
protected:
    // The controller answers a report with `report`, cut to the allocation.
    void ControllerAnswers(std::vector<std::uint8_t> report) {
        machine.AddDevice("\\\\?\\ctrl", [this, report](const IoRequest& request, std::span<std::uint8_t> out) {
            std::memcpy(out.data(), request.input.data(), std::min(out.size(), request.input.size()));
            cdbs.push_back(Slice(request.input, 40, 12));
            const std::size_t room = request.input.size() - sizeof(win::CISS_REQUEST);
            std::memcpy(out.data() + sizeof(win::CISS_REQUEST), report.data(), std::min(room, report.size()));
            return win::ERROR_SUCCESS;
        });
    }

    std::string Controller(const std::string& addressKind = "0", const std::string& subsystemId = "1F3A1A10") {
        DeviceAddressFields fields;
        fields[AddressField::SubsystemId] = subsystemId;
        fields[AddressField::BaseId] = "PCI\\CTRL";
        fields[AddressField::Node] = "\\\\?\\ctrl";
        fields[AddressField::AddressKind] = addressKind;
        fields[AddressField::TransportAddress] = "CISS:0000000000000000";
        fields[AddressField::DeviceKind] = "ARRAY_CONTROLLER";
        return JoinDeviceAddress(fields);
    }

    static DeviceAddressFields Split(const std::string& address) {
        DeviceAddressFields fields;
        EXPECT_TRUE(SplitDeviceAddress(address, fields));
        return fields;
    }

    ScriptedMachineScope scope;
    ScriptedMachine& machine = scope.machine;
    std::vector<std::vector<std::uint8_t>> cdbs;
};

TEST_F(AttachedDeviceDiscoveryTest, PhysicalDevicesFromTheExtendedReport) {
    ControllerAnswers(Report({
        Entry({0, 0, 0, 0, 0, 0, 0x05, 0x01}, 1),        // drive 5
        Entry({0, 0, 0, 0, 0, 0, 0x05, 0x02}, 2),        // drive 261
        Entry({0, 0, 0, 0, 0, 0, 0x07, 0x01}, 2, 0x01),  // a tape
        Entry({0, 0, 0, 0x01, 0, 0, 0x08, 0x01}, 1),     // reached through another device: skipped
        Entry({0, 0, 0, 0, 0, 0, 0x09, 0x01}, 5),        // expander
        Entry({0, 0, 0, 0, 0, 0, 0x0A, 0x01}, 6),        // enclosure processor
        Entry({3, 0, 0, 0, 0, 0, 0, 0}, 7),              // external controller 3
        Entry({0, 0, 0, 0, 0, 0, 0x0B, 0x01}, 0x0C),     // something else
    }));
    AttachedDeviceLists devices;
    devices[9].PushBack("stale");
    LogCapture log(0x08);
    EXPECT_EQ(DiscoverUnmaskedPhysicalDevices(Controller(), devices), 7);
    EXPECT_EQ(log.Count("DiscoverUnmaskedPhysicalDevices discovered 7 devices"), 1);
    ASSERT_EQ(cdbs.size(), 2u);
    EXPECT_EQ(cdbs[0], (std::vector<std::uint8_t>{0xC3, 0x02, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0}));
    EXPECT_EQ(cdbs[1], (std::vector<std::uint8_t>{0xC3, 0x02, 0, 0, 0, 0, 0, 0, 0, 8 + 8 * 24, 0, 0}));

    EXPECT_FALSE(devices.Contains(9));
    ASSERT_EQ(devices[0].Size(), 2u);
    const DeviceAddressFields first = Split(*devices[0].Begin());
    EXPECT_EQ(first[AddressField::DeviceNumber], "5");
    EXPECT_EQ(first[AddressField::TransportAddress], "CISS:0000000000000501");
    EXPECT_EQ(first[AddressField::DeviceKind], "PHYSICAL_DRIVE");
    EXPECT_EQ(first[AddressField::AddressKind], "0");
    EXPECT_EQ(first[AddressField::BaseId], "PCI\\CTRL");
    EXPECT_EQ(first[AddressField::Node], "\\\\?\\ctrl");
    EXPECT_EQ(first[AddressField::SecondAddress], "CISS:0000000000000000");
    EXPECT_EQ(first[AddressField::UniqueId], "");
    EXPECT_EQ(Split(*++devices[0].Begin())[AddressField::DeviceNumber], "261");
    ASSERT_EQ(devices[1].Size(), 1u);
    EXPECT_EQ(Split(*devices[1].Begin())[AddressField::DeviceKind], "TAPE_DRIVE");
    EXPECT_EQ(Split(*devices[5].Begin())[AddressField::DeviceKind], "EXPANDER");
    EXPECT_EQ(Split(*devices[6].Begin())[AddressField::DeviceKind], "SEP");
    const DeviceAddressFields external = Split(*devices[7].Begin());
    EXPECT_EQ(external[AddressField::DeviceKind], "EXTERNAL_ARRAY_CONTROLLER");
    EXPECT_EQ(external[AddressField::DeviceNumber], "3");
    EXPECT_EQ(Split(*devices[0x0C].Begin())[AddressField::DeviceKind], "UNKNOWN");
}

TEST_F(AttachedDeviceDiscoveryTest, ListLengthIsBelievedOnlyAsFarAsTheBufferGoes) {
    // The first answer claims a huge list; the second one fewer entries than
    // the first claimed.
    std::vector<std::uint8_t> report = Report({Entry({0, 0, 0, 0, 0, 0, 1, 1}, 1)}, 0xFFFFFFF0);
    machine.AddDevice("\\\\?\\ctrl", [&report, this](const IoRequest& request, std::span<std::uint8_t> out) {
        std::memcpy(out.data(), request.input.data(), request.input.size());
        cdbs.push_back(Slice(request.input, 40, 12));
        const std::size_t room = request.input.size() - sizeof(win::CISS_REQUEST);
        std::vector<std::uint8_t> answer = cdbs.size() == 1 ? report : Report({Entry({0, 0, 0, 0, 0, 0, 1, 1}, 1)});
        std::memcpy(out.data() + sizeof(win::CISS_REQUEST), answer.data(), std::min(room, answer.size()));
        return win::ERROR_SUCCESS;
    });
    AttachedDeviceLists devices;
    EXPECT_EQ(DiscoverControllerPhysicalDevices(Controller(), devices), 1);
    ASSERT_EQ(cdbs.size(), 2u);
    EXPECT_EQ(LoadAllocation(cdbs[1]), 8u + 0xFFFFu * 24u);
}

TEST_F(AttachedDeviceDiscoveryTest, FailedReportListsNothing) {
    machine.AddDevice("\\\\?\\ctrl", [](const IoRequest& request, std::span<std::uint8_t> out) {
        std::memcpy(out.data(), request.input.data(), request.input.size());
        out[76] = 0x02;  // CHECK CONDITION
        return win::ERROR_SUCCESS;
    });
    AttachedDeviceLists devices;
    EXPECT_EQ(DiscoverControllerPhysicalDevices(Controller(), devices), 0);
    AddressList external;
    LogicalDriveAddressMap local;
    EXPECT_EQ(DiscoverLogicalDevices(Controller(), external, local), 0);
    EXPECT_EQ(DiscoverControllerPhysicalDevices("not an address", devices), 0);
}

TEST_F(AttachedDeviceDiscoveryTest, LogicalDevicesLocalAndExternal) {
    ControllerAnswers(Report({
        Entry({0x02, 0x00, 0, 0x40, 0, 0, 0, 0}, 0, 0, 0x10),
        Entry({0x00, 0x01, 0, 0x40, 0, 0, 0, 0}, 0, 0, 0x20),
        Entry({0x05, 0x00, 0, 0x40, 0x01, 0, 0, 0}, 0, 0, 0x30),
    }));
    AddressList external;
    LogicalDriveAddressMap local;
    EXPECT_EQ(DiscoverLogicalDevices(Controller(), external, local), 3);
    EXPECT_EQ(cdbs[0][0], 0xC2);
    EXPECT_EQ(cdbs[0][1], 0x01);
    ASSERT_EQ(local.Size(), 2u);
    const DeviceAddressFields two = Split(local[2]);
    EXPECT_EQ(two[AddressField::DeviceKind], "LOCAL_LOGICAL_DEVICE");
    EXPECT_EQ(two[AddressField::TransportAddress], "CISS:0200004000000000");
    EXPECT_EQ(two[AddressField::UniqueId], "10111213141516170000000000000000");
    EXPECT_EQ(two[AddressField::DeviceNumber], "2");
    EXPECT_EQ(Split(local[256])[AddressField::DeviceNumber], "256");
    ASSERT_EQ(external.Size(), 1u);
    EXPECT_EQ(Split(*external.Begin())[AddressField::DeviceKind], "EXTERNAL_LOGICAL_DEVICE");
    EXPECT_EQ(Split(*external.Begin())[AddressField::UniqueId], "30313233343536370000000000000000");

    // The one model with reversed identifier groups.
    external.Clear();
    DiscoverLogicalDevices(Controller("0", Common::ProductData::ReversedLogicalIdentifierSubsystemId()), external,
                           local);
    EXPECT_EQ(Split(*external.Begin())[AddressField::UniqueId], "33323130373635340000000000000000");
    EXPECT_EQ(Split(local[2])[AddressField::UniqueId], "10111213141516170000000000000000");

    // A controller of the AAC road is asked with its own opcode, inside its
    // tunnel.
    machine.requests.clear();
    DiscoverLogicalDevices(Controller("1"), external, local);
    const std::vector<std::uint8_t> cdb = {0xC4, 0x01, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0};
    ASSERT_FALSE(machine.requests.empty());
    const auto& sent = machine.requests[0].input;
    EXPECT_NE(std::search(sent.begin(), sent.end(), cdb.begin(), cdb.end()), sent.end());
}

TEST_F(AttachedDeviceDiscoveryTest, SingleDevicesAddedByNumber) {
    LogicalDriveAddressMap local;
    EXPECT_TRUE(AddLocalLogicalDriveAddress(Controller(), 7, local));
    const DeviceAddressFields drive = Split(local[7]);
    EXPECT_EQ(drive[AddressField::TransportAddress], "BMIC:7");
    EXPECT_EQ(drive[AddressField::AddressKind], "4");
    EXPECT_EQ(drive[AddressField::DeviceKind], "LOCAL_LOGICAL_DRIVE");
    EXPECT_EQ(drive[AddressField::SecondAddress], "CISS:0000000000000000");
    const std::string before = local[7];
    EXPECT_FALSE(AddLocalLogicalDriveAddress(Controller("1"), 7, local));
    EXPECT_EQ(local[7], before);

    AddressList list;
    EXPECT_TRUE(AddFallbackDeviceAddress(Controller(), 12, list));
    const DeviceAddressFields fallback = Split(*list.Begin());
    EXPECT_EQ(fallback[AddressField::TransportAddress], "CISS:");
    EXPECT_EQ(fallback[AddressField::AddressKind], "6");
    EXPECT_EQ(fallback[AddressField::DeviceNumber], "12");
    EXPECT_EQ(fallback[AddressField::DeviceKind], "");
    DeviceAddressFields hba;
    hba[AddressField::DeviceKind] = "CSMI_HBA";
    EXPECT_FALSE(AddFallbackDeviceAddress(JoinDeviceAddress(hba), 12, list));
    EXPECT_EQ(list.Size(), 1u);
}

} // namespace
