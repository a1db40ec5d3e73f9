// The discovery status of a component and the checks behind it, on small
// simulated machines.
#include "plugins/compinst/Source/BaseComponent.h"
#include "plugins/compinst/Source/MessageTable.h"

#include "plugins/compinst/Source/tests/ComponentScope.h"

#include "platform/InfDocument.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using CompInstTest::ComponentScope;
using CompInstTest::Machine;
using CompInstTest::Narrow;
using CompInstTest::PackageDefinition;

namespace {

struct Status {
    int status;
    std::string message;
};

Status Discover(CBaseComponent& component, const char16_t* language = u"en")
{
    DiscoveryStatus record{};
    EXPECT_EQ(component.GetDiscoveryStatus(&record, sizeof record, language), 1);
    return {record.status, Narrow(record.message)};
}

std::string OsEntries(const std::string& entries)
{
    return "<prerequisites><supported_operating_systems>" + entries + "</supported_operating_systems></prerequisites>";
}

struct OsCase {
    const char* name;
    const char* os; // the machine's "osVersion" and "os" members
    const char* entry;
    int supported;
};

class OsSupportTest : public ::testing::TestWithParam<OsCase> {};

TEST_P(OsSupportTest, MatchesTheRunningSystem)
{
    ComponentScope scope(Machine(GetParam().os));
    scope.Write("cp020304.xml", PackageDefinition(OsEntries(GetParam().entry)));
    CBaseComponent component;
    component.Init();
    EXPECT_EQ(component.IsOSSupported(), GetParam().supported);
}

constexpr const char* kSevenSp1 =
    R"("osVersion": "6.1", "os": {"servicePack": "Service Pack 1", "currentVersion": "6.1"})";
constexpr const char* kSevenSp2 =
    R"("osVersion": "6.1", "os": {"servicePack": "Service Pack 2", "currentVersion": "6.1"})";
constexpr const char* kSevenNoSp = R"("osVersion": "6.1", "os": {"currentVersion": "6.1"})";
// The version call says 6.2; the registry knows the system is 6.3.
constexpr const char* kRegistrySaysLater =
    R"("osVersion": "6.2", "os": {"servicePack": "Service Pack 1", "currentVersion": "6.3"})";
constexpr const char* kEssentialBusinessR2 =
    R"("osVersion": "6.0", "os": {"currentVersion": "6.0", "productInfo": 30, "serverR2": true})";
constexpr const char* kWow64 = R"("osVersion": "6.1", "os": {"currentVersion": "6.1", "architecture": "wow64"})";
constexpr const char* kServicePack1Entry = R"(<supported_operating_system platform="nt_x86-64" major="6" sr="1"/>)";

INSTANTIATE_TEST_SUITE_P(
    Entries, OsSupportTest,
    ::testing::Values(
        OsCase{"ServicePackReached", kSevenSp1, kServicePack1Entry, 1},
        OsCase{"ServicePackPassed", kSevenSp2, kServicePack1Entry, 1},
        OsCase{"ServicePackMissing", kSevenNoSp, kServicePack1Entry, 0},
        OsCase{"RegistryVersionWithoutServicePack", kRegistrySaysLater,
               R"(<supported_operating_system platform="nt_x86-64" major="6" minor="3" sr="0"/>)", 1},
        OsCase{"VersionCallIsOverruled", kRegistrySaysLater,
               R"(<supported_operating_system platform="nt_x86-64" major="6" minor="2"/>)", 0},
        OsCase{"EditionOfTheSystem", kEssentialBusinessR2,
               R"(<supported_operating_system platform="nt_x86-64" edition="ebsr2"/>)", 1},
        OsCase{"EditionWordInMixedCase", kEssentialBusinessR2,
               R"(<supported_operating_system platform="NT_X86-64" edition="EbsR2"/>)", 1},
        OsCase{"OtherEdition", kEssentialBusinessR2,
               R"(<supported_operating_system platform="nt_x86-64" edition="srvr"/>)", 0},
        OsCase{"UnknownEditionWord", kEssentialBusinessR2,
               R"(<supported_operating_system platform="nt_x86-64" edition="home"/>)", 0},
        OsCase{"OtherPlatform", kSevenSp1, R"(<supported_operating_system platform="nt"/>)", 0},
        OsCase{"SecondEntryMatches", kSevenSp1,
               R"(<supported_operating_system platform="nt"/><supported_operating_system platform="nt_x86-64"/>)", 1},
        OsCase{"ThirtyTwoBitProcessHasNoPlatform", kWow64, R"(<supported_operating_system platform="nt_x86-64"/>)", 0},
        // A platform name of 64 characters or more is refused: no entry, so
        // any system is supported.
        OsCase{
            "OverlongPlatformIsDropped", kSevenSp1,
            R"(<supported_operating_system platform="nt_x86-64_nt_x86-64_nt_x86-64_nt_x86-64_nt_x86-64_nt_x86-64_nt_x86-64"/>)",
            1}),
    [](const ::testing::TestParamInfo<OsCase>& info) { return std::string(info.param.name); });

TEST(OsSupportLogTest, EveryStepIsInTheVerboseLog)
{
    ComponentScope scope(Machine(kSevenSp1));
    // The first entry fails on its minor version, the second matches.
    scope.Write("cp020304.xml",
                PackageDefinition(OsEntries(R"(<supported_operating_system platform="nt_x86-64" major="6" minor="2"/>)"
                                            R"(<supported_operating_system platform="nt_x86-64" major="6" sr="1"/>)")));
    CBaseComponent component;
    component.Log().SetVerbose(1);
    component.Init();
    const std::string folder = Narrow(component.Log().GetVerboseFolder());
    const std::string file = Narrow(component.Log().GetVerboseFileName());
    const auto before = std::filesystem::file_size(folder + file);
    EXPECT_EQ(component.IsOSSupported(), 1);
    component.Log().Close();

    std::ifstream log(folder + file, std::ios::binary);
    log.seekg(static_cast<std::streamoff>(before));
    std::ostringstream text;
    text << log.rdbuf();
    // Time, source file and line vary: only the messages are compared.
    const std::string messages = std::regex_replace(text.str(), std::regex(R"(\[[0-9:]+\]::[^\[]+\[[0-9]+\] )"), "");
    EXPECT_EQ(messages, CompInstTest::Golden("os-check.verbose.log"));
}

// A component whose key file exists in `installed` (none: no version
// resource) and whose package has `packageVersion`.
Status VersionStatus(const char* installed, const char* packageVersion)
{
    ComponentScope scope;
    const std::string keyFile = (scope.Root() / "installed" / "vwmgr.exe").string();
    std::filesystem::create_directories(scope.Root() / "installed");
    std::ofstream(keyFile) << "installed";
    if (installed != nullptr) {
        unsigned parts[4] = {};
        std::sscanf(installed, "%u.%u.%u.%u", &parts[0], &parts[1], &parts[2], &parts[3]);
        scope.machine().SetVersionResource(keyFile, {parts[0] << 16 | parts[1], parts[2] << 16 | parts[3],
                                                     parts[0] << 16 | parts[1], parts[2] << 16 | parts[3], "", ""});
    }
    scope.Write("cp020304.xml",
                PackageDefinition(std::string("<version value=\"") + packageVersion +
                                  "\"/><sw_keys><sw_keys_and><sw_key name=\"vwmgr.exe\"><sw_key_expectedpath>" +
                                  (scope.Root() / "installed").string() +
                                  "</sw_key_expectedpath></sw_key></sw_keys_and></sw_keys>"));
    CBaseComponent component;
    component.Init();
    return Discover(component);
}

TEST(DiscoveryStatusTest, VersionRelationOfTheInstalledComponent)
{
    struct Case {
        const char* installed;
        const char* package;
        int status;
    } const cases[] = {
        {"2.10.0.5", "2.10.0.5", 1},   {"2.10.0.5", "2.9.0.5", 3}, // the package's minor is smaller: installed is newer
        {"2.10.0.5", "2.11", 2}, // two parts, a larger minor
        {"2.10.0.5", "2.10.0.5.7", 1}, // only four parts count
        {"2.10.0.5", "2.10.0.4", 3},   {"2.10.65535.5", "2.10.1.5", 3}, // the least significant word compares unsigned
        {nullptr, "1.0", 2}, // without a version resource: 0.0.0.0
    };
    for (const Case& c : cases) {
        const Status status = VersionStatus(c.installed, c.package);
        EXPECT_EQ(status.status, c.status) << (c.installed ? c.installed : "(none)") << " against " << c.package;
        EXPECT_EQ(status.message, "");
    }
}

// The services of the machine: GOING is marked for deletion.
constexpr const char* kServicesMachine = R"({
  "name": "services",
  "adapters": [
    {"id": "c", "kind": "otherHba", "pci": {"vendorId": "1F3D", "deviceId": "A102", "subsystemVendorId": "1F3A",
     "subsystemId": "0010", "bus": 3}, "driver": {"service": "GOING", "name": "going.sys", "deleteFlag": 1},
     "hba": {"drives": []}}
  ]
})";

constexpr const char* kGoingInf = "[Version]\r\nSignature=\"$WINDOWS NT$\"\r\nClass=SCSIAdapter\r\n"
                                  "ClassGUID={4D36E97B-E325-11CE-BFC1-08002BE10318}\r\n"
                                  "[Install.Services]\r\nAddService = GOING, 0x00000002, Going_Service\r\n"
                                  "[Going_Service]\r\nServiceType=1\r\nStartType=0\r\n";

TEST(DiscoveryStatusTest, MarkedForRemovalRefusesInTheHostsLanguage)
{
    for (const char16_t* language : {u"de", u"it", u"ja"}) {
        ComponentScope scope(kServicesMachine);
        scope.Write("going.inf", kGoingInf);
        scope.Write("install.xml", R"(<brd_install><inf_information><inf_file filename="going.inf" type="PNP"/>)"
                                   R"(</inf_information></brd_install>)");
        scope.Write("cp020304.xml", PackageDefinition("<version value=\"1.0\"/>"));
        CBaseComponent component;
        component.Init();
        EXPECT_EQ(component.IsMarkedForRemoval(), 1);
        // The checks open the INF four times between them; it is parsed once.
        win::InfDocument::ForgetLoaded();
        const std::size_t parses = win::InfDocument::LoadedParses();
        const Status status = Discover(component, language);
        EXPECT_EQ(win::InfDocument::LoadedParses() - parses, 1u);
        EXPECT_EQ(status.status, 7);
        // Italian shows the English text of this row.
        EXPECT_EQ(status.message,
                  Narrow(CompInst::MessageText(CompInst::kMarkedForRemoval, CompInst::LanguageIndex(language))));
    }
    EXPECT_EQ(Narrow(CompInst::MessageText(CompInst::kMarkedForRemoval, CompInst::LanguageIndex(u"it"))),
              "The component is marked for removal upon the next reboot.  Install can not continue.\r\n");
}

TEST(DiscoveryStatusTest, DependencyOnTheComputerModel)
{
    struct Case {
        const char* platforms;
        int status;
        const char* message;
    } const cases[] = {
        {R"(<platform model="Other Server S10"/><platform model="Other Server S20"/>)", 6,
         "System model not supported."},
        {R"(<platform/><platform model="other server s30"/>)", 6, "System model not supported."},
        // The machine's model, written in another case without its trailing blank.
        {R"(<platform model="Other Server S10"/><platform model="orrin server s40"/>)", 5, ""},
    };
    for (const Case& c : cases) {
        ComponentScope scope(Machine(R"("computerModel": "Orrin Server S40 ")"));
        scope.Write("dependency.xml", std::string("<componentdependencies><dependent_hardware><platforms>") +
                                          c.platforms + "</platforms></dependent_hardware></componentdependencies>");
        CBaseComponent component;
        component.Init();
        const Status status = Discover(component);
        EXPECT_EQ(status.status, c.status) << c.platforms;
        EXPECT_EQ(status.message, c.message) << c.platforms;
    }
}

TEST(DiscoveryStatusTest, DiskSpaceInWholeKibibytes)
{
    struct Case {
        const char* freeBytes;
        const char* requiredKb;
        int status;
        const char* message;
    } const cases[] = {
        // 4 TiB is 2^32 KiB: in 32 bits it would read as none.
        {"4398046511104", "100", 5, ""},
        {"2097152", "2048", 5, ""},
        {"2096128", "2048", 7, "There is not enough disk space to install this component.\r\n"},
        // A space that cannot be read is not too little space.
        {"", "2048", 7, "The free disk space of the system drive cannot be read; the component cannot be installed.\r\n"},
        {"", "0", 5, ""},
    };
    for (const Case& c : cases) {
        ComponentScope scope(*c.freeBytes == '\0' ? Machine()
                                                  : Machine(std::string(R"("freeBytes": {"C:": )") + c.freeBytes + "}"));
        scope.Write("cp020304.xml", PackageDefinition(std::string("<prerequisites><required_diskspace size_kb=\"") +
                                                      c.requiredKb + "\"/></prerequisites>"));
        CBaseComponent component;
        component.Init();
        const Status status = Discover(component);
        EXPECT_EQ(status.status, c.status) << c.freeBytes;
        EXPECT_EQ(status.message, c.message) << c.freeBytes;
    }
}

TEST(DiscoveryStatusTest, UnsupportedSystemEndsTheDiscoveryInTheHostsLanguage)
{
    ComponentScope scope(Machine(kSevenSp1));
    scope.Write("cp020304.xml", PackageDefinition(OsEntries(R"(<supported_operating_system platform="nt"/>)")));
    CBaseComponent component;
    component.Init();
    EXPECT_EQ(Discover(component, u"FR").message, Narrow(CompInst::MessageText(CompInst::kOsNotSupported, 1)));
    EXPECT_EQ(Discover(component, u"it").message, "The OS is not supported.\r\n");
    // A record too small for the host's buffer is left alone.
    DiscoveryStatus record{};
    record.status = 42;
    EXPECT_EQ(component.GetDiscoveryStatus(&record, sizeof record - 1, u"en"), 0);
    EXPECT_EQ(record.status, 42);
}

// A derived component whose extra check refuses with a text longer than the
// record holds.
class RefusingComponent : public CBaseComponent {
public:
    int ExtraCheck(win::WCHAR* message, std::size_t capacity, const win::WCHAR*) override
    {
        CompInst::CopyBounded(message, capacity, std::u16string(2000, u'x'));
        return 0;
    }
};

TEST(DiscoveryStatusTest, RefusalTextOfAnExtraCheckIsCutToTheRecord)
{
    ComponentScope scope;
    RefusingComponent component;
    component.Init();
    const Status status = Discover(component);
    EXPECT_EQ(status.status, 7);
    EXPECT_EQ(status.message, std::string(1023, 'x'));
}

} // namespace
