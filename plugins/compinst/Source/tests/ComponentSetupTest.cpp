// A component's set-up from the package files of its folder.
#include "plugins/compinst/Source/BaseComponent.h"

#include "plugins/compinst/Source/tests/ComponentScope.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using CompInstTest::ComponentScope;
using CompInstTest::Machine;
using CompInstTest::Narrow;
using CompInstTest::PackageDefinition;
using CompInstTest::Texts;

namespace {

std::string VerboseLog(CCmpLog& log)
{
    std::ifstream file(Narrow(log.GetVerboseFolder()) + Narrow(log.GetVerboseFileName()), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(ComponentSetupTest, FirstPackageDefinitionThatParsesWins)
{
    ComponentScope scope;
    scope.Write("CPA.XML", "<brd_package><filename>broken");
    scope.Write("cpb.xml", "<other/>");
    scope.Write("cpc.xml", PackageDefinition("<version value=\"1.2\"/>"));
    scope.Write("notcp.xml", PackageDefinition(""));
    CBaseComponent component;
    win::WCHAR name[260] = {};
    ASSERT_EQ(component.FindPackageDefinition(name, 260), 1);
    EXPECT_EQ(Narrow(name), "cpc.xml");
    EXPECT_EQ(component.Init(), 1);
    EXPECT_EQ(Narrow(component.GetComponentNumber()), "cp020304");
    // A second reading is refused.
    EXPECT_EQ(component.ReadPackageDefinition(u"cpc.xml"), 1);
    EXPECT_EQ(component.ReadPackageDefinition(nullptr), 4);
}

TEST(ComponentSetupTest, DefinitionThatDoesNotParseFailsTheSetUp)
{
    ComponentScope scope;
    CBaseComponent component;
    EXPECT_EQ(component.ReadPackageDefinition(u"cpmissing.xml"), 3);
    CBaseComponent other;
    scope.Write("cp1.xml", "<brd_package>");
    EXPECT_EQ(other.ReadPackageDefinition(u"cp1.xml"), 5);
}

TEST(ComponentSetupTest, ComponentFileNameOutsideItsLengthsIsRefused)
{
    for (const std::string& fileName : std::vector<std::string>{"a.b", std::string(124, 'c') + ".exe"}) {
        ComponentScope scope;
        std::string definition = PackageDefinition("");
        definition.replace(definition.find("cp020304.exe"), 12, fileName);
        scope.Write("cp1.xml", definition);
        CBaseComponent component;
        component.Log().SetVerbose(1);
        component.Init();
        EXPECT_EQ(Narrow(component.GetComponentNumber()), "");
        EXPECT_NE(VerboseLog(component.Log()).find("**WARNING** - \r\n    - The component file name"),
                  std::string::npos);
    }
}

TEST(ComponentSetupTest, KeyFileIsTheFirstExistingCandidateElseTheFirstInListOrder)
{
    ComponentScope scope;
    std::filesystem::create_directories(scope.Root() / "b");
    std::ofstream(scope.Root() / "b" / "key.exe") << "b";
    // The child list holds the first child, then the others in reverse
    // document order: a, c, b.
    std::string keys = "<sw_keys>";
    for (const char* folder : {"a", "b", "c"}) {
        keys += std::string("<sw_keys_and><sw_key name=\"key.exe\"><sw_key_expectedpath>%KEYROOT%/") + folder +
                "</sw_key_expectedpath></sw_key></sw_keys_and>";
    }
    keys += "</sw_keys>";
    CompInstTest::ScopedVariable root("KEYROOT");
    root.Set(scope.Root().string());
    scope.Write("cp1.xml", PackageDefinition(keys));
    CBaseComponent found;
    found.Init();
    EXPECT_EQ(Narrow(found.GetKeyFile().c_str()), (scope.Root() / "b" / "key.exe").string());

    std::filesystem::remove(scope.Root() / "b" / "key.exe");
    CBaseComponent missing;
    missing.Init();
    EXPECT_EQ(Narrow(missing.GetKeyFile().c_str()), (scope.Root() / "a" / "key.exe").string());
}

TEST(ComponentSetupTest, FlagsAndPrerequisites)
{
    ComponentScope scope;
    scope.Write("cp1.xml",
                PackageDefinition(R"(<installation><install><install_caps silent="No"/><reboot_required value="YES"/>)"
                                  R"(</install></installation><prerequisites><required_diskspace size_kb="4096"/>)"
                                  R"(<supported_devices>)"
                                  R"(<supported_devices_and><supported_device type="PCI">)"
                                  R"(<supported_device_data name="ven">1F3D</supported_device_data>)"
                                  R"(<supported_device_data name="dev">A102</supported_device_data>)"
                                  R"(<supported_device_data name="subven">1F3A</supported_device_data>)"
                                  R"(<supported_device_data name="SubDev">0010</supported_device_data>)"
                                  R"(</supported_device></supported_devices_and>)"
                                  R"(<supported_devices_and><supported_device type="pci">)"
                                  R"(<supported_device_data name="ven">1F3D</supported_device_data>)"
                                  R"(</supported_device></supported_devices_and>)"
                                  R"(<supported_devices_and><supported_device type="pci">)"
                                  R"(<supported_device_data name="dev">A102</supported_device_data>)"
                                  R"(<supported_device_data name="ven">1F3D</supported_device_data>)"
                                  R"(</supported_device></supported_devices_and>)"
                                  R"(<supported_devices_and><supported_device type="eisa">)"
                                  R"(<supported_device_data name="ID">CPQ4410</supported_device_data>)"
                                  R"(</supported_device></supported_devices_and>)"
                                  R"(<supported_devices_and><supported_device type="pnp">)"
                                  R"(<supported_device_data>ROOT\VWDEV</supported_device_data>)"
                                  R"(</supported_device></supported_devices_and>)"
                                  R"(<supported_devices_and><supported_device type="scsi">)"
                                  R"(<supported_device_data>VW TAPE</supported_device_data>)"
                                  R"(</supported_device></supported_devices_and>)"
                                  R"(<other/>)"
                                  R"(</supported_devices></prerequisites>)"));
    CBaseComponent component;
    component.Init();
    EXPECT_EQ(component.IsSilent(), 0);
    EXPECT_EQ(component.IsRebootRequired(), 1);
    EXPECT_EQ(component.GetRequiredDiskSpace(), 4096u);
    // In the child order: the first group, then the others from the last.
    EXPECT_EQ(Texts(component.SupportedDevices()),
              (std::vector<std::string>{"PCI\\VEN_1F3D&DEV_A102&SUBSYS_00101F3A", "ROOT\\VWDEV", "*CPQ4410",
                                        "PCI\\VEN_1F3D&DEV_A102", ""}));
    EXPECT_EQ(Texts(component.ScsiIds()), std::vector<std::string>{"VW TAPE"});
}

TEST(ComponentSetupTest, HardwareIdsFromDigits)
{
    const struct {
        const char16_t* digits;
        const char* id;
    } cases[] = {
        {u"CPQ4410", "*CPQ4410"},
        {u"1F3DA102", "PCI\\VEN_1F3D&DEV_A102"},
        {u"1F3DA1021F3A0010", "PCI\\VEN_1F3D&DEV_A102&SUBSYS_00101F3A"},
        {u"1F3D", ""},
        {u"1F3DA1021F3A001", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Narrow(FormatPciDeviceId(c.digits).c_str()), c.id) << Narrow(c.digits);
    }
}

TEST(ComponentSetupTest, InstallXmlNamesTheInfForTheSystemsVersion)
{
    ComponentScope scope(Machine(R"("osVersion": "5.2")"));
    scope.Write("install.xml",
                R"(<brd_install><inf_information>)"
                R"(<inf_file filename="any.inf" type="LEGACY"/>)"
                R"(<inf_file_nt5 filename="qsoa3.inf" type="pnp" section="Install" service_name="QSOA3"/>)"
                R"(</inf_information><ShellExecute>)"
                R"(<ShellExecute_Info file="%SystemDrive%/setup/readme.txt" DefaultDir="%SystemDrive%/setup"/>)"
                R"(</ShellExecute></brd_install>)");
    CBaseComponent component;
    EXPECT_EQ(component.Init(), 1);
    EXPECT_EQ(Narrow(component.GetInfPath()), "qsoa3.inf");
    EXPECT_EQ(component.GetInstallType(), CBaseComponent::kPnp);
    EXPECT_EQ(component.ReadInstallXml(nullptr), 4);
}

TEST(ComponentSetupTest, ArchitectureOfThe64BitCheck)
{
    const struct {
        const char* architecture;
        int is64;
        const char* line;
    } cases[] = {
        {"x86", 0, "    - Operating system is not 64-bit but 32-bit.\r\n"},
        {"ia64", 1, "    - Operating system is 64-bit IA-64 based.\r\n"},
        {"x64", 1, "    - Operating system is 64-bit x64 based.\r\n"},
        {"wow64", 1, "    - Operating system is 64-bit SysWOW64 based .\r\n"},
    };
    for (const auto& c : cases) {
        ComponentScope scope(Machine(std::string(R"("os": {"architecture": ")") + c.architecture + "\"}"));
        CBaseComponent component;
        component.Log().SetVerbose(1);
        component.Init();
        EXPECT_EQ(component.Is64BitOS(), c.is64) << c.architecture;
        EXPECT_NE(VerboseLog(component.Log()).find(c.line), std::string::npos) << c.architecture;
    }
}

TEST(ComponentSetupTest, SupportedDevicesAmongThePresentOnes)
{
    ComponentScope scope(SimTest::DefaultDescription());
    CBaseComponent component;
    // The default machine's host bus adapter, and a device that is nowhere.
    component.AddSupportedDevice(u"pci\\ven_1f3c&dev_0a54");
    EXPECT_EQ(component.IsHardwarePresent(), 1);
    PnpDeviceEntry entry;
    ASSERT_EQ(component.FindSupportedDevice(u"PCI\\VEN_1F3C&DEV_0A54", &entry), 1);
    EXPECT_EQ(Narrow(entry.hardwareId.c_str()), "PCI\\VEN_1F3C&DEV_0A54");
    // Revision and class ids are left out of the entries.
    for (const PnpDeviceEntry& device : component.PnpDevices()) {
        EXPECT_EQ(device.hardwareId.Text().find(u"&REV"), std::u16string::npos);
        EXPECT_EQ(device.hardwareId.Text().find(u"&CC"), std::u16string::npos);
    }
    EXPECT_GT(component.CountMatchingDevices(u"ven_1f3c"), 0);

    CBaseComponent absent;
    absent.AddSupportedDevice(u"PCI\\VEN_0000&DEV_0000");
    EXPECT_EQ(absent.IsHardwarePresent(), 0);
}

} // namespace
