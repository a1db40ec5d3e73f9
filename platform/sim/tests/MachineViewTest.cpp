// What adapter discovery sees of the simulated machine through the platform
// calls: storage-port devices, their identifiers and properties, the driver's
// information requests, registry values and the firmware region.
#include "CissRequest.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using namespace SimTest;

std::string NarrowProperty(win::HDEVINFO set, win::SP_DEVINFO_DATA& info, win::DWORD property)
{
    char buffer[512] = {};
    win::DWORD type = 0;
    if (!win::SetupDiGetDeviceRegistryPropertyA(set, &info, property, &type, reinterpret_cast<win::BYTE*>(buffer),
                                                sizeof(buffer), nullptr)) {
        return "<none>";
    }
    return buffer;
}

TEST(MachineViewTest, AdaptersAppearAsStoragePortsWithTheirProperties)
{
    MachineScope scope(DefaultDescription(), "");
    win::HDEVINFO set = win::SetupDiGetClassDevsA(&win::GUID_DEVINTERFACE_STORAGEPORT, nullptr, nullptr,
                                                  win::DIGCF_PRESENT | win::DIGCF_DEVICEINTERFACE);
    std::vector<std::string> services;
    win::SP_DEVINFO_DATA info{};
    info.cbSize = sizeof(info);
    for (win::DWORD i = 0; win::SetupDiEnumDeviceInfo(set, i, &info); ++i) {
        char id[200];
        ASSERT_EQ(win::CM_Get_Device_IDA(info.DevInst, id, sizeof(id), 0), win::CR_SUCCESS);
        const std::string hardware = NarrowProperty(set, info, win::SPDRP_HARDWAREID);
        unsigned vendor = 0, device = 0, subsystem = 0, subsystemVendor = 0;
        ASSERT_EQ(std::sscanf(hardware.c_str(), "PCI\\VEN_%4x&DEV_%4x&SUBSYS_%4x%4x", &vendor, &device, &subsystem,
                              &subsystemVendor),
                  4)
            << hardware;
        EXPECT_EQ(subsystemVendor, 0x1F3Au);
        services.push_back(NarrowProperty(set, info, win::SPDRP_SERVICE));
        if (i == 0) {
            EXPECT_EQ(NarrowProperty(set, info, win::SPDRP_LOCATION_INFORMATION), "PCI bus 16, device 0, function 0");
            win::DWORD slot = 0;
            win::SetupDiGetDeviceRegistryPropertyA(set, &info, win::SPDRP_UI_NUMBER, nullptr,
                                                   reinterpret_cast<win::BYTE*>(&slot), 4, nullptr);
            EXPECT_EQ(slot, 1u);
            // The driver's version under its class key.
            win::HKEY key = nullptr;
            const std::string driverKey =
                "SYSTEM\\CurrentControlSet\\Control\\Class\\" + NarrowProperty(set, info, win::SPDRP_DRIVER);
            ASSERT_EQ(win::RegOpenKeyExA(win::HKEY_LOCAL_MACHINE, driverKey.c_str(), 0, win::KEY_READ, &key), 0);
            char version[32] = {};
            win::DWORD size = sizeof(version);
            EXPECT_EQ(win::RegQueryValueExA(key, "DriverVersion", nullptr, nullptr,
                                            reinterpret_cast<win::BYTE*>(version), &size),
                      0);
            EXPECT_STREQ(version, "10.4.0.12");
            win::RegCloseKey(key);
        }
        // The interface path of this device opens it.
        win::HDEVINFO one = win::SetupDiGetClassDevsA(&win::GUID_DEVINTERFACE_STORAGEPORT, id, nullptr,
                                                      win::DIGCF_PRESENT | win::DIGCF_DEVICEINTERFACE);
        win::SP_DEVICE_INTERFACE_DATA iface{};
        iface.cbSize = sizeof(iface);
        ASSERT_EQ(win::SetupDiEnumDeviceInterfaces(one, nullptr, &win::GUID_DEVINTERFACE_STORAGEPORT, 0, &iface), 1);
        char storage[400];
        auto* detail = reinterpret_cast<win::SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(storage);
        detail->cbSize = 8;
        ASSERT_EQ(win::SetupDiGetDeviceInterfaceDetailA(one, &iface, detail, sizeof(storage), nullptr, nullptr), 1);
        win::SetupDiDestroyDeviceInfoList(one);
        win::HANDLE h = win::CreateFileA(detail->DevicePath, win::GENERIC_READ | win::GENERIC_WRITE, 3, nullptr,
                                         win::OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(h, win::INVALID_HANDLE_VALUE);
        win::CloseHandle(h);
    }
    win::SetupDiDestroyDeviceInfoList(set);
    EXPECT_EQ(services, (std::vector<std::string>{"QSCISSS3", "QSOA3", "LSI_SAS2", "STORNVME", "STORAHCI"}));
}

// An information request of the driver, built in a 208-byte request area.
std::vector<std::uint8_t> CsmiInformation(const std::string& path, win::ULONG opcode, const char (&signature)[8],
                                          std::size_t size, win::ULONG length)
{
    std::vector<std::uint8_t> area(size, 0);
    const win::SRB_IO_CONTROL header = MiniportHeader(signature, 60, opcode, length);
    std::memcpy(area.data(), &header, sizeof(header));
    EXPECT_TRUE(IoControl(path, win::IOCTL_SCSI_MINIPORT, area).sent);
    return area;
}

TEST(MachineViewTest, DriverAnswersItsInformationRequests)
{
    MachineScope scope(R"({"name": "csmi", "adapters": [
        {"id": "good", "slot": 4, "pci": {"bus": 3, "device": 1, "function": 2},
         "driver": {"name": "orrinraid.sys", "version": "10.4.0.12"},
         "controller": {"model": "MARROK", "serialNumber": "OAC-SERIAL", "firmwareVersion": "2.62", "firmwareBuild": 17}},
        {"id": "bad", "status": "failed", "failureCode": 26, "controller": {"model": "MARROK"}}]})",
                       "");
    const std::string good = scope.Path("good");
    const auto driver = CsmiInformation(good, 1, win::CSMI_SIGNATURE_LEGACY, 204, 172);
    EXPECT_EQ(Little(driver, 20, 4), 0u);
    EXPECT_EQ(Text(driver, 28, 81), "orrinraid.sys");
    EXPECT_EQ(Little(driver, 28 + 162, 2), 10u);
    EXPECT_EQ(Little(driver, 28 + 168, 2), 12u);
    EXPECT_EQ(Little(CsmiInformation(good, 3, win::CSMI_SIGNATURE_LEGACY, 64, 36), 28, 4), 1u);  // OK
    const auto config = CsmiInformation(good, 2, win::CSMI_SIGNATURE_LEGACY, 196, 168);
    EXPECT_EQ(Little(config, 28 + 16, 2), 4u);
    EXPECT_EQ(config[28 + 20], 3);
    EXPECT_EQ(config[28 + 22], 2);
    EXPECT_EQ(Text(config, 28 + 52, 81), "OAC-SERIAL");
    const auto all = CsmiInformation(good, 2, win::CSMI_SIGNATURE_ALL, 208, 180);
    EXPECT_EQ(Little(all, 28 + 134, 2), 2u);
    EXPECT_EQ(Little(all, 28 + 136, 2), 62u);

    const std::string bad = scope.Path("bad");
    const auto status = CsmiInformation(bad, 3, win::CSMI_SIGNATURE_LEGACY, 64, 36);
    EXPECT_EQ(Little(status, 28, 4), 2u);   // failed
    EXPECT_EQ(Little(status, 36, 2), 26u);  // its failure code
    const CissAnswer refused = ReadBmic(bad, 0x11, 512);
    EXPECT_FALSE(refused.sent);
    EXPECT_EQ(refused.windowsError, win::ERROR_IO_DEVICE);

    // The miniport property exists; others are not answered.
    win::HANDLE h = win::CreateFileA(good.c_str(), win::GENERIC_READ, 3, nullptr, win::OPEN_EXISTING, 0, nullptr);
    win::STORAGE_PROPERTY_QUERY query{win::StorageMiniportProperty, win::PropertyExistsQuery, {0}};
    std::uint8_t out[512];
    win::DWORD returned = 0;
    EXPECT_EQ(win::DeviceIoControl(h, win::IOCTL_STORAGE_QUERY_PROPERTY, &query, 12, out, 512, &returned, nullptr), 1);
    query.PropertyId = win::StorageDeviceIdProperty;
    EXPECT_EQ(win::DeviceIoControl(h, win::IOCTL_STORAGE_QUERY_PROPERTY, &query, 12, out, 512, &returned, nullptr), 0);
    EXPECT_EQ(win::DeviceIoControl(h, win::IOCTL_SCSI_RESCAN_BUS, nullptr, 0, nullptr, 0, &returned, nullptr), 1);
    win::CloseHandle(h);
}

TEST(MachineViewTest, FirmwareRegionHoldsTheBootDeviceTable)
{
    MachineScope scope(DefaultDescription(), "");
    std::vector<std::uint8_t> region(0x20000);
    ASSERT_EQ(win::GetSystemFirmwareTable(win::FIRMWARE_TABLE_PROVIDER_FIRM, 0xE0000, region.data(), 0x20000), 0x20000u);
    const std::string upper(region.begin() + 0x10000, region.end());
    const std::size_t at = upper.find("$IPL");
    ASSERT_NE(at, std::string::npos);
    const std::uint8_t* first = reinterpret_cast<const std::uint8_t*>(upper.data()) + at + 4;
    EXPECT_EQ(first[0], 3);  // the first boot device of the description
    const std::size_t text = first[8] | (first[9] << 8);
    EXPECT_EQ(std::string(upper.c_str() + text), "CD-ROM Drive");
    // Not a cell-based system.
    win::HKEY key = nullptr;
    EXPECT_NE(win::RegOpenKeyExA(win::HKEY_LOCAL_MACHINE, "HARDWARE\\ACPI\\DSDT\\QS", 0, win::KEY_ENUMERATE_SUB_KEYS, &key), 0);
}

} // namespace
