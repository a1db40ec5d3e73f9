// Adapter location texts, the storage property probe and the legacy
// firmware region.
#include <gtest/gtest.h>

#include <cstring>

#include "devicemodel/sysmod/AdapterProbes.h"
#include "devicemodel/sysmod/tests/NodeMachine.h"
#include "platform/OpenHandles.h"
#include "platform/StorageIoctl.h"
#include "platform/WinErrors.h"

namespace {

using namespace Interface::SysMod;
using namespace SysModTest;

class AdapterProbesTest : public ::testing::Test {
protected:
    void TearDown() override { ResetLegacyBiosLookupForTests(); }

    void MakeCellBased() { machine.registry["HARDWARE\\ACPI\\DSDT\\QS"].subKeys = {"Other", "Cell0"}; }

    NodeMachineScope scope;
    NodeMachine& machine = scope.machine;
};

TEST_F(AdapterProbesTest, LocationTextOfTheSlotNumber) {
    struct Case {
        std::optional<std::uint32_t> uiNumber;
        const char* text;
    };
    const Case ordinary[] = {
        {std::nullopt, "S:0"}, {0u, "S:0"},           {3u, "S:3"},
        {128u, "S:128"},       {129u, "M:0:0:0:0:129"}, {0x102u, "T:1:0"},
        {0x1020381u, "M:1:2:0:3:129"}, {0x00030200u, "T:2:3"},
    };
    for (const Case& c : ordinary)
        EXPECT_EQ(FormatAdapterLocationText(c.uiNumber), c.text) << c.text;

    MakeCellBased();
    EXPECT_EQ(FormatAdapterLocationText(1234u), "C:0:0:0:1:2:34");
    EXPECT_EQ(FormatAdapterLocationText(99999u), "C:0:0:9:9:9:99");
    EXPECT_EQ(FormatAdapterLocationText(123456u), "C:UNKNOWN:UNKNOWN:UNKNOWN:UNKNOWN:UNKNOWN:UNKNOWN");
    EXPECT_EQ(FormatAdapterLocationText(0u), "S:0");
}

TEST_F(AdapterProbesTest, LocationTextReadsOnlyAFourByteSlotNumber) {
    machine.AddRoot();
    machine.AddAdapter(100, "PCI\\A", "\\\\?\\a", "QSOA3", "PCI\\VEN_1").properties[win::SPDRP_UI_NUMBER] =
        win::RegistryValue::Dword(7);
    machine.AddAdapter(101, "PCI\\B", "\\\\?\\b", "QSOA3", "PCI\\VEN_1").properties[win::SPDRP_UI_NUMBER] =
        win::RegistryValue::Qword(7);
    machine.AddAdapter(102, "PCI\\C", "\\\\?\\c", "QSOA3", "PCI\\VEN_1");
    const win::HDEVINFO set = win::SetupDiGetClassDevsA(&win::GUID_DEVINTERFACE_STORAGEPORT, nullptr, nullptr,
                                                        win::DIGCF_PRESENT | win::DIGCF_DEVICEINTERFACE);
    const char* expected[] = {"S:7", "S:0", "S:0"};
    for (win::DWORD i = 0; i < 3; ++i) {
        win::SP_DEVINFO_DATA element{};
        element.cbSize = sizeof element;
        ASSERT_TRUE(win::SetupDiEnumDeviceInfo(set, i, &element));
        DeviceAddressFields fields;
        GetAdapterLocationText(set, &element, fields);
        EXPECT_EQ(fields[AddressField::SlotText], expected[i]);
    }
    win::SetupDiDestroyDeviceInfoList(set);
}

TEST_F(AdapterProbesTest, StoragePropertyProbeAsksWhetherThePropertyExists) {
    machine.AddDevice("\\\\.\\Yes", [](const IoRequest& request, std::span<std::uint8_t>) {
        return request.code == win::IOCTL_STORAGE_QUERY_PROPERTY ? win::ERROR_SUCCESS : win::ERROR_INVALID_FUNCTION;
    });
    machine.AddDevice("\\\\.\\No", [](const IoRequest&, std::span<std::uint8_t>) { return win::ERROR_NOT_SUPPORTED; });
    DeviceAddressFields fields;
    fields[AddressField::Node] = "\\\\.\\Yes";
    EXPECT_TRUE(IsStoragePropertySupported(fields, 5));
    ASSERT_EQ(machine.requests.size(), 1u);
    EXPECT_EQ(Le(machine.Sent(0), 0, 4), 5u);  // the miniport property
    EXPECT_EQ(Le(machine.Sent(0), 4, 4), 1u);  // "does it exist"
    EXPECT_EQ(machine.requests[0].outputSize, 512u);
    fields[AddressField::Node] = "\\\\.\\No";
    EXPECT_FALSE(IsStoragePropertySupported(fields, 5));
    fields[AddressField::Node] = "\\\\.\\Missing";
    EXPECT_FALSE(IsStoragePropertySupported(fields, 5));
    EXPECT_EQ(win::OpenDeviceHandleCount(), 0u);
}

TEST_F(AdapterProbesTest, LegacyRegionIsReadOnlyInsideItsRange) {
    machine.firmware.assign(0x20000, 0);
    std::memcpy(machine.firmware.data() + 0x10000, "$IPL", 4);
    machine.firmware.back() = 0x5A;
    std::uint8_t bytes[4] = {};
    ASSERT_TRUE(ReadLegacyBiosRegion(0xF0000, bytes, 4));
    EXPECT_EQ(std::memcmp(bytes, "$IPL", 4), 0);
    std::uint8_t last = 0;
    ASSERT_TRUE(ReadLegacyBiosRegion(0xFFFFF, &last, 1));
    EXPECT_EQ(last, 0x5A);
    EXPECT_FALSE(ReadLegacyBiosRegion(0xDFFFF, bytes, 4));
    EXPECT_FALSE(ReadLegacyBiosRegion(0xFFFFE, bytes, 4));
    // A range whose end wraps past 2^64 is still outside.
    EXPECT_FALSE(ReadLegacyBiosRegion(~std::uint64_t{0} - 1, bytes, 4));

    machine.firmware.resize(0x10000);  // a table of the wrong size is refused
    EXPECT_FALSE(ReadLegacyBiosRegion(0xF0000, bytes, 4));
}

} // namespace
