// The plug-in as an installer host sees it: loaded from a component's
// folder on the default machine, asked for its properties and told to
// install the component's package on the simulated installer engine.
#include "plugins/compinst/Source/tests/ComponentFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

using CompInstTest::ComponentFolder;
using CompInstTest::Occurrences;
using ::testing::ElementsAre;

namespace {

constexpr const char* kDefinition = R"(<?xml version="1.0" encoding="UTF-8"?>
<brd_package>
  <filename>cp012345.exe</filename>
  <name>
    <name_xlate lang="en">Volume Warden Manager</name_xlate>
    <name_xlate lang="fr">Gestionnaire Volume Warden</name_xlate>
  </name>
  <description>
    <description_xlate lang="en"><![CDATA[Manages the storage controllers.]]></description_xlate>
  </description>
  <version value="2.10.0.5"/>
  <sw_keys>
    <sw_keys_and>
      <sw_key name="vwmgr.exe"><sw_key_expectedpath>%ProgramFiles%/VolumeWarden/</sw_key_expectedpath></sw_key>
    </sw_keys_and>
  </sw_keys>
  <installation><install>INSTALL_CAPS<reboot_required value="no"/></install></installation>
  <prerequisites><required_diskspace size_kb="2048"/></prerequisites>
</brd_package>
)";

std::string Definition(const std::string& installCaps = R"(<install_caps silent="yes"/>)")
{
    std::string text = kDefinition;
    return text.replace(text.find("INSTALL_CAPS"), 12, installCaps);
}

// A package whose installation answers `code`, writes `report` (none when
// empty) and creates the key file in `version`, the package's own by default.
std::string Package(unsigned code, const std::string& report, const std::string& legacyUninstaller = "",
                    const std::string& version = "2.10.0.5")
{
    nlohmann::json package = {
        {"properties", {{"ProductName", "Volume Warden Manager"}}},
        {"installResult", code},
        {"files", {{{"path", "%ProgramFiles%/VolumeWarden/vwmgr.exe"}, {"version", version}}}},
    };
    if (!report.empty()) {
        package["report"] = report;
    }
    if (!legacyUninstaller.empty()) {
        package["properties"]["LEGACYUNINST"] = legacyUninstaller;
    }
    return package.dump();
}

class PluginHostTest : public ::testing::Test {
protected:
    // The full component: package definition and package.
    void WriteComponent(const std::string& package)
    {
        folder.Write("cp012345.xml", Definition());
        folder.Write("cp012345.msi", package);
    }

    std::string KeyFile() const { return (folder.ProgramFiles() / "VolumeWarden" / "vwmgr.exe").string(); }

    ComponentFolder folder;
};

TEST_F(PluginHostTest, FolderWithoutPackageFilesIsHardwareWithoutComponent)
{
    EXPECT_THAT(folder.Run("version property:5 property:1 property:2 property:3 property:4 property:6 property:7 "
                           "property:8 install:1"),
                ElementsAre("GetInterfaceVersion 1 100", "GetProperty 5 1 5 ''", "GetProperty 1 0", "GetProperty 2 0",
                            "GetProperty 3 0", "GetProperty 4 0", "GetProperty 6 1 1", "GetProperty 7 1 1",
                            "GetProperty 8 1 1",
                            "Install 0 'A valid MSI was not specified or could not be found in the current component "
                            "\\r\\n'"));
}

TEST_F(PluginHostTest, PropertiesOfAFullComponent)
{
    WriteComponent(Package(0, "SUCCESS=TRUE\n"));
    // "Volume Warden Manager" has 21 characters: 21 leave no room for the NUL.
    EXPECT_THAT(folder.Run("property:0 property:10 property:1:21 property:1:22 property:1:256:FR property:1:256:ja "
                           "property:2 property:4 property:5:2051 property:5:2052"),
                ElementsAre("GetProperty 0 0", "GetProperty 10 0", "GetProperty 1 0",
                            "GetProperty 1 1 'Volume Warden Manager'", "GetProperty 1 1 'Gestionnaire Volume Warden'",
                            "GetProperty 1 1 'Volume Warden Manager'",
                            "GetProperty 2 1 'Manages the storage controllers.'", "GetProperty 4 1 '2.10.0.5'",
                            "GetProperty 5 0", "GetProperty 5 1 5 ''"));
}

TEST_F(PluginHostTest, SilentFlagFollowsInstallCaps)
{
    folder.Write("cp012345.xml", Definition(R"(<install_caps silent="no"/>)"));
    EXPECT_THAT(folder.Run("property:6 property:7"), ElementsAre("GetProperty 6 1 0", "GetProperty 7 1 0"));
}

TEST_F(PluginHostTest, NameWithoutAnyMatchingLanguageIsRefused)
{
    std::string definition = Definition();
    definition.replace(definition.find(R"(lang="en")"), 9, R"(lang="de")");
    folder.Write("cp012345.xml", definition);
    EXPECT_THAT(folder.Run("property:1:256:es property:1:256:fr"),
                ElementsAre("GetProperty 1 0", "GetProperty 1 1 'Gestionnaire Volume Warden'"));
}

TEST_F(PluginHostTest, SilentInstallationTellsThePackageEverythingAndIsThenSeenInstalled)
{
    WriteComponent(Package(0, "SUCCESS=TRUE\nREBOOT=FALSE\n"));
    EXPECT_THAT(
        folder.Run("property:5 install:1 property:5 property:3"),
        ElementsAre("GetProperty 5 1 5 ''", "Install 1 ''", "GetProperty 5 1 1 ''", "GetProperty 3 1 '2.10.0.5'"));

    EXPECT_FALSE(std::filesystem::exists(folder.Folder() / "report.file"));
    const nlohmann::json package = nlohmann::json::parse(ComponentFolder::ReadText(folder.Folder() / "cp012345.msi"));
    EXPECT_EQ(package["properties"]["CPNUM"], "cp012345");
    // A quote in a value is doubled, as the installer reads it.
    std::string keyFile = KeyFile();
    for (std::size_t at = keyFile.find('"'); at != std::string::npos; at = keyFile.find('"', at + 2)) {
        keyFile.insert(at, "\"");
    }
    const std::vector<std::string> journal = folder.Journal();
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.front(), "SetInternalUI 2");
    EXPECT_EQ(journal.back(), "InstallProduct cp012345.msi | REBOOT=ReallySuppress ACTION=INSTALL KEYFILE=\"" +
                                  keyFile + "\" CURRENTDIR=\"" + folder.Folder().string() +
                                  "\" ISFORCE=\"FALSE\" ALLUSERS=\"1\" ");
    // The property travels as a marker value, never inside the statement.
    EXPECT_NE(std::find(journal.begin(), journal.end(),
                        "OpenView Insert INTO Property (Property.Property, Property.Value) VALUES (?, ?)"),
              journal.end());
    EXPECT_NE(std::find(journal.begin(), journal.end(), "Execute 'CPNUM' 'cp012345'"), journal.end());
}

TEST_F(PluginHostTest, InstalledVersionsOutliveTheHostProcess)
{
    WriteComponent(Package(0, "SUCCESS=TRUE\n"));
    EXPECT_THAT(folder.Run("install:1"), ElementsAre("Install 1 ''"));
    // A new host process: the same version is installed (status 1), and a
    // reinstallation with a user interface forces.
    EXPECT_THAT(folder.Run("property:5 property:3 install:0"),
                ElementsAre("GetProperty 5 1 1 ''", "GetProperty 3 1 '2.10.0.5'", "Install 1 ''"));
    EXPECT_NE(folder.Journal().back().find("ISFORCE=\"TRUE\""), std::string::npos) << folder.Journal().back();
}

TEST_F(PluginHostTest, InstallationWithUserInterfaceAndTheSameVersionInstalledForces)
{
    WriteComponent(Package(0, "SUCCESS=TRUE\n"));
    EXPECT_THAT(folder.Run("install:0 install:0"), ElementsAre("Install 1 ''", "Install 1 ''"));
    const std::vector<std::string> journal = folder.Journal();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "SetInternalUI 3"), 2);
    EXPECT_NE(journal.back().find("ISFORCE=\"TRUE\""), std::string::npos) << journal.back();
}

// An installation that the engine refuses partway, at its second file or
// at the report, leaves the component as it was: the first file holds its
// old bytes again, nothing new is recorded, and the answer says why.
TEST_F(PluginHostTest, AnInstallationRefusedPartwayLeavesTheComponentAsItWas)
{
    const std::filesystem::path program = folder.ProgramFiles() / "VolumeWarden";
    std::filesystem::create_directories(program);
    nlohmann::json package = {
        {"properties", {{"ProductName", "Volume Warden Manager"}}},
        {"installResult", 0},
        {"report", "SUCCESS=TRUE\n"},
        {"files",
         {{{"path", "%ProgramFiles%/VolumeWarden/vwmgr.exe"}, {"version", "2.10.0.5"}},
          {{"path", "%ProgramFiles%/VolumeWarden/other.dll"}, {"version", "2.10.0.5"}}}},
    };
    WriteComponent(package.dump());
    const struct {
        const char* what;
        std::filesystem::path fifo;
        std::string reason;
    } cases[] = {
        {"second file", program / "other.dll", (program / "other.dll").string() + " is not a regular file"},
        {"report", folder.Folder() / "report.file", "report.file is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(KeyFile()) << "old";
        ASSERT_EQ(::mkfifo(c.fifo.c_str(), 0600), 0);
        const std::vector<std::string> before = folder.Run("property:5 property:3");
        const std::vector<std::string> answers = folder.Run("install:1 property:5 property:3");
        ASSERT_EQ(answers.size(), 3u);
        EXPECT_EQ(answers[0].rfind("Install 0 '", 0), 0u) << answers[0];
        EXPECT_NE(answers[0].find("is not a regular file; nothing was installed.'"), std::string::npos) << answers[0];
        EXPECT_EQ(std::vector<std::string>(answers.begin() + 1, answers.end()), before);
        EXPECT_EQ(ComponentFolder::ReadText(KeyFile()), "old");
        const std::vector<std::string> journal = folder.Journal();
        EXPECT_EQ(std::count(journal.begin(), journal.end(), c.reason + "; nothing was installed."), 1);
        std::filesystem::remove(c.fifo);
        EXPECT_FALSE(std::filesystem::exists(program / "other.dll"));
    }
}

// A write that fails for want of room, at a file of the package or at the
// record of installed versions, and what the installation had found.
struct FailedWrite {
    const char* name;
    rlim_t fileSizeLimit;
    const char* installedVersion; // installed before from an older package, empty: none
    bool recordFails;             // else the key file's own write fails
};

class FailedWriteTest : public PluginHostTest, public ::testing::WithParamInterface<FailedWrite> {
protected:
    // Every file and folder under the program folder with what each file
    // holds, the record of installed versions and a report left behind.
    std::map<std::string, std::string> Snapshot() const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.ProgramFiles())) {
            files[entry.path().string()] = entry.is_directory() ? "<folder>" : ComponentFolder::ReadText(entry.path());
        }
        for (const std::filesystem::path& path : {folder.StatePath(), folder.Folder() / "report.file"}) {
            files[path.string()] = std::filesystem::exists(path) ? ComponentFolder::ReadText(path) : "<none>";
        }
        return files;
    }
};

// The installation then fails with the file that could not be written, and
// leaves every file and folder as it was: a new host process finds the
// component as before.
TEST_P(FailedWriteTest, LeavesEveryFileAndFolderAsItWas)
{
    const FailedWrite& write = GetParam();
    if (*write.installedVersion != '\0') {
        WriteComponent(Package(0, "SUCCESS=TRUE\n", "", write.installedVersion));
        ASSERT_THAT(folder.Run("install:1"), ElementsAre("Install 1 ''"));
        // Bytes of its own, which no installation writes.
        std::ofstream(KeyFile()) << "the older version";
    }
    WriteComponent(Package(0, "SUCCESS=TRUE\n"));
    const std::vector<std::string> before = folder.Run("property:5 property:3");
    const std::map<std::string, std::string> files = Snapshot();

    const std::string failed = write.recordFails ? folder.StatePath().string() : KeyFile();
    EXPECT_THAT(folder.RunWithFileSizeLimit("install:1", write.fileSizeLimit),
                ElementsAre("Install 0 '" + failed + " cannot be written (File too large); nothing was installed.'"));

    EXPECT_EQ(Snapshot(), files);
    EXPECT_EQ(folder.Run("property:5 property:3"), before);
}

// A limit of 0 fails every write; 64 bytes hold the key file and the report
// but not the record, which names the key file's whole path.
INSTANTIATE_TEST_SUITE_P(
    Writes, FailedWriteTest,
    ::testing::Values(FailedWrite{"NewFile", 0, "", false}, FailedWrite{"ExistingFile", 0, "2.10.0.4", false},
                      FailedWrite{"RecordOfAFreshInstallation", 64, "", true},
                      FailedWrite{"RecordOfAnUpgrade", 64, "2.10.0.4", true}),
    [](const ::testing::TestParamInfo<FailedWrite>& info) { return std::string(info.param.name); });

// One verdict of the package, or one exit of the legacy uninstaller, and what
// the host and the logs see of it.
struct Verdict {
    const char* name;
    unsigned code;
    const char* report;
    int uninstallerExit; // -1: no legacy uninstaller
    const char* answer;
    bool rolledBack;
    const char* failureLogged; // logged twice when not empty
};

class InstallVerdictTest : public PluginHostTest, public ::testing::WithParamInterface<Verdict> {};

TEST_P(InstallVerdictTest, DecidesTheResult)
{
    const Verdict& verdict = GetParam();
    std::string uninstaller;
    if (verdict.uninstallerExit >= 0) {
        // An older installation: its key file without a version, and its
        // own uninstaller, which notes how it was called.
        std::filesystem::create_directories(folder.ProgramFiles() / "VolumeWarden");
        std::ofstream(KeyFile()) << "old";
        const std::filesystem::path script = folder.ProgramFiles() / "Legacy" / "uninstall.sh";
        std::filesystem::create_directories(script.parent_path());
        std::ofstream(script) << "#!/bin/sh\necho \"$@\" > called.txt\nexit " << verdict.uninstallerExit << "\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        uninstaller = "%ProgramFiles%/Legacy/uninstall.sh";
    }
    WriteComponent(Package(verdict.code, verdict.report, uninstaller));

    EXPECT_THAT(folder.Run("install:1"), ElementsAre(verdict.answer));

    const std::vector<std::string> journal = folder.Journal();
    const bool installed = std::any_of(journal.begin(), journal.end(), [](const std::string& line) {
        return line.find("ACTION=INSTALL") != std::string::npos;
    });
    EXPECT_EQ(installed, verdict.uninstallerExit != 0);
    EXPECT_EQ(journal.back() == "InstallProduct cp012345.msi | REMOVE=\"ALL\"", verdict.rolledBack);
    if (*verdict.failureLogged != '\0') {
        EXPECT_EQ(Occurrences(folder.MainLog(), std::string("    - ") + verdict.failureLogged + "\r\n"), 2);
    }
    EXPECT_FALSE(std::filesystem::exists(folder.Folder() / "report.file"));
    if (verdict.uninstallerExit >= 0) {
        const std::filesystem::path legacy = folder.ProgramFiles() / "Legacy";
        EXPECT_EQ(ComponentFolder::ReadText(legacy / "called.txt"), "/s\n");
        // Exits 1 and 2 say the uninstaller is done with itself.
        EXPECT_EQ(std::filesystem::exists(legacy / "uninstall.sh"),
                  verdict.uninstallerExit != 1 && verdict.uninstallerExit != 2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Verdicts, InstallVerdictTest,
    ::testing::Values(Verdict{"RebootRequired", 3010, "SUCCESS=TRUE\n", -1, "Install 2 ''", false, ""},
                      Verdict{"ReportedFailure", 0, "SUCCESS=FALSE\nFAILDTL=The service did not start.\n", -1,
                              "Install 0 'The service did not start.'", true, "The service did not start."},
                      Verdict{"LowerCaseKeys", 0, "success=TRUE\n", -1, "Install 0 'Invalid report file format.'", true,
                              "Invalid report file format."},
                      Verdict{"LastLineWithoutLineFeed", 0, "REBOOT=FALSE\nSUCCESS=TRUE", -1, "Install 1 ''", false,
                              ""},
                      Verdict{"NoReport", 0, "", -1, "Install 0 ''", true, ""},
                      Verdict{"InstallerFailed", 1603, "SUCCESS=TRUE\n", -1,
                              "Install 0 'The installation of cp012345.msi failed with error 1603.'", false, ""},
                      // A reboot asked for by a package that failed is still a failure.
                      Verdict{"RebootWithoutSuccess", 0, "SUCCESS=FALSE\nREBOOT=TRUE\nFAILDTL=Disk full.\n", -1,
                              "Install 0 'Disk full.'", true, "Disk full."},
                      Verdict{"RebootWithSuccess", 0, "SUCCESS=TRUE\nREBOOT=TRUE\n", -1, "Install 1 ''", false, ""},
                      Verdict{"LegacyUninstallerExit3", 0, "SUCCESS=TRUE\n", 3, "Install 2 ''", false, ""},
                      Verdict{"LegacyUninstallerExit1", 0, "SUCCESS=TRUE\n", 1, "Install 2 ''", false, ""},
                      Verdict{"LegacyUninstallerFailed", 0, "SUCCESS=TRUE\n", 0, "Install 0 ''", false, ""}),
    [](const ::testing::TestParamInfo<Verdict>& info) { return std::string(info.param.name); });

TEST_F(PluginHostTest, ForeignFileNamedAsAPackageIsRefusedByTheInstaller)
{
    folder.Write("cp012345.xml", Definition());
    folder.Write("CP012345.MSI", "not a package");
    EXPECT_THAT(folder.Run("install:1"), ElementsAre("Install 0 'CP012345.MSI is not an installer package.'"));
    EXPECT_NE(folder.MainLog().find("Executing MSI...CP012345.MSI... Failed!"), std::string::npos);
}

TEST_F(PluginHostTest, HostLogWithoutVerboseChangesNothing)
{
    WriteComponent(Package(0, "SUCCESS=TRUE\n"));
    EXPECT_THAT(folder.Run("hostlog install:1"), ElementsAre("GetProperty 9 1", "Install 1 ''"));
    // The installation went to the component's own main log.
    EXPECT_NE(folder.MainLog().find("Initiating MSI installation"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder.Folder() / "hostlog" / "cp012345.exe.log"));
}

TEST_F(PluginHostTest, HostLogTakesOverTheVerboseLog)
{
    WriteComponent(Package(0, "SUCCESS=TRUE\n"));
    // A second hand-over would close the host's own log: it is ignored.
    EXPECT_THAT(folder.Run("/VERBOSE_LOG property:4 hostlog hostlog install:1"),
                ElementsAre("GetProperty 4 1 '2.10.0.5'", "GetProperty 9 1", "GetProperty 9 1", "Install 1 ''"));
    const std::filesystem::path hostFolder = folder.Folder() / "hostlog";
    EXPECT_FALSE(std::filesystem::exists(hostFolder / "host.log"));
    const std::string verbose = ComponentFolder::ReadText(hostFolder / "cp012345.exe.log");
    // The host's own text, the component's set-up, then both write on.
    const std::size_t host = verbose.find("host before hand-over");
    const std::size_t setUp = verbose.find("Locating MSI installer... Found MSI Installer -> cp012345.msi");
    const std::size_t install = verbose.find("Initiating MSI installation");
    const std::size_t after = verbose.find("host after the plug-in");
    ASSERT_NE(host, std::string::npos);
    ASSERT_NE(setUp, std::string::npos);
    ASSERT_NE(install, std::string::npos);
    ASSERT_NE(after, std::string::npos);
    EXPECT_LT(host, setUp);
    EXPECT_LT(setUp, install);
    EXPECT_LT(install, after);
    // No temporary verbose file of the component is left behind.
    for (const auto& entry : std::filesystem::directory_iterator(folder.SystemDrive() / "brdsystem" / "log")) {
        EXPECT_EQ(entry.path().filename(), "brdsetup.log");
    }
}

} // namespace
