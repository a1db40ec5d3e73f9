// Staging a driver package and the answers of the driver update.
#include "plugins/compinst/Source/Win2000PnPDriver.h"

#include "plugins/compinst/Source/tests/ComponentScope.h"

#include "platform/DeviceInstallation.h"
#include "platform/DeviceNodeSnapshot.h"
#include "platform/WinErrors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using CompInstTest::ComponentScope;
using CompInstTest::Narrow;
using CompInstTest::Texts;
using CompInstTest::Wide;

namespace {

std::string ReadText(const std::filesystem::path& path)
{
    return SimTest::ReadFile(path.string());
}

TEST(PnpDriverTest, FilesAreListedWithTheirCompressedNamesOnce)
{
    CWin2000PnPDriver driver(u"qsoa3.inf", 1);
    for (const char16_t* name : {u"qsoa3.sys", u"qsoa3.sys", u"", u"readme.h", u"notes.tx", u"LICENSE", u"a.b.info"}) {
        driver.AddFile(name);
    }
    EXPECT_EQ(Texts(driver.Files()),
              (std::vector<std::string>{"qsoa3.sys", "qsoa3.sy_", "readme.h", "readme.h_", "notes.tx", "notes.tx_",
                                        "LICENSE", "LICENSE._", "a.b.info", "a.b.inf_"}));
    driver.AddHardwareId(u"PCI\\VEN_1F3D&DEV_A102");
    driver.AddHardwareId(u"PCI\\VEN_1F3D&DEV_A102");
    driver.AddHardwareId(u"pci\\ven_1f3d&dev_a102");
    EXPECT_EQ(Texts(driver.HardwareIds()),
              (std::vector<std::string>{"PCI\\VEN_1F3D&DEV_A102", "pci\\ven_1f3d&dev_a102"}));
}

constexpr const char* kStagedInf =
    "[Version]\r\nSignature=\"$WINDOWS NT$\"\r\nCatalogFile.ntamd64=qsoa3.cat\r\n"
    "[Install]\r\nCopyFiles=Driver.Files,@qsoa3.dll\r\nCopyFiles=Empty.Files,Missing.Files\r\n"
    "[Driver.Files]\r\nqsoa3.sys\r\nnew.sys,old.sys\r\n"
    "[Empty.Files]\r\n";

TEST(PnpDriverTest, StagingCopiesTheInfItsCatalogAndEveryFileItCopies)
{
    ComponentScope scope;
    scope.Write("qsoa3.inf", kStagedInf);
    const std::vector<std::string> files = {"qsoa3.cat", "qsoa3.dll", "qsoa3.sys", "old.sys"};
    for (const std::string& file : files) {
        scope.Write(file, file);
    }
    CWin2000PnPDriver driver(u"qsoa3.inf", 1);
    const std::filesystem::path store = scope.Root() / "store" / "pnpdrvs";
    // The compressed names are not in the package: their copies fail.
    EXPECT_FALSE(driver.StageFiles(Wide(store.string()).c_str()));
    EXPECT_EQ(Texts(driver.Files()),
              (std::vector<std::string>{"qsoa3.inf", "qsoa3.in_", "qsoa3.cat", "qsoa3.ca_", "qsoa3.dll", "qsoa3.dl_",
                                        "qsoa3.sys", "qsoa3.sy_", "old.sys", "old.sy_"}));
    for (const std::string& file : files) {
        EXPECT_EQ(ReadText(store / file), file);
    }

    // With every name present, staging again replaces what is there.
    for (const CStr& file : driver.Files()) {
        if (file.Text() != u"qsoa3.inf") {
            scope.Write(Narrow(file.c_str()), "again");
        }
    }
    std::filesystem::permissions(store / "qsoa3.sys", std::filesystem::perms::owner_read);
    EXPECT_TRUE(driver.StageFiles(Wide(store.string()).c_str()));
    EXPECT_EQ(ReadText(store / "qsoa3.sys"), "again");
}

// One host bus adapter whose installed driver is older than the package's.
constexpr const char* kAdapterMachine = R"({
  "name": "pnp",
  "adapters": [
    {"id": "c", "kind": "otherHba", "pci": {"vendorId": "1F3D", "deviceId": "A102", "subsystemVendorId": "1F3A",
     "subsystemId": "0010", "bus": 3}, "driver": {"service": "QSPNP", "name": "qspnp.sys", "version": "1.0.0.1"},
     "hba": {"drives": []}}
  ]
})";

constexpr const char* kPackageInf =
    "[Version]\r\nSignature=\"$WINDOWS NT$\"\r\nClass=SCSIAdapter\r\n"
    "ClassGUID={4D36E97B-E325-11CE-BFC1-08002BE10318}\r\nProvider=QSN Labs\r\nDriverVer=06/02/2025,2.3.0.4\r\n"
    "[Manufacturer]\r\nQSN=Models,NTamd64\r\n"
    "[Models.NTamd64]\r\n\"QSN Array Adapter\" = qsoa3_inst, PCI\\VEN_1F3D&DEV_A102\r\n"
    "\"QSN Array Adapter 2\" = qsoa3_inst, PCI\\VEN_1F3D&DEV_FFFF\r\n"
    "[qsoa3_inst]\r\nCopyFiles=Driver.Files\r\n[Driver.Files]\r\nqsoa3.sys\r\n";

const win::DeviceNode* AdapterNode(const win::DeviceNodeSnapshot& nodes)
{
    for (const win::DeviceNode& node : nodes.Nodes()) {
        if (node.instanceId.rfind("PCI\\VEN_1F3D&DEV_A102", 0) == 0) {
            return &node;
        }
    }
    return nullptr;
}

TEST(PnpDriverTest, APresentDeviceNamedByTheInfGetsItsDriverWhichTheMachineKeeps)
{
    ComponentScope scope(kAdapterMachine);
    const std::string state = SimTest::FreshStateDirectory();
    {
        SimTest::MachineScope machine(kAdapterMachine, state);
        scope.Write("qsoa3.inf", kPackageInf);
        scope.Write("qsoa3.sys", "driver");
        CWin2000PnPDriver driver(u"qsoa3.inf", 1);
        driver.AddHardwareId(u"pci\\ven_1f3d&dev_a102");
        EXPECT_EQ(driver.UpdateDriver(0, 0), CWin2000PnPDriver::kUpdated);
        EXPECT_EQ(driver.IsRebootRequired(), 0);
        // Staged in the driver store on the system drive.
        EXPECT_EQ(ReadText(scope.Root() / "drive" / "BRDSYSTEM" / "pnpdrvs" / "qsoa3.sys"), "driver");
    }
    // The next process sees the new driver, and its file's version.
    SimTest::MachineScope reopened(kAdapterMachine, state);
    const auto nodes = win::GetMachine().GetDeviceNodeSnapshot();
    const win::DeviceNode* adapter = AdapterNode(*nodes);
    ASSERT_NE(adapter, nullptr);
    ASSERT_TRUE(adapter->driver);
    EXPECT_EQ(adapter->driver->version, 0x0002000300000004u);
    EXPECT_EQ(adapter->driver->provider, "QSN Labs");
    EXPECT_EQ(adapter->driver->infName, "qsoa3.inf");
    const auto file = win::GetMachine().GetVersionResource("C:/Windows/system32/drivers/qspnp.sys");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->fileVersionMS, 0x00020003u);
}

TEST(PnpDriverTest, UpdateAnswers)
{
    ComponentScope scope(kAdapterMachine);
    scope.Write("qsoa3.inf", kPackageInf);
    CWin2000PnPDriver none(u"qsoa3.inf", 1);
    EXPECT_EQ(none.UpdateDriver(1, 1), CWin2000PnPDriver::kUpdated);
    EXPECT_EQ(none.UpdateDriver(1, 0), CWin2000PnPDriver::kNothingToUpdate);
    EXPECT_EQ(none.UpdateDriver(0, 1), CWin2000PnPDriver::kNothingToUpdate);

    // A package without the driver file its model copies fails the update
    // with the copy's error, and the device keeps its driver.
    const std::u16string inf = Wide((scope.Root() / "component" / "qsoa3.inf").string());
    EXPECT_FALSE(win::UpdateDriverForPlugAndPlayDevicesW(nullptr, u"PCI\\VEN_1F3D&DEV_A102", inf.c_str(), 1, nullptr));
    EXPECT_EQ(win::GetLastError(), win::ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(AdapterNode(*win::GetMachine().GetDeviceNodeSnapshot())->driver->version, 0x0001000000000001u);
    scope.Write("qsoa3.sys", "driver");

    // An id no present device has, or one the INF does not name, fails the
    // update; the present device named is updated all the same.
    struct Case {
        const char16_t* id;
        win::DWORD error;
    } const cases[] = {
        {u"PCI\\VEN_1F3D&DEV_FFFF", win::ERROR_NO_SUCH_DEVINST},
        {u"PCI\\VEN_1F3D&DEV_A102&SUBSYS_00101F3A", win::ERROR_NO_DRIVER_SELECTED},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(win::UpdateDriverForPlugAndPlayDevicesW(nullptr, c.id, inf.c_str(), 1, nullptr)) << Narrow(c.id);
        EXPECT_EQ(win::GetLastError(), c.error) << Narrow(c.id);
        CWin2000PnPDriver driver(u"qsoa3.inf", 1);
        driver.AddHardwareId(c.id);
        driver.AddHardwareId(u"PCI\\VEN_1F3D&DEV_A102");
        EXPECT_EQ(driver.UpdateDriver(0, 0), CWin2000PnPDriver::kUpdateFailed) << Narrow(c.id);
    }
    const win::DeviceNode* adapter = AdapterNode(*win::GetMachine().GetDeviceNodeSnapshot());
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(adapter->driver->version, 0x0002000300000004u);

    // Without force an older package leaves the newer driver; with it the
    // driver goes back.
    scope.Write("old.inf", std::string(kPackageInf).replace(std::string(kPackageInf).find("2.3.0.4"), 7, "1.9.0.0"));
    const std::u16string old = Wide((scope.Root() / "component" / "old.inf").string());
    EXPECT_FALSE(win::UpdateDriverForPlugAndPlayDevicesW(nullptr, u"PCI\\VEN_1F3D&DEV_A102", old.c_str(), 0, nullptr));
    EXPECT_EQ(win::GetLastError(), win::ERROR_NO_MORE_ITEMS);
    EXPECT_TRUE(win::UpdateDriverForPlugAndPlayDevicesW(nullptr, u"PCI\\VEN_1F3D&DEV_A102", old.c_str(),
                                                         win::INSTALLFLAG_FORCE, nullptr));
    adapter = AdapterNode(*win::GetMachine().GetDeviceNodeSnapshot());
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(adapter->driver->version, 0x0001000900000000u);
}

} // namespace
