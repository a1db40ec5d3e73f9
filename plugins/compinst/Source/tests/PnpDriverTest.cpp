// Staging a driver package and the answers of the driver update.
#include "plugins/compinst/Source/Win2000PnPDriver.h"

#include "plugins/compinst/Source/tests/ComponentScope.h"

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

TEST(PnpDriverTest, UpdateWithoutIdsOrWithoutTheUpdateLibrary)
{
    ComponentScope scope;
    CWin2000PnPDriver driver(u"qsoa3.inf", 1);
    EXPECT_EQ(driver.UpdateDriver(1, 1), CWin2000PnPDriver::kUpdated);
    EXPECT_EQ(driver.UpdateDriver(1, 0), CWin2000PnPDriver::kNothingToUpdate);
    EXPECT_EQ(driver.UpdateDriver(0, 1), CWin2000PnPDriver::kNothingToUpdate);
    driver.AddHardwareId(u"PCI\\VEN_1F3D&DEV_A102");
    EXPECT_EQ(driver.UpdateDriver(0, 0), CWin2000PnPDriver::kNoUpdateLibrary);
    EXPECT_EQ(driver.IsRebootRequired(), 0);
}

} // namespace
