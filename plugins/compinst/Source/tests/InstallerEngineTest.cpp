// The simulated installer engine: what it refuses, and where it writes its
// report.
#include "platform/Msi.h"
#include "platform/WinErrors.h"
#include "platform/sim/PackageInstaller.h"

#include "plugins/compinst/Source/tests/ComponentScope.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

// The process's engine for one test.
class EngineScope {
public:
    EngineScope() { win::SetInstallerEngine(std::make_unique<Sim::PackageInstaller>("")); }
    ~EngineScope() { win::SetInstallerEngine(nullptr); }
    EngineScope(const EngineScope&) = delete;
    EngineScope& operator=(const EngineScope&) = delete;
};

TEST(InstallerEngineTest, RefusesWhatIsNoPackageAndStatementsOfItsOwn)
{
    CompInstTest::ComponentScope scope;
    EXPECT_EQ(win::MsiInstallProductW(u"p.msi", u""), win::ERROR_INSTALL_SERVICE_FAILURE);
    EngineScope engine;
    scope.Write("foreign.msi", "{\"name\": 1}");
    scope.Write("p.msi", R"({"properties": {"A": "1"}})");
    EXPECT_EQ(win::MsiInstallProductW(u"missing.msi", u""), win::ERROR_INSTALL_PACKAGE_OPEN_FAILED);
    EXPECT_EQ(win::MsiInstallProductW(u"foreign.msi", u""), win::ERROR_INSTALL_PACKAGE_INVALID);
    win::MSIHANDLE database = 0;
    EXPECT_EQ(win::MsiOpenDatabaseW(u"foreign.msi", win::MSIDBOPEN_READONLY, &database),
              win::ERROR_INSTALL_PACKAGE_INVALID);
    ASSERT_EQ(win::MsiOpenDatabaseW(u"p.msi", win::MSIDBOPEN_READONLY, &database), 0u);
    win::MSIHANDLE view = 0;
    // Only the statements with markers are known: a value pasted in is not.
    EXPECT_EQ(win::MsiDatabaseOpenViewW(database, u"SELECT Property.Value FROM Property WHERE Property='A'", &view),
              win::ERROR_BAD_QUERY_SYNTAX);
    ASSERT_EQ(
        win::MsiDatabaseOpenViewW(database, u"UPDATE Property SET Property.Value=? WHERE Property.Property=?", &view),
        0u);
    const win::MSIHANDLE record = win::MsiCreateRecord(2);
    win::MsiRecordSetStringW(record, 1, u"2");
    win::MsiRecordSetStringW(record, 2, u"A");
    // A package opened for reading is not changed.
    EXPECT_EQ(win::MsiViewExecute(view, record), win::ERROR_FUNCTION_FAILED);
    for (const win::MSIHANDLE handle : {record, view, database}) {
        EXPECT_EQ(win::MsiCloseHandle(handle), 0u);
    }
    EXPECT_EQ(win::MsiCloseHandle(database), win::ERROR_INVALID_HANDLE);
}

// The report goes to "report.file" in the current folder: a FIFO there is
// not waited on, a link not followed, and either fails the installation;
// a regular file takes the report.
TEST(InstallerEngineTest, TheReportIsWrittenOnlyIntoARegularFile)
{
    CompInstTest::ComponentScope scope;
    EngineScope engine;
    scope.Write("r.msi", R"({"properties": {"A": "1"}, "report": "SUCCESS=TRUE\n"})");
    const std::filesystem::path outside = scope.Root() / "outside.txt";
    std::ofstream(outside) << "kept";
    ASSERT_EQ(::mkfifo("report.file", 0600), 0);
    EXPECT_EQ(win::MsiInstallProductW(u"r.msi", u""), win::ERROR_INSTALL_FAILURE);
    std::filesystem::remove("report.file");
    std::filesystem::create_symlink(outside, "report.file");
    EXPECT_EQ(win::MsiInstallProductW(u"r.msi", u""), win::ERROR_INSTALL_FAILURE);
    EXPECT_EQ(SimTest::ReadFile(outside.string()), "kept");
    EXPECT_TRUE(std::filesystem::is_symlink("report.file"));

    std::filesystem::remove("report.file");
    EXPECT_EQ(win::MsiInstallProductW(u"r.msi", u""), 0u);
    EXPECT_EQ(SimTest::ReadFile("report.file"), "SUCCESS=TRUE\n");
}

TEST(InstallerEngineTest, PropertyStringValues)
{
    const auto properties = Sim::ParsePropertyString(R"(REBOOT=ReallySuppress KEYFILE="C:/a ""b""/c" REMOVE="ALL")");
    ASSERT_EQ(properties.size(), 3u);
    EXPECT_EQ(properties[0], (std::pair<std::string, std::string>{"REBOOT", "ReallySuppress"}));
    EXPECT_EQ(properties[1], (std::pair<std::string, std::string>{"KEYFILE", "C:/a \"b\"/c"}));
    EXPECT_EQ(properties[2], (std::pair<std::string, std::string>{"REMOVE", "ALL"}));
}

} // namespace
