// The generic installation by install type, with the shell's "open" after
// it: what each type returns and which message the host receives.
#include "plugins/compinst/Source/BaseComponent.h"
#include "plugins/compinst/Source/MessageTable.h"

#include "plugins/compinst/Source/tests/ComponentScope.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using CompInstTest::ComponentScope;
using CompInstTest::Narrow;
using CompInstTest::PackageDefinition;
using CompInstTest::ScopedVariable;

namespace {

// A storage adapter whose driver runs the service QSPNP.
constexpr const char* kGenericMachine = R"({
  "name": "generic",
  "adapters": [
    {"id": "a", "kind": "otherHba", "pci": {"vendorId": "1F3D", "deviceId": "A102", "subsystemVendorId": "1F3A",
     "subsystemId": "0010", "bus": 1}, "driver": {"service": "QSPNP", "name": "qspnp.sys"}, "hba": {"drives": []}}
  ]
})";

constexpr const char* kGenericLegacyInf = "[Version]\nSignature=\"$Windows NT$\"\nClass=SCSIAdapter\n"
                                   "ClassGUID={4D36E97B-E325-11CE-BFC1-08002BE10318}\n"
                                   "[DestinationDirs]\nDefaultDestDir=12\n"
                                   "[Install]\nCopyFiles=files\n[files]\nqsgen.sys\n"
                                   "[Install.Services]\nAddService=qsgen,2,service\n"
                                   "[service]\nServiceType=1\nStartType=3\nErrorControl=1\nServiceBinary=%12%\\qsgen.sys\n";

constexpr const char* kGenericVirtualInf = "[Version]\nSignature=\"$Windows NT$\"\nClass=System\n"
                                    "ClassGUID={4D36E97D-E325-11CE-BFC1-08002BE10318}\n"
                                    "[Install.Services]\nAddService=qsvbus,2,service\n"
                                    "[service]\nServiceType=1\nStartType=3\nErrorControl=1\nServiceBinary=x.sys\n";

constexpr const char* kGenericPnpInf = "[Version]\nSignature=\"$Windows NT$\"\nClass=SCSIAdapter\n"
                                       "ClassGUID={4D36E97B-E325-11CE-BFC1-08002BE10318}\nProvider=QSN\n"
                                       "DriverVer=06/02/2025,2.0.0.0\n[Manufacturer]\nQSN=Models\n"
                                       "[Models]\n\"QSN Adapter\"=Install,PCI\\VEN_1F3D&DEV_A102\n"
                                       "[Install]\nCopyFiles=files\n[files]\nqspnp.sys\n";

std::string GenericInstallXml(const std::string& type, const std::string& inf, const std::string& shell)
{
    std::string xml = "<brd_install><inf_information>";
    if (!type.empty()) {
        xml += "<inf_file filename=\"" + inf + "\" type=\"" + type + "\" section=\"Install\"/>";
    }
    xml += "</inf_information>";
    if (!shell.empty()) {
        xml += "<ShellExecute><ShellExecute_Info file=\"" + shell + "\"/></ShellExecute>";
    }
    return xml + "</brd_install>";
}

TEST(GenericInstallTest, InstallTypesAndTheShellOpenAfterThem)
{
    struct Case {
        const char* what;
        std::string type;
        std::string inf;
        std::string shell; // "script": an executable script of the folder
        const char* device; // the package's supported device
        const char* reboot;
        const char16_t* language;
        int result;
        int messageRow; // -1: no message
    } const cases[] = {
        {"no install type", "", "", "", nullptr, "no", u"en", 0, CompInst::kUnknownInfType},
        {"legacy INF", "LEGACY", "qsgen.inf", "", nullptr, "no", u"en", 1, -1},
        {"legacy INF, reboot required", "legacy", "qsgen.inf", "", nullptr, "yes", u"en", 2, -1},
        {"legacy INF that does not open", "LEGACY", "absent.inf", "", nullptr, "no", u"en", 0, -1},
        {"program opened after it", "LEGACY", "qsgen.inf", "script", nullptr, "no", u"en", 1, -1},
        {"file to open missing", "LEGACY", "qsgen.inf", "/nonexistent/readme.txt", nullptr, "no", u"ja", 0,
         CompInst::kShellExecuteFailed},
        {"no supported device present", "PNP", "qsgen.inf", "", "PCI\\VEN_1F3D&amp;DEV_FFFF", "no", u"ja", 0,
         CompInst::kNoSupportedDevices},
        {"device present, its driver in the INF", "PNP", "qspnp.inf", "", "PCI\\VEN_1F3D&amp;DEV_A102", "no", u"en", 1,
         -1},
        {"device present, no driver for it in the INF", "PNP", "qsgen.inf", "", "PCI\\VEN_1F3D&amp;DEV_A102", "no",
         u"en", 0, CompInst::kFailedOnADevice},
        {"virtual device, no driver for it in the INF", "VIRTUAL", "qsvbus.inf", "", nullptr, "no", u"en", 0, -1},
    };
    for (const Case& c : cases) {
        ComponentScope scope(kGenericMachine);
        ScopedVariable config("VW_CONFIG_DIR");
        ScopedVariable systemRoot("SystemRoot");
        std::filesystem::create_directories(scope.Root() / "config");
        config.Set((scope.Root() / "config").string());
        systemRoot.Set((scope.Root() / "win").string());
        scope.Write("qsgen.inf", kGenericLegacyInf);
        scope.Write("qsgen.sys", "driver");
        scope.Write("qsvbus.inf", kGenericVirtualInf);
        scope.Write("qspnp.inf", kGenericPnpInf);
        scope.Write("qspnp.sys", "driver");
        scope.Write("open.sh", "#!/bin/sh\nexit 0\n");
        std::filesystem::permissions(scope.Root() / "component" / "open.sh", std::filesystem::perms::owner_all);
        const std::string shell = c.shell == "script" ? (scope.Root() / "component" / "open.sh").string() : c.shell;
        scope.Write("install.xml", GenericInstallXml(c.type, c.inf, shell));
        std::string package = std::string("<installation><install><reboot_required value=\"") + c.reboot +
                              "\"/></install></installation>";
        if (c.device != nullptr) {
            package += std::string("<prerequisites><supported_devices><supported_devices_and>"
                                   "<supported_device type=\"pnp\"><supported_device_data>") +
                       c.device + "</supported_device_data></supported_device></supported_devices_and>"
                                  "</supported_devices></prerequisites>";
        }
        scope.Write("cp020304.xml", PackageDefinition(package));
        CBaseComponent component;
        component.Init();
        win::WCHAR message[CBaseComponent::kHostMessageLength] = {};
        EXPECT_EQ(component.Install(1, nullptr, message, 0, c.language), c.result) << c.what;
        const std::string expected =
            c.messageRow < 0 ? "" : Narrow(CompInst::SelectLocalizedText(c.messageRow, c.language));
        EXPECT_EQ(Narrow(message), expected) << c.what;
    }
}

} // namespace
