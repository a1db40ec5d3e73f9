// Service and registry queries: registered, disabled and marked for
// deletion, on simulated kernel services, unit-file services and keys of
// the registry store.
#include "plugins/compinst/Source/ServiceEntry.h"
#include "plugins/compinst/Source/RegistryKey.h"

#include "plugins/compinst/Source/ScmConnection.h"
#include "plugins/compinst/Source/tests/WideTestText.h"

#include "platform/OpenHandles.h"
#include "platform/RegistryStore.h"
#include "platform/ServiceDatabaseLock.h"
#include "platform/Services.h"
#include "platform/sim/tests/SimulatedMachineFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using CompInstTest::Narrow;
using CompInstTest::Wide;

namespace {

// Three storage adapters whose drivers' services are registered, disabled,
// marked for deletion or have a legacy device about to be removed.
constexpr const char* kMachine = R"({
  "name": "services",
  "adapters": [
    {"id": "a", "kind": "otherHba", "pci": {"vendorId": "1F3D", "deviceId": "A102", "subsystemVendorId": "1F3A",
     "subsystemId": "0010", "bus": 1}, "driver": {"service": "PLAIN", "name": "plain.sys", "version": "1.0.0.1"},
     "hba": {"drives": []}},
    {"id": "b", "kind": "otherHba", "pci": {"vendorId": "1F3D", "deviceId": "A102", "subsystemVendorId": "1F3A",
     "subsystemId": "0010", "bus": 2}, "driver": {"service": "OFF", "name": "off.sys", "start": 4}, "hba": {"drives": []}},
    {"id": "c", "kind": "otherHba", "pci": {"vendorId": "1F3D", "deviceId": "A102", "subsystemVendorId": "1F3A",
     "subsystemId": "0010", "bus": 3}, "driver": {"service": "GOING", "name": "going.sys", "deleteFlag": 1},
     "hba": {"drives": []}},
    {"id": "d", "kind": "otherHba", "pci": {"vendorId": "1F3D", "deviceId": "A102", "subsystemVendorId": "1F3A",
     "subsystemId": "0010", "bus": 4}, "driver": {"service": "PENDING", "name": "pending.sys", "statusFlags": "40008"},
     "hba": {"drives": []}}
  ]
})";

// A private unit directory and registry store around the simulated machine.
class ServiceEntryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::filesystem::temp_directory_path() / ("services-" + std::string(info->name()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "config");
        units_.Set((folder_ / "units").string());
        config_.Set((folder_ / "config").string());
    }

    void TearDown() override
    {
        units_.Restore();
        config_.Restore();
        std::filesystem::remove_all(folder_);
    }

    // Keys of the registry store, beside what the machine itself holds.
    void WriteStore(const std::string& json) { std::ofstream(win::RegistryStorePath()) << json; }

    static void CreateUnitService(const char* name)
    {
        win::SC_HANDLE manager = win::OpenSCManagerA(nullptr, nullptr, win::SC_MANAGER_ALL_ACCESS);
        ASSERT_NE(manager, nullptr);
        win::SC_HANDLE service = win::CreateServiceA(
            manager, name, name, win::SERVICE_ALL_ACCESS, win::SERVICE_WIN32_OWN_PROCESS, win::SERVICE_DEMAND_START,
            win::SERVICE_ERROR_NORMAL, "/usr/bin/true", nullptr, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(service, nullptr);
        win::CloseServiceHandle(service);
        win::CloseServiceHandle(manager);
    }

    std::filesystem::path folder_;
    CompInstTest::ScopedVariable units_{"VW_UNIT_DIR"};
    CompInstTest::ScopedVariable config_{"VW_CONFIG_DIR"};
};

TEST_F(ServiceEntryTest, KernelServicesOfTheMachine)
{
    SimTest::MachineScope sim(kMachine);
    const std::size_t keysBefore = win::OpenRegistryKeyCount();
    struct Case {
        const char16_t* name;
        bool registered, disabled, marked;
    };
    const Case cases[] = {
        {u"PLAIN", true, false, false},   {u"plain", true, false, false}, // names ignore letter case
        {u"OFF", true, true, false},      {u"GOING", true, false, true},  {u"PENDING", true, false, true},
        {u"ABSENT", false, false, false}, {u"", false, false, false},
    };
    for (const Case& c : cases) {
        CServiceEntry entry(c.name);
        EXPECT_EQ(entry.IsRegistered(), c.registered) << Narrow(c.name);
        EXPECT_EQ(entry.IsDisabled(), c.disabled) << Narrow(c.name);
        EXPECT_EQ(entry.IsMarkedForDeletion(), c.marked) << Narrow(c.name);
    }
    CServiceEntry plain(u"PLAIN");
    EXPECT_TRUE(plain.IsRunning());
    EXPECT_TRUE(plain.HasLegacyDevice());
    EXPECT_TRUE(plain.HasRemoteLegacyDeviceKey());
    EXPECT_FALSE(plain.HasRootDevice());
    EXPECT_TRUE(plain.HasEnumeratedDevices());
    EXPECT_FALSE(CServiceEntry(u"ABSENT").HasEnumeratedDevices());
    EXPECT_EQ(win::OpenRegistryKeyCount(), keysBefore);
}

TEST_F(ServiceEntryTest, ManagerEntryWithoutServicesKeyIsNotRegistered)
{
    SimTest::MachineScope sim(kMachine);
    CreateUnitService("LOOSE");
    WriteStore(R"({"HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\LOOSEX": {"DeleteFlag": 1}})");
    CServiceEntry entry(u"LOOSE");
    ASSERT_TRUE(entry.Open());
    EXPECT_FALSE(entry.IsRegistered());
    EXPECT_FALSE(entry.IsDisabled());
    EXPECT_FALSE(entry.IsMarkedForDeletion());
}

TEST_F(ServiceEntryTest, UnregisteredServiceWithPendingLegacyDeviceIsMarked)
{
    SimTest::MachineScope sim(kMachine);
    WriteStore(
        R"({"HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Enum\\Root\\LEGACY_GHOST\\0000": {"StatusFlags": 262152},
                  "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Enum\\Root\\LEGACY_OTHER\\0000": {"StatusFlags": 262153}})");
    EXPECT_FALSE(CServiceEntry(u"GHOST").IsRegistered());
    EXPECT_TRUE(CServiceEntry(u"GHOST").IsMarkedForDeletion());
    EXPECT_FALSE(CServiceEntry(u"OTHER").IsMarkedForDeletion()); // exactly 0x40008 only
}

TEST_F(ServiceEntryTest, StartStoredAsTextIsNotDisabled)
{
    SimTest::MachineScope sim(kMachine);
    CreateUnitService("TEXTUAL");
    WriteStore(R"({"HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\TEXTUAL": {"Start": "4", "Label": "x"}})");
    CServiceEntry entry(u"TEXTUAL");
    EXPECT_TRUE(entry.IsRegistered());
    EXPECT_FALSE(entry.IsDisabled());

    CRegistryKey key(u"System\\CurrentControlSet\\Services\\TEXTUAL");
    CStr text;
    ASSERT_TRUE(key.ReadString(u"Start", text));
    EXPECT_EQ(Narrow(text), "4");
    win::DWORD number = 0;
    EXPECT_FALSE(key.ReadDword(u"Start", number));
    win::DWORD size = 0;
    ASSERT_TRUE(key.QueryValueSize(u"Label", size));
    EXPECT_EQ(size, 4u); // "x" and its NUL in UTF-16
    EXPECT_FALSE(CRegistryKey(u"").Exists());
    EXPECT_FALSE(CRegistryKey(u"remote", u"System").Exists()); // only the local machine is reachable
}

TEST_F(ServiceEntryTest, KeysAreWrittenAndDeletedWithTheirSubkeys)
{
    SimTest::MachineScope sim(kMachine);
    CRegistryKey leaf(u"Software\\Tree\\A\\B");
    EXPECT_TRUE(leaf.WriteDword(u"Count", 7));
    const std::u16string text = u"value";
    EXPECT_TRUE(CRegistryKey(u"Software\\Tree\\C")
                    .WriteValue(u"Name", reinterpret_cast<const win::BYTE*>(text.c_str()),
                                static_cast<win::DWORD>((text.size() + 1) * 2), win::REG_SZ));
    win::DWORD count = 0;
    EXPECT_TRUE(leaf.ReadDword(u"Count", count));
    EXPECT_EQ(count, 7u);
    CStr name;
    EXPECT_TRUE(CRegistryKey(u"Software\\Tree\\C").ReadString(u"Name", name));
    EXPECT_EQ(Narrow(name), "value");
    EXPECT_TRUE(leaf.DeleteValue(u"Count"));
    EXPECT_FALSE(leaf.ReadDword(u"Count", count));
    EXPECT_FALSE(leaf.DeleteValue(u"Count"));

    CRegistryKey tree(u"Software\\Tree");
    EXPECT_TRUE(tree.DeleteTree());
    for (const char16_t* path : {u"Software\\Tree", u"Software\\Tree\\A", u"Software\\Tree\\A\\B",
                                 u"Software\\Tree\\C"})
        EXPECT_FALSE(CRegistryKey(path).Exists()) << Narrow(path);
    // Nothing to delete is no failure.
    EXPECT_TRUE(tree.DeleteTree());
}

TEST_F(ServiceEntryTest, CreatedServicesAreControlledSetAndDeleted)
{
    SimTest::MachineScope sim(kMachine);
    CompInstTest::ScopedVariable locks("VW_LOCK_DIR");
    locks.Set((folder_ / "locks").string());
    CServiceEntry entry(u"FRESH");
    EXPECT_TRUE(entry.Create(u"Fresh service", u"/nonexistent/fresh", win::SERVICE_WIN32_OWN_PROCESS,
                             win::SERVICE_DEMAND_START, nullptr, u"RPCSS\0"));
    // A second creation of the name fails; the database lock was let go.
    EXPECT_FALSE(entry.Create(u"Fresh service", u"/nonexistent/fresh", win::SERVICE_WIN32_OWN_PROCESS,
                              win::SERVICE_DEMAND_START, nullptr, nullptr));
    win::SC_HANDLE manager = win::OpenSCManagerA(nullptr, nullptr, win::SC_MANAGER_ALL_ACCESS);
    win::SC_LOCK lock = win::LockServiceDatabase(manager);
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(win::LockServiceDatabase(manager), nullptr);
    EXPECT_EQ(win::GetLastError(), win::ERROR_SERVICE_DATABASE_LOCKED);
    EXPECT_TRUE(win::UnlockServiceDatabase(lock));
    EXPECT_EQ(WaitServiceDatabaseUnlocked(nullptr), 0);
    win::CloseServiceHandle(manager);

    // Its program is missing: it does not start, and a stopped service
    // takes no control.
    EXPECT_FALSE(entry.Start());
    EXPECT_FALSE(entry.IsRunning());
    EXPECT_FALSE(entry.Stop());
    EXPECT_FALSE(entry.Control(200));

    // Marked for deletion in its key, then given a start type again.
    const CompInst::WideString key = u"System\\CurrentControlSet\\Services\\FRESH";
    EXPECT_TRUE(CRegistryKey(key.c_str()).WriteDword(u"DeleteFlag", 1));
    EXPECT_TRUE(entry.IsMarkedForDeletion());
    EXPECT_TRUE(entry.SetStartType(win::SERVICE_DEMAND_START));
    EXPECT_FALSE(entry.IsMarkedForDeletion());
    win::DWORD start = 0;
    EXPECT_TRUE(CRegistryKey(key.c_str()).ReadDword(u"Start", start));
    EXPECT_EQ(start, win::SERVICE_DEMAND_START);
    EXPECT_TRUE(entry.Disable());
    EXPECT_TRUE(entry.IsDisabled());

    // Deleted with its event source; a service that is gone counts as deleted.
    const CompInst::WideString source = u"System\\CurrentControlSet\\Services\\EventLog\\System\\FRESH";
    EXPECT_TRUE(CRegistryKey((source + u"\\Sub").c_str()).WriteDword(u"x", 1));
    EXPECT_TRUE(entry.Delete(false));
    EXPECT_FALSE(entry.Open());
    EXPECT_FALSE(CRegistryKey(source.c_str()).Exists());
    EXPECT_TRUE(entry.Delete(true));
}

} // namespace
