// The host's identity as a description gives it: version record, processor
// architecture, product type, the R2 metric, the system directory, the
// registry's current version, free bytes of drive roots and the driver
// files' version resources; the firmware's variables.
#include "SimulatedMachineFixture.h"

#include "platform/DiskSpace.h"
#include "platform/FileVersion.h"
#include "platform/HostInformation.h"
#include "platform/OsIdentity.h"
#include "platform/Registry.h"
#include "platform/SystemServices.h"
#include "platform/Utf16.h"
#include "platform/WinErrors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Opens simulated machines from short descriptions and asks the Windows-style calls what host they
// see. A MachineScope makes its machine the one these calls answer for, so each block opens its
// scope first and a second block starts from another machine. Most tests compare the answers with
// the description's own values. The last one also passes a state directory to two scopes in turn,
// to show what a later process finds there.
TEST(HostIdentityTest, TheComputerNameIsTheDescriptionsWhenItGivesOne)
{
    char name[64] = {};
    {
        SimTest::MachineScope sim(R"({"name": "named", "hostName": "vault-host.example.net"})");
        win::DWORD size = sizeof name;
        // The DNS host name is the part before the first dot, so vault-host.example.net gives
        // vault-host here and the whole text in the fully qualified form below.
        ASSERT_TRUE(win::GetComputerNameExA(win::ComputerNameDnsHostname, name, &size));
        EXPECT_STREQ(name, "vault-host");
        // The size goes in as the room in the buffer and can come back as the length of the name,
        // so it is set anew before the next call.
        size = sizeof name;
        ASSERT_TRUE(win::GetComputerNameExA(win::ComputerNameDnsFullyQualified, name, &size));
        EXPECT_STREQ(name, "vault-host.example.net");
    }
    {
        // An empty name is a computer whose name cannot be read.
        SimTest::MachineScope sim(R"({"name": "nameless", "hostName": ""})");
        win::DWORD size = sizeof name;
        EXPECT_FALSE(win::GetComputerNameExA(win::ComputerNameDnsHostname, name, &size));
        EXPECT_EQ(win::GetLastError(), win::ERROR_NOT_FOUND);
    }
}

TEST(HostIdentityTest, DescriptionSetsEveryPartOfTheIdentity)
{
    SimTest::MachineScope sim(R"({"name": "older", "osVersion": "6.2",
        "os": {"build": 9200, "servicePack": "Service Pack 2", "architecture": "ia64", "productType": "workstation",
               "productInfo": 42, "serverR2": true, "currentVersion": "6.3", "systemDirectory": "D:/OS/system32"},
        "freeBytes": {"d:": 5000}})");
    win::OSVERSIONINFOEXW version{};
    // The call learns from this field which of the two record forms it has been given, so it must
    // be set before the call. The cast only passes the longer record through the type of the
    // shorter one.
    version.dwOSVersionInfoSize = sizeof version;
    ASSERT_TRUE(win::GetVersionExW(reinterpret_cast<win::OSVERSIONINFOW*>(&version)));
    EXPECT_EQ(version.dwMajorVersion, 6u);
    EXPECT_EQ(version.dwMinorVersion, 2u);
    EXPECT_EQ(version.dwBuildNumber, 9200u);
    EXPECT_EQ(std::u16string(version.szCSDVersion), u"Service Pack 2");
    // The description gives no separate number for the service pack; the 2 comes from the text
    // "Service Pack 2".
    EXPECT_EQ(version.wServicePackMajor, 2);
    EXPECT_EQ(version.wProductType, 1);

    win::OSVERSIONINFOW shortRecord{};
    shortRecord.dwOSVersionInfoSize = sizeof shortRecord;
    EXPECT_TRUE(win::GetVersionExW(&shortRecord));
    win::OSVERSIONINFOW badSize{};
    // 12 is the size of neither record form, and the call must refuse it rather than fill a record
    // of unknown length.
    badSize.dwOSVersionInfoSize = 12;
    EXPECT_FALSE(win::GetVersionExW(&badSize));

    win::SYSTEM_INFO info{};
    win::GetNativeSystemInfo(&info);
    EXPECT_EQ(info.wProcessorArchitecture, win::PROCESSOR_ARCHITECTURE_IA64);
    win::DWORD product = 0;
    ASSERT_TRUE(win::GetProductInfo(6, 2, 0, 0, &product));
    EXPECT_EQ(product, 42u);
    EXPECT_NE(win::GetSystemMetrics(win::SM_SERVERR2), 0);

    win::WCHAR directory[260] = {};
    // On success the result counts the characters without the terminator: D:/OS/system32 has 14.
    EXPECT_EQ(win::GetSystemDirectoryW(directory, 260), 14u);
    EXPECT_EQ(std::u16string(directory), u"D:/OS/system32");
    // Five characters cannot hold the path. The result now includes the terminator, 14 + 1 = 15,
    // and a caller sees the failure by the result being larger than its buffer.
    EXPECT_EQ(win::GetSystemDirectoryW(directory, 5), 15u); // the size needed

    win::HKEY key = nullptr;
    ASSERT_EQ(win::RegOpenKeyExA(win::HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", 0,
                                 win::KEY_READ, &key),
              0);
    char text[16] = {};
    win::DWORD size = sizeof text;
    EXPECT_EQ(win::RegQueryValueExA(key, "CurrentVersion", nullptr, nullptr, reinterpret_cast<win::BYTE*>(text), &size),
              0);
    EXPECT_STREQ(text, "6.3");
    win::RegCloseKey(key);

    win::ULARGE_INTEGER available{};
    // The description names the drive "d:" and the call asks for "D:/", so case and the trailing
    // separator do not matter. E: is not described, and its query fails instead of reporting zero
    // bytes.
    ASSERT_TRUE(win::GetDiskFreeSpaceExW(u"D:/", &available, nullptr, nullptr));
    EXPECT_EQ(available.QuadPart, 5000u);
    EXPECT_FALSE(win::GetDiskFreeSpaceExW(u"E:/", &available, nullptr, nullptr));
}

TEST(HostIdentityTest, DescriptionRefusesIdentityOutOfRange)
{
    // Each fragment breaks one rule: an architecture that is not known, a version that is not
    // numeric, a directory without a drive, a drive key that is not a letter and colon, and a
    // negative count.
    for (const char* bad :
         {R"("os": {"architecture": "arm"})", R"("os": {"currentVersion": "six"})",
          R"("os": {"systemDirectory": "/windows"})", R"("freeBytes": {"CD": 1})", R"("freeBytes": {"C:": -1})"}) {
        std::string error;
        // The fragment is put after a valid name, so the refusal can only come from the fragment
        // itself.
        EXPECT_FALSE(Sim::SimulatedMachine::Open(std::string(R"({"name": "m", )") + bad + "}", "", error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(HostIdentityTest, DriverFilesCarryTheirVersions)
{
    SimTest::MachineScope sim(SimTest::DefaultDescription());
    const std::u16string file = u"C:/Windows/system32/drivers/qscisss3.sys";
    // Starts at 1 so that the zero checked below proves that the call wrote it.
    win::DWORD handle = 1;
    const win::DWORD size = win::GetFileVersionInfoSizeW(file.c_str(), &handle);
    ASSERT_GT(size, 0u);
    EXPECT_EQ(handle, 0u);
    std::vector<std::uint8_t> block(size);
    ASSERT_TRUE(win::GetFileVersionInfoW(file.c_str(), 0, size, block.data()));
    void* fixed = nullptr;
    win::UINT length = 0;
    // The query returns a pointer into the block and no copy, so the block has to outlive the
    // pointers taken here and below.
    ASSERT_TRUE(win::VerQueryValueW(block.data(), u"\\", &fixed, &length));
    ASSERT_EQ(length, sizeof(win::VS_FIXEDFILEINFO));
    const auto* versions = static_cast<const win::VS_FIXEDFILEINFO*>(fixed);
    // Each 32-bit half holds two 16-bit numbers, the higher one first: 0x000A and 0x0004 are 10
    // and 4. With the lower half, the whole version is 10.4.0.12.
    EXPECT_EQ(versions->dwFileVersionMS, 0x000A0004u); // 10.4
    EXPECT_EQ(versions->dwFileVersionLS, 0x0000000Cu); // 0.12
    void* company = nullptr;
    // The string table is chosen by language and code page in hexadecimal: 0409 is US English and
    // 04B0 is 1200, Unicode. A string that the file does not carry makes the query fail, as for
    // Comments below.
    ASSERT_TRUE(win::VerQueryValueW(block.data(), u"\\StringFileInfo\\040904B0\\CompanyName", &company, &length));
    EXPECT_EQ(std::u16string(static_cast<const win::WCHAR*>(company)), u"QSN");
    EXPECT_FALSE(win::VerQueryValueW(block.data(), u"\\StringFileInfo\\040904B0\\Comments", &company, &length));
    // Paths are one file whatever their case and separators.
    EXPECT_GT(win::GetFileVersionInfoSizeW(u"c:\\WINDOWS\\System32\\drivers\\QSCISSS3.SYS", nullptr), 0u);
    EXPECT_EQ(win::GetFileVersionInfoSizeW(u"C:/Windows/system32/drivers/none.sys", nullptr), 0u);
    EXPECT_EQ(win::GetLastError(), win::ERROR_RESOURCE_TYPE_NOT_FOUND);
}

} // namespace

// Two failures have to stay apart: firmware without variables answers ERROR_INVALID_FUNCTION to
// reads and writes alike, while firmware that has them answers ERROR_ENVVAR_NOT_FOUND for a name
// it does not hold.
TEST(HostIdentityTest, FirmwareVariablesAreTheDescriptionsAndWritesOutliveTheProcess)
{
    const char* guid = "{00000000-0000-0000-0000-000000000000}";
    std::uint8_t buffer[8] = {};
    {
        // A machine whose description gives none has a legacy firmware.
        SimTest::MachineScope sim(R"({"name": "legacy"})");
        EXPECT_EQ(win::GetFirmwareEnvironmentVariableA("QJHRRAC", guid, buffer, sizeof buffer), 0u);
        EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_FUNCTION);
        EXPECT_FALSE(win::SetFirmwareEnvironmentVariableA("QJHRRAC", guid, buffer, 1));
        EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_FUNCTION);
    }
    // Both scopes below get this same directory; it is what carries the written value from one to
    // the other.
    const std::string dir = SimTest::FreshStateDirectory();
    // Values are hexadecimal with two digits a byte, in the order they are read: the 16 digits of
    // QJHORD give 8 bytes.
    const std::string description =
        R"({"name": "uefi", "firmwareVariables": {"QJHRRAC": "01", "QJHORD": "0E11409B03000001"}})";
    {
        SimTest::MachineScope sim(description, dir);
        EXPECT_EQ(win::GetFirmwareEnvironmentVariableA("QJHORD", guid, buffer, sizeof buffer), 8u);
        EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + 8),
                  (std::vector<std::uint8_t>{0x0E, 0x11, 0x40, 0x9B, 0x03, 0x00, 0x00, 0x01}));
        // Too small a buffer copies nothing.
        EXPECT_EQ(win::GetFirmwareEnvironmentVariableA("QJHORD", guid, buffer, 4), 0u);
        EXPECT_EQ(win::GetLastError(), win::ERROR_INSUFFICIENT_BUFFER);
        EXPECT_EQ(win::GetFirmwareEnvironmentVariableA("QJHIPL", guid, buffer, sizeof buffer), 0u);
        EXPECT_EQ(win::GetLastError(), win::ERROR_ENVVAR_NOT_FOUND);
        std::uint8_t size = 2;
        EXPECT_TRUE(win::SetFirmwareEnvironmentVariableA("QJHRRAC", guid, &size, 1));
    }
    // A new process on the same state reads what the last one wrote.
    SimTest::MachineScope again(description, dir);
    // The description still says 01, so reading 2 shows that the kept state wins over the
    // description's starting value.
    EXPECT_EQ(win::GetFirmwareEnvironmentVariableA("QJHRRAC", guid, buffer, sizeof buffer), 1u);
    EXPECT_EQ(buffer[0], 2);
    // A zero-length write deletes the variable.
    EXPECT_TRUE(win::SetFirmwareEnvironmentVariableA("QJHRRAC", guid, nullptr, 0));
    // The deletion wins as well: the description's 01 does not come back once the variable has
    // been removed.
    EXPECT_EQ(win::GetFirmwareEnvironmentVariableA("QJHRRAC", guid, buffer, sizeof buffer), 0u);
    EXPECT_EQ(win::GetLastError(), win::ERROR_ENVVAR_NOT_FOUND);
}
