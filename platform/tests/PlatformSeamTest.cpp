// The win calls against a small scripted machine: what reaches the machine and
// what the callers get back, in the shapes the storage code relies on.
#include "common/Clock.h"
#include "platform/Machine.h"
#include "platform/OpenHandles.h"
#include "platform/RegistryTree.h"
#include "platform/Win.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace win;

// Echoes its input reversed and remembers the last request.
class EchoDevice : public Device {
public:
    // The rescan request fails before output or bytesReturned is touched. Any other code copies as
    // many bytes as the shorter buffer holds, starting from the end of the input: input 1 2 3 4
    // with room for two gives 4 3.
    DWORD IoControl(DWORD code, std::span<const std::uint8_t> input, std::span<std::uint8_t> output,
                    DWORD& bytesReturned) override
    {
        lastCode = code;
        if (code == IOCTL_SCSI_RESCAN_BUS) {
            return ERROR_BUSY;
        }
        std::size_t n = std::min(input.size(), output.size());
        for (std::size_t i = 0; i < n; ++i) {
            output[i] = input[input.size() - 1 - i];
        }
        bytesReturned = static_cast<DWORD>(n);
        return ERROR_SUCCESS;
    }
    DWORD lastCode = 0;
};

// Serves fixed answers that the tests below compare against: one device path, a small registry,
// four device nodes, two volumes and one firmware region. A change to any of these values changes
// expected counts, sizes and indexes in the tests.
class TinyMachine : public Machine {
public:
    TinyMachine()
    {
        // The two keys under QS are what the registry test enumerates; Cell0 comes into being
        // through its value, Other is added with none.
        registry.SetValue(HKEY_LOCAL_MACHINE, "HARDWARE\\ACPI\\DSDT\\QS\\Cell0", "Name", RegistryValue::Text("c"));
        registry.AddKey(HKEY_LOCAL_MACHINE, "HARDWARE\\ACPI\\DSDT\\QS\\Other");
        registry.SetValue(HKEY_LOCAL_MACHINE, "SYSTEM\\Class\\0001", "DriverVersion", RegistryValue::Text("1.2.3"));
    }
    DWORD OpenDevice(const std::string& path, DWORD, std::shared_ptr<Device>& device) override
    {
        if (path != "\\\\.\\Echo") {
            return ERROR_FILE_NOT_FOUND;
        }
        // Every open hands out the same device, which the machine keeps alive after a handle is
        // closed.
        device = echo;
        return ERROR_SUCCESS;
    }
    std::vector<DeviceNode> GetDeviceNodes() override
    {
        // The nodes form a tree through their parent numbers: 2 and 3 sit under root 1, and disk 4
        // sits under 2.
        DeviceNode root;
        root.devInst = 1;
        root.instanceId = "HTREE\\ROOT\\0";
        DeviceNode a;
        a.devInst = 2;
        a.parent = 1;
        a.instanceId = "PCI\\VEN_1F3A&DEV_0001\\1";
        a.setupClass = GUID_DEVCLASS_SCSIADAPTER;
        // The last letter takes two bytes in UTF-8 but one UTF-16 unit, so the byte and unit
        // counts of this text differ: five against four.
        a.properties[SPDRP_SERVICE] = RegistryValue::Text("Drv\xC3\xA9");
        a.properties[SPDRP_HARDWAREID] = RegistryValue::MultiText({"PCI\\VEN_1F3A&DEV_0001", "PCI\\VEN_1F3A"});
        a.properties[SPDRP_UI_NUMBER] = RegistryValue::Dword(3);
        a.interfaces.push_back({GUID_DEVINTERFACE_STORAGEPORT, "\\\\?\\pci#a#{port}"});
        // The copy keeps the parent, class, properties and interface of the first adapter. Only
        // its absence can therefore keep it out of a list of present devices.
        DeviceNode b = a;
        b.devInst = 3;
        b.instanceId = "PCI\\VEN_1F3A&DEV_0002\\1";
        b.present = false;
        DeviceNode disk;
        disk.devInst = 4;
        disk.parent = 2;
        disk.instanceId = "SCSI\\DISK\\1";
        disk.interfaces.push_back({GUID_DEVINTERFACE_DISK, "\\\\?\\scsi#disk#1"});
        return {root, a, b, disk};
    }
    std::optional<RegistryKey> GetRegistryKey(HKEY root, const std::string& path) override
    {
        return registry.Find(root, path);
    }
    std::vector<Volume> GetVolumes() override
    {
        // The second volume has no mount points, yet it must still turn up in the volume search.
        return {{"\\\\?\\Volume{1}\\", {"C:\\", "D:\\mnt\\"}}, {"\\\\?\\Volume{2}\\", {}}};
    }
    std::vector<std::uint8_t> GetFirmwareTable(DWORD provider, DWORD tableId) override
    {
        // Any other provider or table gives an empty vector, which the caller of the firmware
        // function sees as a size of zero.
        if (provider != FIRMWARE_TABLE_PROVIDER_FIRM || tableId != 0xE0000) {
            return {};
        }
        std::vector<std::uint8_t> region(0x20000, 0);
        // The marker sits halfway into the region, so a copy that stopped after the first 64 KiB
        // would miss it.
        region[0x10000] = '$';
        return region;
    }

    std::shared_ptr<EchoDevice> echo = std::make_shared<EchoDevice>();
    RegistryTree registry;
};

class PlatformSeamTest : public ::testing::Test {
protected:
    // Fails a test that leaves a handle, device set, registry key or volume search open, even if
    // its own checks passed.
    void TearDown() override
    {
        EXPECT_EQ(OpenDeviceHandleCount(), 0u);
        EXPECT_EQ(OpenDeviceInfoSetCount(), 0u);
        EXPECT_EQ(OpenRegistryKeyCount(), 0u);
        EXPECT_EQ(OpenVolumeSearchCount(), 0u);
    }
    TinyMachine machine;
    // Declared after the machine so that it is destroyed first: the machine outlives the scope
    // that refers to it.
    ScopedMachine scope{machine};
};

TEST_F(PlatformSeamTest, OpensKnownPathsAndReportsUnknownOnes)
{
    HANDLE bad = CreateFileA("\\\\.\\Nothing", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(bad, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // TinyMachine would answer ERROR_FILE_NOT_FOUND for an empty path as well, so this different
    // error comes from the call itself.
    EXPECT_EQ(CreateFileA("", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

    HANDLE h = CreateFileA("\\\\.\\Echo", GENERIC_READ | GENERIC_WRITE, 3, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // One buffer for input and output, as the controller pass-through sends it.
    std::uint8_t buffer[4] = {1, 2, 3, 4};
    DWORD returned = 0;
    EXPECT_EQ(DeviceIoControl(h, IOCTL_SCSI_MINIPORT, buffer, 4, buffer, 4, &returned, nullptr), TRUE);
    EXPECT_EQ(returned, 4u);
    // Reversing in place would read bytes already overwritten and leave 4 3 3 4. The 1 in the last
    // position shows that the device got its input apart from the output.
    EXPECT_EQ(buffer[0], 4);
    EXPECT_EQ(buffer[3], 1);
    // The code the device returns reaches the caller as FALSE plus the last error.
    EXPECT_EQ(DeviceIoControl(h, IOCTL_SCSI_RESCAN_BUS, nullptr, 0, nullptr, 0, &returned, nullptr), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_BUSY);
    EXPECT_EQ(CloseHandle(h), TRUE);
    EXPECT_EQ(CloseHandle(h), FALSE);
    // The echo device still exists in the machine, so this failure comes from the closed handle
    // and not from the device.
    EXPECT_EQ(DeviceIoControl(h, IOCTL_SCSI_MINIPORT, buffer, 4, buffer, 4, &returned, nullptr), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(PlatformSeamTest, EnumeratesStoragePortInterfacesOfPresentDevices)
{
    HDEVINFO set = SetupDiGetClassDevsA(&GUID_DEVINTERFACE_STORAGEPORT, nullptr, nullptr,
                                        DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    ASSERT_NE(set, INVALID_HANDLE_VALUE);
    SP_DEVINFO_DATA info{};
    info.cbSize = sizeof(info);
    ASSERT_EQ(SetupDiEnumDeviceInfo(set, 0, &info), TRUE);
    EXPECT_EQ(info.DevInst, 2u);
    EXPECT_EQ(SetupDiEnumDeviceInfo(set, 1, &info), FALSE);  // the absent one is left out
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_ITEMS);

    // Fetched again so that info describes node 2, whatever the failed call above left in it.
    info.cbSize = sizeof(info);
    ASSERT_EQ(SetupDiEnumDeviceInfo(set, 0, &info), TRUE);
    char id[200];
    ASSERT_EQ(CM_Get_Device_IDA(info.DevInst, id, sizeof(id), 0), CR_SUCCESS);
    EXPECT_STREQ(id, "PCI\\VEN_1F3A&DEV_0001\\1");
    // The identifier has 23 characters and a NUL, far more than five bytes.
    EXPECT_EQ(CM_Get_Device_IDA(info.DevInst, id, 5, 0), CR_BUFFER_SMALL);

    // Size query, then the wide form of a string property.
    DWORD type = 0;
    DWORD needed = 0;
    EXPECT_EQ(SetupDiGetDeviceRegistryPropertyW(set, &info, SPDRP_SERVICE, &type, nullptr, 0, &needed), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(needed, 10u);  // four UTF-16 units and the NUL
    std::vector<BYTE> wide(needed);
    ASSERT_EQ(SetupDiGetDeviceRegistryPropertyW(set, &info, SPDRP_SERVICE, &type, wide.data(), needed, &needed), TRUE);
    EXPECT_EQ(type, REG_SZ);
    char utf8[16];
    // A length of -1 converts up to and including the NUL: three plain letters, two bytes for the
    // accented one and the NUL make 6.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<LPCWSTR>(wide.data()), -1, utf8, sizeof(utf8),
                                  nullptr, nullptr),
              6);
    EXPECT_STREQ(utf8, "Drv\xC3\xA9");

    BYTE narrow[64];
    ASSERT_EQ(SetupDiGetDeviceRegistryPropertyA(set, &info, SPDRP_HARDWAREID, &type, narrow, sizeof(narrow), &needed),
              TRUE);
    EXPECT_EQ(type, REG_MULTI_SZ);
    EXPECT_STREQ(reinterpret_cast<char*>(narrow), "PCI\\VEN_1F3A&DEV_0001");
    // A multi-string ends each entry with a NUL and the list with one more. The comparison above
    // stops at the first NUL, so only this size shows that the second entry is there.
    EXPECT_EQ(needed, 22u + 13u + 1u);
    DWORD ui = 0;
    ASSERT_EQ(SetupDiGetDeviceRegistryPropertyA(set, &info, SPDRP_UI_NUMBER, &type, reinterpret_cast<BYTE*>(&ui), 4,
                                                nullptr),
              TRUE);
    EXPECT_EQ(ui, 3u);
    // The adapter has no location property; that is reported as invalid data, not as something not
    // found.
    EXPECT_EQ(SetupDiGetDeviceRegistryPropertyA(set, &info, SPDRP_LOCATION_INFORMATION, &type, narrow, 64, nullptr),
              FALSE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);

    SP_DEVICE_INTERFACE_DATA iface{};
    iface.cbSize = sizeof(iface);
    ASSERT_EQ(SetupDiEnumDeviceInterfaces(set, &info, &GUID_DEVINTERFACE_STORAGEPORT, 0, &iface), TRUE);
    // The call with no buffer fails by design and leaves the required size in needed.
    EXPECT_EQ(SetupDiGetDeviceInterfaceDetailA(set, &iface, nullptr, 0, &needed, nullptr), FALSE);
    std::vector<char> storage(needed);
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(storage.data());
    // cbSize gives the size of the fixed structure, 8 on 64-bit Windows, and not the length of the
    // buffer, which is passed separately.
    detail->cbSize = 8;
    ASSERT_EQ(SetupDiGetDeviceInterfaceDetailA(set, &iface, detail, needed, nullptr, nullptr), TRUE);
    EXPECT_STREQ(detail->DevicePath, "\\\\?\\pci#a#{port}");
    EXPECT_EQ(SetupDiEnumDeviceInterfaces(set, &info, &GUID_DEVINTERFACE_STORAGEPORT, 1, &iface), FALSE);
    EXPECT_EQ(SetupDiDestroyDeviceInfoList(set), TRUE);
}

TEST_F(PlatformSeamTest, SelectsByInstanceIdentifierOrEnumerator)
{
    // The interface path of one device, found by its instance identifier (any case).
    HDEVINFO one = SetupDiGetClassDevsA(&GUID_DEVINTERFACE_DISK, "scsi\\disk\\1", nullptr,
                                        DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    SP_DEVINFO_DATA info{};
    info.cbSize = sizeof(info);
    EXPECT_EQ(SetupDiEnumDeviceInfo(one, 0, &info), TRUE);
    EXPECT_EQ(info.DevInst, 4u);
    SetupDiDestroyDeviceInfoList(one);

    // Two identifiers start with PCI, but one of those nodes is absent, which leaves a count of 1.
    HDEVINFO pci = SetupDiGetClassDevsA(nullptr, "PCI", nullptr, DIGCF_PRESENT | DIGCF_ALLCLASSES);
    int count = 0;
    for (DWORD i = 0; SetupDiEnumDeviceInfo(pci, i, &info); ++i) {
        ++count;
    }
    EXPECT_EQ(count, 1);
    SetupDiDestroyDeviceInfoList(pci);
}

TEST_F(PlatformSeamTest, WalksTheDeviceTree)
{
    DEVINST node = 0;
    ASSERT_EQ(CM_Locate_DevNodeA(&node, "PCI\\VEN_1F3A&DEV_0001\\1", CM_LOCATE_DEVNODE_NORMAL), CR_SUCCESS);
    DEVINST child = 0;
    ASSERT_EQ(CM_Get_Child(&child, node, 0), CR_SUCCESS);
    EXPECT_EQ(child, 4u);
    DEVINST sibling = 0;
    // The disk is the only node under its parent, so the walk along its level ends at once.
    EXPECT_EQ(CM_Get_Sibling(&sibling, child, 0), CR_NO_SUCH_DEVNODE);
    // The tree walk does reach the absent node 3, unlike the device set built with DIGCF_PRESENT.
    EXPECT_EQ(CM_Get_Sibling(&sibling, node, 0), CR_SUCCESS);
    EXPECT_EQ(sibling, 3u);
    DEVINST parent = 0;
    EXPECT_EQ(CM_Get_Parent(&parent, child, 0), CR_SUCCESS);
    EXPECT_EQ(parent, node);
    EXPECT_EQ(CM_Locate_DevNodeA(&node, "PCI\\NONE", 0), CR_NO_SUCH_DEVNODE);
}

TEST_F(PlatformSeamTest, ReadsRegistryKeysAndValues)
{
    HKEY key = nullptr;
    // The key was stored in upper case; opening it in lower case shows that key names match in any
    // case.
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "hardware\\acpi\\dsdt\\qs", 0, KEY_ENUMERATE_SUB_KEYS, &key), 0);
    std::vector<std::string> names;
    for (DWORD i = 0;; ++i) {
        char name[260];
        // The length carries the buffer size in and the name length without the NUL out, so it
        // must be set anew on each pass.
        DWORD length = sizeof(name);
        LSTATUS status = RegEnumKeyExA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr);
        // Registry calls return their status directly, so the end of the list is read from the
        // result and not from GetLastError.
        if (status == static_cast<LSTATUS>(ERROR_NO_MORE_ITEMS)) {
            break;
        }
        ASSERT_EQ(status, 0);
        EXPECT_EQ(length, std::strlen(name));
        names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Cell0", "Other"}));
    EXPECT_EQ(RegCloseKey(key), 0);

    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SYSTEM\\Class\\0001", 0, KEY_READ, &key), 0);
    char text[4];
    DWORD size = sizeof(text);
    DWORD type = 0;
    EXPECT_EQ(RegQueryValueExA(key, "driverversion", nullptr, &type, reinterpret_cast<BYTE*>(text), &size),
              static_cast<LSTATUS>(ERROR_MORE_DATA));
    // "1.2.3" and its NUL need six bytes; the failed call reports that size although the buffer
    // holds only four.
    EXPECT_EQ(size, 6u);
    char full[32];
    // The call above overwrote size with 6, so it is set to the new buffer's capacity.
    size = sizeof(full);
    EXPECT_EQ(RegQueryValueExA(key, "DriverVersion", nullptr, &type, reinterpret_cast<BYTE*>(full), &size), 0);
    EXPECT_STREQ(full, "1.2.3");
    EXPECT_EQ(RegQueryValueExA(key, "Missing", nullptr, &type, nullptr, nullptr),
              static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND));
    RegCloseKey(key);
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SYSTEM\\Nope", 0, KEY_READ, &key),
              static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND));
}

TEST_F(PlatformSeamTest, ListsVolumesAndMountPoints)
{
    char name[64];
    HANDLE search = FindFirstVolumeA(name, sizeof(name));
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(name, "\\\\?\\Volume{1}\\");
    char paths[8];
    DWORD needed = 0;
    // The list needs 13 bytes: 4 for the first path with its NUL, 8 for the second and 1 for the
    // closing NUL. Eight are too few, and needed receives the full size.
    EXPECT_EQ(GetVolumePathNamesForVolumeNameA(name, paths, sizeof(paths), &needed), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_MORE_DATA);
    std::vector<char> all(needed);
    ASSERT_EQ(GetVolumePathNamesForVolumeNameA(name, all.data(), needed, &needed), TRUE);
    // The explicit length keeps the embedded NULs, at which a plain C string would end.
    EXPECT_EQ(std::string(all.data(), needed), std::string("C:\\\0D:\\mnt\\\0\0", 13));
    EXPECT_EQ(FindNextVolumeA(search, name, sizeof(name)), TRUE);
    EXPECT_EQ(FindNextVolumeA(search, name, sizeof(name)), FALSE);
    // The volume search ends with ERROR_NO_MORE_FILES, where the device and registry lists end
    // with ERROR_NO_MORE_ITEMS.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_EQ(FindVolumeClose(search), TRUE);
}

TEST_F(PlatformSeamTest, ReadsTheLegacyFirmwareRegionThroughTheLookedUpFunction)
{
    HMODULE kernel = GetModuleHandleA("KERNEL32.DLL");
    ASSERT_NE(kernel, nullptr);
    EXPECT_EQ(GetProcAddress(kernel, "Nothing"), nullptr);
    // GetProcAddress returns an untyped function pointer, which must be cast to the real signature
    // before the call.
    auto function = reinterpret_cast<GetSystemFirmwareTableFunction>(GetProcAddress(kernel, "GetSystemFirmwareTable"));
    ASSERT_NE(function, nullptr);
    // Without a buffer the function returns the size needed, here the whole region.
    EXPECT_EQ(function(FIRMWARE_TABLE_PROVIDER_FIRM, 0xE0000, nullptr, 0), 0x20000u);
    std::vector<std::uint8_t> region(0x20000);
    EXPECT_EQ(function(FIRMWARE_TABLE_PROVIDER_FIRM, 0xE0000, region.data(), 0x20000), 0x20000u);
    EXPECT_EQ(region[0x10000], '$');
    // The buffer is large enough, so the zero means that the machine has no table under this
    // number.
    EXPECT_EQ(function(FIRMWARE_TABLE_PROVIDER_FIRM, 0xF0000, region.data(), 0x20000), 0u);
}

TEST(PlatformClockTest, SleepAndTimeFollowTheProcessClock)
{
    Common::FakeClock clock;
    // Replaces the process clock for this test, so the sleeps below advance the fake time and the
    // results are exact.
    Common::ScopedClock scoped(clock);
    TinyMachine machine;
    ScopedMachine scope(machine);
    const ULONGLONG before = GetTickCount64();
    Sleep(1000);
    Sleep(1000);
    EXPECT_EQ(GetTickCount64() - before, 2000u);
    EXPECT_EQ(clock.SleepCalls(), 2u);
    SYSTEMTIME now{};
    GetSystemTime(&now);
    EXPECT_EQ(now.wYear, 2024);
    EXPECT_EQ(now.wMonth, 1);
    EXPECT_EQ(now.wDay, 1);
    // The two sleeps of 1000 ms show up as two seconds in the system time as well, so ticks and
    // calendar time follow the same clock.
    EXPECT_EQ(now.wSecond, 2);
}

TEST(PlatformMachineTest, ScopesNestAndTheDefaultComesFromTheFactory)
{
    // With no factory set, the echo path that TinyMachine knows cannot be opened.
    SetDefaultMachineFactory(nullptr);
    EXPECT_EQ(CreateFileA("\\\\.\\Echo", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    int made = 0;
    SetDefaultMachineFactory([&made] {
        ++made;
        return std::make_unique<TinyMachine>();
    });
    Machine& first = GetMachine();
    // The default machine is made once and then kept: a second call gives the same object and the
    // count stays at 1.
    EXPECT_EQ(&GetMachine(), &first);
    EXPECT_EQ(made, 1);
    {
        EmptyMachine empty;
        ScopedMachine outer(empty);
        EXPECT_EQ(&GetMachine(), &empty);
        {
            // This scope owns its machine, whereas the outer one refers to a local that must
            // outlive it.
            ScopedMachine inner(std::make_unique<TinyMachine>());
            EXPECT_EQ(&GetMachine(), &inner.Get());
        }
        // Leaving the inner scope brings back the machine that was active before it, not the
        // default one.
        EXPECT_EQ(&GetMachine(), &empty);
    }
    EXPECT_EQ(&GetMachine(), &first);
    // The factory holds a reference to the local made, so it has to be removed before the test
    // returns.
    SetDefaultMachineFactory(nullptr);
}

TEST(PlatformTextTest, ConvertsBetweenUtf8AndUtf16)
{
    const char* text = "a\xE2\x82\xAC\xF0\x9F\x98\x80";  // a, euro sign, one astral character
    WCHAR wide[8];
    // An output size of 0 only asks for the length: one unit each for the letter and the euro
    // sign, two for the astral character and one for the NUL.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, -1, wide, 0), 5);
    ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, -1, wide, 8), 5);
    EXPECT_EQ(wide[1], 0x20AC);
    // The first half of a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose upper bits 0x3D
    // are added to 0xD800.
    EXPECT_EQ(wide[2], 0xD83D);
    char back[16];
    // The way back takes 1, 3 and 4 bytes for the characters and 1 for the NUL.
    ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide, -1, back, sizeof(back), nullptr, nullptr), 9);
    EXPECT_STREQ(back, text);
    // Three bytes cannot hold the text, and the call returns 0 instead of the length of a
    // shortened one.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide, -1, back, 3, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    // The buffer has room this time, so it is the code page that is refused.
    EXPECT_EQ(WideCharToMultiByte(1252, 0, wide, -1, back, 16, nullptr, nullptr), 0);
}

} // namespace
