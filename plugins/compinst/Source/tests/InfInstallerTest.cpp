// Installing from INF files: file lists, registry and service sections, the
// service's legacy or root device, what waits for a restart, and the legacy
// device's removal.
#include "plugins/compinst/Source/Inf.h"
#include "plugins/compinst/Source/RegistryKey.h"
#include "plugins/compinst/Source/ServiceEntry.h"

#include "plugins/compinst/Source/tests/ComponentScope.h"

#include "platform/DeviceNodeSnapshot.h"
#include "platform/GuidText.h"
#include "platform/Registry.h"
#include "platform/SetupInfInstall.h"

#include "common/Log.h"
#include "common/OutputStreamToBuffer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

using CompInstTest::ComponentScope;
using CompInstTest::Narrow;
using CompInstTest::ScopedVariable;
using CompInstTest::Wide;

namespace {

constexpr const char* kInstallableInf = R"([Version]
Signature = "$Windows NT$"
Class = SCSIAdapter
ClassGUID = {4D36E97B-E325-11CE-BFC1-08002BE10318}
Provider = QSN

[DestinationDirs]
DefaultDestDir = 12

[qsleg.Install]
CopyFiles = qs_files
AddReg = qs_reg

[qsleg.Install.Services]
AddService = qsleg, 2, qs_service, qs_eventlog

[qs_service]
ServiceType = 1
StartType = 3
ErrorControl = 1
ServiceBinary = %12%\qsleg.sys
AddReg = qs_parameters

[qs_parameters]
HKR, Parameters, MaxQueue, 0x00010001, 32

[qs_eventlog]
AddReg = qs_eventlog_reg

[qs_eventlog_reg]
HKR,, TypesSupported, 0x00010001, 7

[qs_reg]
HKLM, Software\QSN\qsleg, Version,, "1.0"
HKLM, Software\QSN\qsleg, Modes, 0x00010000, "fast", "safe"

[qsleg.SoftwareSettings]
AddReg = qs_device

[qs_device]
HKR,, Mode, 0x00010001, 2

[qs_files]
qsleg.sys
qsleg.cfg, qsleg.src,, 16
)";

// A component folder with its own registry store and system root.
class InfInstallerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scope_ = std::make_unique<ComponentScope>();
        std::filesystem::create_directories(scope_->Root() / "config");
        config_.Set((scope_->Root() / "config").string());
        systemRoot_.Set((scope_->Root() / "win").string());
        scope_->Write("qsleg.inf", kInstallableInf);
        scope_->Write("qsleg.sys", "driver");
        scope_->Write("qsleg.src", "settings");
    }

    std::filesystem::path Drivers() const { return scope_->Root() / "win" / "system32" / "drivers"; }
    std::u16string Inf(const std::string& name) const { return Wide((scope_->Root() / "component" / name).string()); }

    static std::string ReadFile(const std::filesystem::path& path)
    {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    static win::DWORD Dword(const char16_t* key, const char16_t* name)
    {
        win::DWORD value = 0xFFFFFFFF;
        CRegistryKey(key).ReadDword(name, value);
        return value;
    }
    // The nodes of the machine with that instance identifier.
    static std::size_t Nodes(const std::string& instanceId)
    {
        return win::GetMachine().GetDeviceNodeSnapshot()->WithInstanceId(instanceId).size();
    }

    std::unique_ptr<ComponentScope> scope_;
    ScopedVariable config_{"VW_CONFIG_DIR"};
    ScopedVariable systemRoot_{"SystemRoot"};
};

TEST_F(InfInstallerTest, InstallAllCopiesFilesWritesRegistryAndAddsTheServiceWithItsLegacyDevice)
{
    CInf inf(Inf("qsleg.inf").c_str());
    int reboot = -1;
    ASSERT_TRUE(inf.InstallAll(reboot));
    EXPECT_EQ(reboot, 0);

    EXPECT_EQ(ReadFile(Drivers() / "qsleg.sys"), "driver");
    EXPECT_EQ(ReadFile(Drivers() / "qsleg.cfg"), "settings"); // from its own source name
    CStr text;
    ASSERT_TRUE(CRegistryKey(u"Software\\QSN\\qsleg").ReadString(u"Version", text));
    EXPECT_EQ(Narrow(text.c_str()), "1.0");
    win::BYTE modes[64] = {};
    win::DWORD size = sizeof modes;
    win::DWORD type = 0;
    ASSERT_TRUE(CRegistryKey(u"Software\\QSN\\qsleg").ReadValue(u"Modes", modes, size, type));
    EXPECT_EQ(type, win::REG_MULTI_SZ);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(modes), size / 2), std::u16string(u"fast\0safe\0\0", 11));

    // The service, its parameters, event source and device key.
    CServiceEntry service(u"qsleg");
    EXPECT_TRUE(service.IsRegistered());
    EXPECT_FALSE(service.IsDisabled());
    EXPECT_EQ(Dword(u"System\\CurrentControlSet\\Services\\qsleg", u"Start"), 3u);
    win::WCHAR image[128] = {};
    win::DWORD imageSize = sizeof image;
    ASSERT_TRUE(CRegistryKey(u"System\\CurrentControlSet\\Services\\qsleg")
                    .ReadValue(u"ImagePath", reinterpret_cast<win::BYTE*>(image), imageSize, type));
    EXPECT_EQ(Narrow(image), "C:/Windows/system32/drivers/qsleg.sys");
    EXPECT_EQ(Dword(u"System\\CurrentControlSet\\Services\\qsleg\\Parameters", u"MaxQueue"), 32u);
    EXPECT_EQ(Dword(u"System\\CurrentControlSet\\Services\\EventLog\\System\\qsleg", u"TypesSupported"), 7u);
    EXPECT_EQ(Dword(u"System\\CurrentControlSet\\Services\\qsleg\\Device0", u"Mode"), 2u);

    // The legacy device, present and of the INF's class.
    EXPECT_TRUE(service.HasLegacyDevice());
    const auto nodes = win::GetMachine().GetDeviceNodeSnapshot();
    const auto& found = nodes->WithInstanceId("ROOT\\LEGACY_QSLEG\\0000");
    ASSERT_EQ(found.size(), 1u);
    const win::DeviceNode& device = nodes->Nodes()[found.front()];
    EXPECT_TRUE(device.present);
    EXPECT_EQ(win::GuidToText(device.setupClass), "{4D36E97B-E325-11CE-BFC1-08002BE10318}");
    EXPECT_FALSE(device.driver); // a legacy device runs its service

    // Again: the service counts as installed, the device is not made twice,
    // and a file of a no-overwrite line keeps what it holds.
    std::ofstream(Drivers() / "qsleg.cfg") << "edited";
    CInf again(Inf("qsleg.inf").c_str());
    EXPECT_TRUE(again.InstallAll(reboot));
    EXPECT_EQ(ReadFile(Drivers() / "qsleg.cfg"), "edited");
    EXPECT_EQ(Nodes("ROOT\\LEGACY_QSLEG\\0001"), 0u);
}

TEST_F(InfInstallerTest, NamedSectionDeletesAndRenamesAndWaitsForARestart)
{
    scope_->Write("files.inf", R"([Version]
Signature = "$Windows NT$"
[DestinationDirs]
DefaultDestDir = 12
[Update]
DelFiles = gone, later
RenFiles = renamed
[gone]
missing.sys
old.sys
[later]
busy.sys,,,1
[renamed]
new.cfg, old.cfg
)");
    std::filesystem::create_directories(Drivers());
    std::ofstream(Drivers() / "old.sys") << "old";
    std::ofstream(Drivers() / "old.cfg") << "cfg";
    CInf inf(Inf("files.inf").c_str());
    int reboot = 0;
    ASSERT_TRUE(inf.InstallNamedSection(u"Update", reboot, true));
    EXPECT_EQ(reboot, 1); // busy.sys goes at the next restart
    EXPECT_FALSE(std::filesystem::exists(Drivers() / "old.sys"));
    EXPECT_EQ(ReadFile(Drivers() / "new.cfg"), "cfg");
    win::BYTE pending[512] = {};
    win::DWORD size = sizeof pending;
    win::DWORD type = 0;
    ASSERT_TRUE(CRegistryKey(u"SYSTEM\\CurrentControlSet\\Control\\Session Manager")
                    .ReadValue(u"PendingFileRenameOperations", pending, size, type));
    const std::u16string expected = Wide((Drivers() / "busy.sys").string()) + u'\0' + u'\0' + u'\0';
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(pending), size / 2), expected);
}

TEST_F(InfInstallerTest, SectionsThatCannotBeInstalledFail)
{
    const std::string version = "[Version]\nSignature=\"$Windows NT$\"\nClass=SCSIAdapter\n"
                                "ClassGUID={4D36E97B-E325-11CE-BFC1-08002BE10318}\n";
    const std::string destinations = "[DestinationDirs]\nDefaultDestDir=12\n";
    struct Case {
        const char* what;
        std::string sections;
    } const cases[] = {
        {"missing source file", destinations + "[S]\nCopyFiles=f\n[f]\nabsent.sys\n"},
        {"no destination folders", "[S]\nCopyFiles=f\n[f]\nqsleg.sys\n"},
        {"rename line of three fields", destinations + "[S]\nRenFiles=r\n[r]\na,b,c\n"},
        {"log configuration", "[S]\nLogConfig=l\n[l]\nIRQConfig=5\n"},
        {"start-menu shortcut", "[S]\nProfileItems=p\n[p]\nName=QSN Tools\n"},
        {"binary value that is no byte", "[S]\nAddReg=r\n[r]\nHKLM,Software\\QSN,Blob,1,00,1FF\n"},
        {"INI update without a section", "[S]\nUpdateInis=u\n[u]\nqsn.ini\n"},
        {"unknown registry root", "[S]\nAddReg=r\n[r]\nHKXX,Software\\QSN,V,,x\n"},
        {"service without its install section", "[S]\nAddReg=r\n[r]\nHKLM,Software\\QSN,V,,x\n"
                                                "[S.Services]\nAddService=qsx,2,absent\n"},
        {"service without a binary", "[S]\nAddReg=r\n[r]\nHKLM,Software\\QSN,V,,x\n"
                                     "[S.Services]\nAddService=qsy,2,i\n[i]\nServiceType=1\nStartType=3\nErrorControl=1\n"},
    };
    for (const Case& c : cases) {
        scope_->Write("case.inf", version + c.sections);
        CInf inf(Inf("case.inf").c_str());
        ASSERT_TRUE(inf.IsOpen()) << c.what;
        int reboot = 0;
        EXPECT_FALSE(inf.InstallNamedSection(u"S", reboot, false)) << c.what;
    }
    int reboot = 0;
    EXPECT_FALSE(CInf(Inf("absent.inf").c_str()).InstallAll(reboot));
}

TEST_F(InfInstallerTest, IniUpdatesAndBinaryValuesAreInstalled)
{
    std::filesystem::create_directories(scope_->Root() / "win");
    std::ofstream(scope_->Root() / "win" / "qsn.ini") << "[Paths]\nLogs=C:\\old\nOld=1\nDrivers=qsa qsb\n"
                                                       << "[Legacy]\nQueue=32\nMode=fast\n";
    scope_->Write("ini.inf", R"([Version]
Signature = "$Windows NT$"
[S]
UpdateInis = ini_lines
UpdateIniFields = ini_fields
Ini2Reg = ini_reg
AddReg = binary_reg
[ini_lines]
qsn.ini, Paths, "Logs=*", "Logs=D:\logs"
qsn.ini, Paths, "Old=1"
qsn.ini, Paths,, "Added=yes"
qsn.ini, Paths, "Missing", "Never=1", 2
%10%\qsn.ini, Paths, "Logs=elsewhere", "Logs=E:\none", 3
[ini_fields]
qsn.ini, Paths, Drivers, qsa, qsc
qsn.ini, Paths, Drivers,, qsd
qsn.ini, Paths, Drivers, qsb
[ini_reg]
qsn.ini, Legacy,, HKLM, Software\QSN\Legacy
[binary_reg]
HKLM, Software\QSN\qsleg, Mask, 1, 0a, ff, 00
HKLM, Software\QSN\qsleg, Wide, 0x000B0001, 01, 02, 03, 04, 05, 06, 07, 08
HKLM, Software\QSN\qsleg, Typed, 0x00030001, 01, 02
HKLM, Software\QSN\qsleg, Modes, 0x00010008, fast
HKLM, Software\QSN\qsleg, Modes, 0x00010008, safe, FAST
)");
    CInf inf(Inf("ini.inf").c_str());
    int reboot = 0;
    ASSERT_TRUE(inf.InstallNamedSection(u"S", reboot, false));

    // Replaced, deleted and added entries; nothing where only a replacement
    // was asked for and the old entry (by key, or by key and value) is not
    // there. Fields replaced, appended and removed.
    EXPECT_EQ(ReadFile(scope_->Root() / "win" / "qsn.ini"),
              "[Paths]\nLogs=D:\\logs\nDrivers=qsc qsd\nAdded=yes\n[Legacy]\nQueue=32\nMode=fast\n");
    // The INI section's entries carried into the registry as texts.
    CStr text;
    ASSERT_TRUE(CRegistryKey(u"Software\\QSN\\Legacy").ReadString(u"Mode", text));
    EXPECT_EQ(Narrow(text.c_str()), "fast");
    ASSERT_TRUE(CRegistryKey(u"Software\\QSN\\Legacy").ReadString(u"Queue", text));
    EXPECT_EQ(Narrow(text.c_str()), "32");

    win::BYTE bytes[16] = {};
    win::DWORD size = sizeof bytes;
    win::DWORD type = 0;
    ASSERT_TRUE(CRegistryKey(u"Software\\QSN\\qsleg").ReadValue(u"Mask", bytes, size, type));
    EXPECT_EQ(type, win::REG_BINARY);
    EXPECT_EQ(std::vector<win::BYTE>(bytes, bytes + size), (std::vector<win::BYTE>{0x0A, 0xFF, 0x00}));
    // Bytes with their type in the flags' high word: a 64-bit number, and
    // bytes typed as bytes.
    size = sizeof bytes;
    ASSERT_TRUE(CRegistryKey(u"Software\\QSN\\qsleg").ReadValue(u"Wide", bytes, size, type));
    EXPECT_EQ(type, win::REG_QWORD);
    EXPECT_EQ(std::vector<win::BYTE>(bytes, bytes + size), (std::vector<win::BYTE>{1, 2, 3, 4, 5, 6, 7, 8}));
    size = sizeof bytes;
    ASSERT_TRUE(CRegistryKey(u"Software\\QSN\\qsleg").ReadValue(u"Typed", bytes, size, type));
    EXPECT_EQ(type, win::REG_BINARY);
    EXPECT_EQ(std::vector<win::BYTE>(bytes, bytes + size), (std::vector<win::BYTE>{1, 2}));
    win::BYTE modes[64] = {};
    size = sizeof modes;
    ASSERT_TRUE(CRegistryKey(u"Software\\QSN\\qsleg").ReadValue(u"Modes", modes, size, type));
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(modes), size / 2),
              std::u16string(u"fast\0safe\0\0", 11)); // appended once, "FAST" being there

    // Bits of a binary value: set, then cleared.
    scope_->Write("bits.inf", "[Version]\nSignature=\"$Windows NT$\"\n[B]\nBitReg=bits\n[bits]\n"
                              "HKLM,Software\\QSN\\qsleg,Mask,1,0x80,2\nHKLM,Software\\QSN\\qsleg,Mask,0,0x0F,1\n");
    const win::HINF bits = win::SetupOpenInfFileW(Inf("bits.inf").c_str(), nullptr, win::INF_STYLE_WIN4, nullptr);
    ASSERT_TRUE(win::SetupInstallFromInfSectionW(nullptr, bits, u"B", win::SPINST_BITREG, nullptr, nullptr, 0,
                                                 nullptr, nullptr, nullptr, nullptr));
    win::SetupCloseInfFile(bits);
    size = sizeof bytes;
    ASSERT_TRUE(CRegistryKey(u"Software\\QSN\\qsleg").ReadValue(u"Mask", bytes, size, type));
    EXPECT_EQ(std::vector<win::BYTE>(bytes, bytes + size), (std::vector<win::BYTE>{0x0A, 0xF0, 0x80}));
}

// INI files have no comments after a value and no continued lines: ";"
// and a final "\" are the value's own. A field update that changes nothing
// leaves the line as written; one that changes a field keeps the rest; the
// values carried into the registry, and moved there, are whole.
TEST_F(InfInstallerTest, IniValuesKeepSemicolonsAndFinalBackslashes)
{
    std::filesystem::create_directories(scope_->Root() / "win");
    const std::filesystem::path ini = scope_->Root() / "win" / "qsn.ini";
    std::ofstream(ini) << "[Paths]\nPath=C:\\a;C:\\b\nTail=abc\\\nNext=1\nList=x;1  y\n"
                       << "[Legacy]\nNote=a;b\nSearch=C:\\a;D:\\b\n";
    scope_->Write("ini.inf", R"([Version]
Signature = "$Windows NT$"
[S]
UpdateIniFields = ini_fields
Ini2Reg = ini_reg
[ini_fields]
qsn.ini, Paths, Path, nothing, other
qsn.ini, Paths, Tail, nothing, other
qsn.ini, Paths, List, y, z
[ini_reg]
qsn.ini, Legacy, Note, HKLM, Software\QSN\Notes
qsn.ini, Legacy, Search, HKLM, Software\QSN\Notes, 1
)");
    CInf inf(Inf("ini.inf").c_str());
    int reboot = 0;
    ASSERT_TRUE(inf.InstallNamedSection(u"S", reboot, false));
    EXPECT_EQ(ReadFile(ini), "[Paths]\nPath=C:\\a;C:\\b\nTail=abc\\\nNext=1\nList=x;1 z\n[Legacy]\nNote=a;b\n");
    const struct {
        const char16_t* name;
        const char* value;
    } values[] = {{u"Note", "a;b"}, {u"Search", "C:\\a;D:\\b"}};
    for (const auto& value : values) {
        CStr text;
        ASSERT_TRUE(CRegistryKey(u"Software\\QSN\\Notes").ReadString(value.name, text)) << value.value;
        EXPECT_EQ(Narrow(text.c_str()), value.value);
    }
}

// A field is all that lies between blanks (or commas): "=" inside one is
// its own, and a field is compared and written whole. A value in quotes is
// written back in them.
TEST_F(InfInstallerTest, IniFieldsAreComparedAndWrittenWhole)
{
    std::filesystem::create_directories(scope_->Root() / "win");
    const std::filesystem::path ini = scope_->Root() / "win" / "qsn.ini";
    std::ofstream(ini) << "[F]\nFlags=mode=fast debug\nList=a=1,a,b\nSet=a=1 c=3 d\nQuoted=\"x y\"\n";
    scope_->Write("ini.inf", R"([Version]
Signature = "$Windows NT$"
[S]
UpdateIniFields = ini_fields
[ini_fields]
qsn.ini, F, Flags, debug, trace
qsn.ini, F, List, a,, 2
qsn.ini, F, Set, "c=3"
qsn.ini, F, Quoted, y, z
)");
    CInf inf(Inf("ini.inf").c_str());
    int reboot = 0;
    ASSERT_TRUE(inf.InstallNamedSection(u"S", reboot, false));
    EXPECT_EQ(ReadFile(ini), "[F]\nFlags=mode=fast trace\nList=a=1,b\nSet=a=1 d\nQuoted=\"x z\"\n");
}

// Bytes of a type the registry has no text or number form for are kept as
// they were written, type and all; a number that does not fit its 32 bits
// is refused, and the log says why. INI files keep their encoding, a key
// moved into the registry takes out only the line it was read from, and an
// INI file that is a link is neither read nor replaced.
TEST_F(InfInstallerTest, RegistryAndIniValuesArriveUnchanged)
{
    std::filesystem::create_directories(scope_->Root() / "win");
    const std::filesystem::path win = scope_->Root() / "win";
    std::string wide = "\xFE\xFF";
    for (const char c : std::string("[S]\r\nA=1\r\n")) {
        wide += std::string{'\0', c};
    }
    std::ofstream(win / "wide.ini", std::ios::binary) << wide;
    std::ofstream(win / "twice.ini") << "[Legacy]\nTwice=first\nTwice=second\n";
    scope_->Write("values.inf", R"([Version]
Signature = "$Windows NT$"
[S]
AddReg = typed_reg
UpdateInis = ini_lines
Ini2Reg = ini_reg
[typed_reg]
HKLM, Software\QSN\Typed, Expand, 0x00020001, 41, 00, 42, ff
HKLM, Software\QSN\Typed, Resources, 0x00080001, 01, 02
HKLM, Software\QSN\Typed, Text, 0x00010001, 0xFFFFFFFF
[ini_lines]
wide.ini, S,, "B=2"
[ini_reg]
twice.ini, Legacy, Twice, HKLM, Software\QSN\Legacy, 1
)");
    CInf inf(Inf("values.inf").c_str());
    int reboot = 0;
    ASSERT_TRUE(inf.InstallNamedSection(u"S", reboot, false));

    win::HKEY key = nullptr;
    ASSERT_EQ(win::RegOpenKeyExA(win::HKEY_LOCAL_MACHINE, "Software\\QSN\\Typed", 0, win::KEY_READ, &key), 0);
    const struct {
        const char* name;
        win::DWORD type;
        std::vector<win::BYTE> bytes;
    } values[] = {{"Expand", win::REG_EXPAND_SZ, {0x41, 0x00, 0x42, 0xFF}},
                  {"Resources", 8, {0x01, 0x02}},
                  {"Text", win::REG_DWORD, {0xFF, 0xFF, 0xFF, 0xFF}}};
    for (const auto& value : values) {
        win::BYTE bytes[16] = {};
        win::DWORD size = sizeof bytes;
        win::DWORD type = 0;
        ASSERT_EQ(win::RegQueryValueExA(key, value.name, nullptr, &type, bytes, &size), 0) << value.name;
        EXPECT_EQ(type, value.type) << value.name;
        EXPECT_EQ(std::vector<win::BYTE>(bytes, bytes + size), value.bytes) << value.name;
    }
    win::RegCloseKey(key);
    // A wide read hands the kept bytes as they are, too.
    win::BYTE bytes[16] = {};
    win::DWORD size = sizeof bytes;
    win::DWORD type = 0;
    ASSERT_TRUE(CRegistryKey(u"Software\\QSN\\Typed").ReadValue(u"Expand", bytes, size, type));
    EXPECT_EQ(type, win::REG_EXPAND_SZ);
    EXPECT_EQ(std::vector<win::BYTE>(bytes, bytes + size), (std::vector<win::BYTE>{0x41, 0x00, 0x42, 0xFF}));

    std::string wider = "\xFE\xFF";
    for (const char c : std::string("[S]\r\nA=1\r\nB=2\r\n")) {
        wider += std::string{'\0', c};
    }
    EXPECT_EQ(ReadFile(win / "wide.ini"), wider);
    CStr text;
    ASSERT_TRUE(CRegistryKey(u"Software\\QSN\\Legacy").ReadString(u"Twice", text));
    EXPECT_EQ(Narrow(text.c_str()), "first");
    EXPECT_EQ(ReadFile(win / "twice.ini"), "[Legacy]\nTwice=second\n");

    // A number above 32 bits fails the install, with its reason in the log.
    Common::shared_ptr<Common::OutputStreamToBuffer> log(new Common::OutputStreamToBuffer);
    Common::AddLogSink(Common::LogLevel::VerboseFileMask, Common::shared_ptr<Common::OutputStream>(log));
    scope_->Write("big.inf", "[Version]\nSignature=\"$Windows NT$\"\n[S]\nAddReg=r\n[r]\n"
                             "HKLM,Software\\QSN\\Big,Value,0x00010001,0x123456789\n");
    EXPECT_FALSE(CInf(Inf("big.inf").c_str()).InstallNamedSection(u"S", reboot, false));
    EXPECT_NE(log->GetText().find("Setup refused the INF line \"HKLM, Software\\QSN\\Big, Value, 0x00010001, "
                                  "0x123456789\": its value \"0x123456789\" is no 32-bit number."),
              std::string::npos)
        << log->GetText();
    Common::ResetLoggingForTests();
    win::DWORD number = 0;
    EXPECT_FALSE(CRegistryKey(u"Software\\QSN\\Big").ReadDword(u"Value", number));

    // An INI file that is a link: the install fails, the link stays and
    // its target is not written.
    std::ofstream(win / "target.ini") << "[S]\nA=1\n";
    std::filesystem::create_symlink(win / "target.ini", win / "link.ini");
    scope_->Write("link.inf", "[Version]\nSignature=\"$Windows NT$\"\n[S]\nUpdateInis=u\n[u]\nlink.ini, S,, \"B=2\"\n");
    EXPECT_FALSE(CInf(Inf("link.inf").c_str()).InstallNamedSection(u"S", reboot, false));
    EXPECT_TRUE(std::filesystem::is_symlink(win / "link.ini"));
    EXPECT_EQ(ReadFile(win / "target.ini"), "[S]\nA=1\n");
}

// An INI file that cannot be read as one (a FIFO, which would hold its
// reader, a folder, a link to a device or to nothing) fails each INI part
// at once, instead of reading as empty.
TEST_F(InfInstallerTest, IniFilesThatAreNoRegularFilesFailEveryIniPart)
{
    const std::filesystem::path win = scope_->Root() / "win";
    std::filesystem::create_directories(win);
    const struct {
        const char* kind;
        void (*make)(const std::filesystem::path& path);
    } kinds[] = {
        {"FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
        {"link to /dev/zero", [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); }},
        {"dangling link", [](const std::filesystem::path& p) { std::filesystem::create_symlink(p.string() + ".gone", p); }},
    };
    const char* parts[] = {"UpdateInis=p\n[p]\nodd.ini, S, \"K\"\n",
                           "UpdateIniFields=p\n[p]\nodd.ini, S, K, f\n",
                           "Ini2Reg=p\n[p]\nodd.ini, S,, HKLM, Software\\QSN\\Odd\n"};
    for (const auto& kind : kinds) {
        kind.make(win / "odd.ini");
        for (const char* part : parts) {
            scope_->Write("odd.inf", std::string("[Version]\nSignature=\"$Windows NT$\"\n[S]\n") + part);
            int reboot = 0;
            EXPECT_FALSE(CInf(Inf("odd.inf").c_str()).InstallNamedSection(u"S", reboot, false))
                << kind.kind << ": " << part;
        }
        std::filesystem::remove(win / "odd.ini");
    }
}

constexpr const char* kVirtualInf = R"([Version]
Signature = "$Windows NT$"
Class = System
ClassGUID = {4D36E97D-E325-11CE-BFC1-08002BE10318}
Provider = QSN
DriverVer = 05/01/2024, 2.1.0.7
[Manufacturer]
QSN = Models, NTamd64
[Models.NTamd64]
"QSN Virtual Bus" = Virtual_Inst, QSVIRT
[Virtual_Inst.Services]
AddService = qsvirt, 2, virt_service
[virt_service]
ServiceType = 1
StartType = 3
ErrorControl = 1
ServiceBinary = %12%\qsvirt.sys
)";

TEST_F(InfInstallerTest, RootDeviceGetsTheInfsDriverAndItsUpdate)
{
    scope_->Write("virtual.inf", kVirtualInf);
    CInf inf(Inf("virtual.inf").c_str());
    inf.SetDeviceKind(CInf::kRootDevice);
    int reboot = 0;
    EXPECT_TRUE(inf.InstallLegacyDevice(reboot));
    EXPECT_EQ(reboot, 0);
    const auto nodes = win::GetMachine().GetDeviceNodeSnapshot();
    const auto& found = nodes->WithInstanceId("ROOT\\QSVIRT\\0000");
    ASSERT_EQ(found.size(), 1u);
    const win::DeviceNode& device = nodes->Nodes()[found.front()];
    ASSERT_TRUE(device.driver);
    EXPECT_EQ(device.driver->description, "QSN Virtual Bus");
    EXPECT_EQ(device.driver->provider, "QSN");
    EXPECT_EQ(device.driver->infName, "virtual.inf");
    EXPECT_EQ(device.driver->version, 0x0002000100000007u);
    EXPECT_TRUE(CServiceEntry(u"qsvirt").HasRootDevice());
}

// An install section that is there without lines has nothing to do: the
// installation goes on to the services and the device.
TEST_F(InfInstallerTest, AnEmptyInstallSectionIsNoFailure)
{
    scope_->Write("virtual.inf", std::string(kVirtualInf) + "[Virtual_Inst]\n");
    CInf inf(Inf("virtual.inf").c_str());
    inf.SetDeviceKind(CInf::kRootDevice);
    int reboot = 0;
    EXPECT_TRUE(inf.InstallLegacyDevice(reboot));
    EXPECT_EQ(Nodes("ROOT\\QSVIRT\\0000"), 1u);
    EXPECT_TRUE(CServiceEntry(u"qsvirt").HasRootDevice());
}

TEST_F(InfInstallerTest, LegacyDeviceOutlivesTheProcessUntilRemoved)
{
    const std::string state = SimTest::FreshStateDirectory();
    {
        SimTest::MachineScope machine(CompInstTest::Machine(), state);
        CInf inf(Inf("qsleg.inf").c_str());
        int reboot = 0;
        ASSERT_TRUE(inf.InstallLegacyDevice(reboot));
    }
    SimTest::MachineScope machine(CompInstTest::Machine(), state);
    CServiceEntry service(u"qsleg");
    EXPECT_TRUE(service.HasLegacyDevice());
    EXPECT_FALSE(RemoveLegacyDevice(service, u"LegacyDriver")); // of another class
    EXPECT_FALSE(RemoveLegacyDevice(service, u"NoSuchClass"));
    EXPECT_TRUE(RemoveLegacyDevice(service, u"SCSIAdapter"));
    EXPECT_FALSE(service.HasLegacyDevice());
    EXPECT_FALSE(RemoveLegacyDevice(service, u"SCSIAdapter")); // gone already
    SimTest::MachineScope reopened(CompInstTest::Machine(), state);
    EXPECT_EQ(Nodes("ROOT\\LEGACY_QSLEG\\0000"), 0u);
}

} // namespace
