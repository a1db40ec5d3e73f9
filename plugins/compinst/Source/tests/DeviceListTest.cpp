// The snapshot of present devices: order, installed-driver data, hardware
// identifiers.
#include "plugins/compinst/Source/Win2000DeviceList.h"

#include "plugins/compinst/Source/tests/WideTestText.h"

#include "platform/OpenHandles.h"
#include "platform/sim/tests/SimulatedMachineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using CompInstTest::Narrow;

namespace {

std::string InstanceId(const W2KDEVINST& record)
{
    char id[256] = {};
    win::CM_Get_Device_IDA(record.device.DevInst, id, sizeof id, 0);
    return id;
}

std::vector<std::string> HardwareIds(const CWin2000DeviceList& list, std::size_t index)
{
    win::BYTE buffer[2048] = {};
    win::DWORD size = sizeof buffer;
    std::vector<std::string> ids;
    if (!list.GetHardwareIds(index, buffer, &size)) {
        return ids;
    }
    const auto* text = reinterpret_cast<const win::WCHAR*>(buffer);
    while (*text != u'\0') {
        ids.push_back(Narrow(text));
        text += std::char_traits<win::WCHAR>::length(text) + 1;
    }
    return ids;
}

TEST(DeviceListTest, DefaultMachineInOrderWithDriverData)
{
    SimTest::MachineScope sim(SimTest::DefaultDescription());
    const std::size_t setsBefore = win::OpenDeviceInfoSetCount();
    {
        CWin2000DeviceList list;
        list.Enumerate(true);
        ASSERT_GE(list.GetDeviceCount(), 7u);
        EXPECT_EQ(InstanceId(*list.GetDevice(0)), "HTREE\\ROOT\\0");
        EXPECT_EQ(InstanceId(*list.GetDevice(1)), "ACPI\\PNP0A08\\0");
        // The five adapters, with the data of their installed drivers.
        struct Expected {
            const char* service;
            const char* version;
            const char* provider;
        };
        const Expected adapters[] = {
            {"QSCISSS3", "10.4.0.12", "QSN"},    {"QSOA3", "10.4.0.12", "QSN"},       {"LSI_SAS2", "2.51.26.0", "QSN"},
            {"STORNVME", "10.0.17763.1", "QSN"}, {"STORAHCI", "10.0.17763.1", "QSN"},
        };
        for (std::size_t i = 0; i < std::size(adapters); ++i) {
            const W2KDEVINST& record = *list.GetDevice(2 + i);
            EXPECT_EQ(InstanceId(record).substr(0, 4), "PCI\\") << i;
            EXPECT_EQ(Narrow(record.GetDriverVersionText()), adapters[i].version) << i;
            EXPECT_EQ(Narrow(record.driver.ProviderName), adapters[i].provider) << i;
            EXPECT_EQ(Narrow(record.driver.MfgName), "QSN") << i;
            EXPECT_FALSE(Narrow(record.driver.Description).empty()) << i;
            EXPECT_NE(record.driver.DriverDate.dwHighDateTime, 0u) << i;
            // The detail holds its fixed part and the first character of the list.
            EXPECT_EQ(record.driverDetail.HardwareID[0], u'P') << i;
            win::WCHAR service[64] = {};
            win::DWORD type = 0;
            ASSERT_TRUE(record.GetRegistryProperty(win::SPDRP_SERVICE, &type, reinterpret_cast<win::BYTE*>(service),
                                                   sizeof service, nullptr));
            EXPECT_EQ(Narrow(service), adapters[i].service) << i;
        }
        // The disks after them have no driver data of their own.
        const W2KDEVINST& disk = *list.GetDevice(list.GetDeviceCount() - 1);
        EXPECT_EQ(disk.driver.DriverVersion, 0u);
        EXPECT_EQ(disk.HasDriverFlag(0xFFFFFFFF), 0u);
        EXPECT_EQ(Narrow(disk.GetDriverVersionText()), "0.0.0.0");

        EXPECT_EQ(list.GetDevice(list.GetDeviceCount()), nullptr);
        EXPECT_EQ(win::OpenDeviceInfoSetCount(), setsBefore + 1);
    }
    EXPECT_EQ(win::OpenDeviceInfoSetCount(), setsBefore);
}

TEST(DeviceListTest, StandardClassesListOnlyTheirDevices)
{
    SimTest::MachineScope sim(SimTest::DefaultDescription());
    CWin2000DeviceList list;
    list.Enumerate(false);
    // The storage controllers; disk drives are not among the listed classes
    // and the root nodes belong to none.
    ASSERT_EQ(list.GetDeviceCount(), 5u);
    for (std::size_t i = 0; i < list.GetDeviceCount(); ++i) {
        EXPECT_EQ(InstanceId(*list.GetDevice(i)).substr(0, 4), "PCI\\") << i;
    }
    const W2KDEVINST empty;
    EXPECT_EQ(empty.HasDriverFlag(0xFFFFFFFF), 0u);
    EXPECT_TRUE(empty.GetDriverVersionText().IsEmpty());
    EXPECT_FALSE(empty.GetRegistryProperty(win::SPDRP_SERVICE, nullptr, nullptr, 0, nullptr));
}

// A machine with nodes made for the edge cases.
class NodesMachine : public win::EmptyMachine {
public:
    std::vector<win::DeviceNode> GetDeviceNodes() override { return nodes; }
    std::vector<win::DeviceNode> nodes;
};

win::DeviceNode Node(win::DEVINST number, std::vector<std::string> ids, bool withDriver)
{
    win::DeviceNode node;
    node.devInst = number;
    node.instanceId = "PCI\\DEVICE\\" + std::to_string(number);
    node.properties[win::SPDRP_HARDWAREID] = win::RegistryValue::MultiText(std::move(ids));
    if (withDriver) {
        win::InstalledDriver driver;
        driver.description = "Array Controller";
        driver.version = 0x000A000400000001ull;
        driver.flags = 0x00000410;
        driver.rank = 0x2000;
        node.driver = driver;
    }
    return node;
}

TEST(DeviceListTest, EdgeCases)
{
    auto machine = std::make_unique<NodesMachine>();
    machine->nodes.push_back(Node(1,
                                  {"PCI\\VEN_1F3A&DEV_0210&SUBSYS_00011F3A&REV_01",
                                   "PCI\\VEN_1F3A&DEV_0210&SUBSYS_00011F3A", "PCI\\VEN_1F3A&DEV_0210&CC_010400"},
                                  true));
    machine->nodes.push_back(Node(2, {std::string(1100, 'X'), "PCI\\VEN_8086&DEV_0001"}, false));
    machine->nodes.push_back(
        Node(3, {"PCI\\VEN_1F3A&DEV_0300&REV_02", "PCI\\VEN_1F3A&DEV_0300", "PCI\\VEN_1F3A"}, true));
    win::ScopedMachine scope(std::move(machine));
    CWin2000DeviceList list;
    list.Enumerate(true);
    ASSERT_EQ(list.GetDeviceCount(), 3u);

    EXPECT_EQ(list.GetDevice(0)->HasDriverFlag(0x10), 0x10u);
    EXPECT_EQ(list.GetDevice(0)->driverInstallParams.Rank, 0x2000u);
    EXPECT_EQ(Narrow(list.GetDevice(0)->GetDriverVersionText()), "10.4.0.1");
    // No installed driver: empty driver parts.
    EXPECT_EQ(list.GetDevice(1)->HasDriverFlag(0xFFFFFFFF), 0u);
    EXPECT_EQ(Narrow(list.GetDevice(1)->driver.Description), "");

    // Identifiers that need more than 2048 bytes: the size, and false.
    win::BYTE buffer[2048];
    win::DWORD size = sizeof buffer;
    EXPECT_FALSE(list.GetHardwareIds(1, buffer, &size));
    EXPECT_EQ(size, (1101u + 22u + 1u) * 2u);
    size = 0;
    EXPECT_FALSE(list.GetHardwareIds(0, nullptr, &size));
    EXPECT_GT(size, 0u);
    EXPECT_FALSE(list.GetHardwareIds(3, buffer, &size));
    EXPECT_EQ(HardwareIds(list, 0).size(), 3u);

    // A vendor pattern in lower case skips the revision and class identifiers.
    win::WCHAR** matches = list.FindMatchingHardwareIds(u"pci\\ven_1f3a");
    ASSERT_NE(matches, nullptr);
    EXPECT_EQ(Narrow(matches[0]), "PCI\\VEN_1F3A&DEV_0210&SUBSYS_00011F3A");
    EXPECT_EQ(Narrow(matches[1]), "PCI\\VEN_1F3A"); // exactly the pattern's length
    EXPECT_EQ(matches[2], nullptr);
    FreeStringArray(matches);
    EXPECT_EQ(list.FindMatchingHardwareIds(u"PCI\\VEN_9999"), nullptr);
}

} // namespace
