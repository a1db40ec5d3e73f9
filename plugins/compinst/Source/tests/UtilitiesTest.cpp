// Strings, file versions and the computer-model query of the plug-in.
#include "plugins/compinst/Source/CStr.h"
#include "plugins/compinst/Source/FileVersionInfo.h"
#include "plugins/compinst/Source/SystemUtilities.h"
#include "plugins/compinst/Source/TextUtilities.h"
#include "plugins/compinst/Source/WmiQuery.h"

#include "platform/Com.h"
#include "platform/FileVersion.h"
#include "platform/sim/tests/SimulatedMachineFixture.h"
#include "plugins/compinst/Source/tests/WideTestText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

using CompInstTest::Narrow;
using CompInstTest::Wide;

namespace {

std::string ModuleDirectory()
{
    win::WCHAR folder[260] = {};
    EXPECT_EQ(GetModuleDirectory(folder, 260), 1);
    return Narrow(folder);
}

} // namespace

TEST(FileVersionInfoTest, ReadsTheMachinesVersionTableForAFileThatExists)
{
    win::EmptyMachine machine;
    win::ScopedMachine scope(machine);
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "qsdriver.sys";
    std::ofstream(file) << "twelve bytes";
    machine.SetVersionResource(file.string(), {0x000A0004, 0x0000000C, 0x000A0000, 0x00000001, "QSN", "qsdriver.sys"});

    const FileVersionInfo info(Wide(file.string()).c_str());
    EXPECT_TRUE(info.IsFilled());
    EXPECT_EQ(Narrow(info.GetFileVersionText()), "10.4.0.12");
    EXPECT_EQ(Narrow(info.GetProductVersionText()), "10.0.0.1");
    EXPECT_EQ(Narrow(info.GetCompanyName()), "QSN");
    EXPECT_EQ(Narrow(info.GetInternalName()), "qsdriver.sys");
    EXPECT_EQ(info.GetSize(), 12u);
    EXPECT_FALSE(info.GetDateText().IsEmpty());

    // Deleted outside the installer, the file has no version any more.
    std::filesystem::remove(file);
    EXPECT_FALSE(FileVersionInfo(Wide(file.string()).c_str()).IsFilled());
    EXPECT_EQ(win::GetFileVersionInfoSizeW(Wide(file.string()).c_str(), nullptr), 0u);
}

TEST(FileVersionInfoTest, RelativePathResolvesBelowThePluginsFolder)
{
    win::EmptyMachine machine;
    win::ScopedMachine scope(machine);
    const std::string folder = ModuleDirectory();
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), '/');
    machine.SetVersionResource(folder + "/test-drivers/qsoa3.sys", {0x00020001, 0x00030004, 0, 0, "QSN", "qsoa3.sys"});
    std::filesystem::create_directories(folder + "/test-drivers");
    std::ofstream(folder + "/test-drivers/qsoa3.sys") << "driver";

    const FileVersionInfo relative(u"test-drivers/qsoa3.sys");
    EXPECT_EQ(Narrow(relative.GetPath()), folder + "/test-drivers/qsoa3.sys");
    EXPECT_EQ(Narrow(relative.GetFileVersionText()), "2.1.3.4");
    // An absolute path is read unchanged: nothing lies there.
    const FileVersionInfo absolute(u"/test-drivers/qsoa3.sys");
    EXPECT_EQ(Narrow(absolute.GetPath()), "/test-drivers/qsoa3.sys");
    EXPECT_FALSE(absolute.IsFilled());
    std::filesystem::remove_all(folder + "/test-drivers");
}

TEST(FileVersionInfoTest, FileWithoutResourceIsFilledWithEmptyTexts)
{
    win::EmptyMachine machine;
    win::ScopedMachine scope(machine);
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "plain.txt";
    std::ofstream(file) << "abc";

    const FileVersionInfo info(Wide(file.string()).c_str());
    EXPECT_TRUE(info.IsFilled()); // by its last-write time
    EXPECT_EQ(info.GetSize(), 3u);
    EXPECT_EQ(Narrow(info.GetFileVersionText()), "");
    EXPECT_EQ(Narrow(info.GetProductVersionText()), "");
    EXPECT_TRUE(info.GetCompanyName().IsEmpty());
    EXPECT_TRUE(info.GetDateText().IsEmpty());

    const FileVersionInfo missing(Wide(file.string() + ".gone").c_str());
    EXPECT_FALSE(missing.IsFilled());
    EXPECT_EQ(Narrow(missing.GetFileVersionText()), "");
}

TEST(FileVersionInfoTest, ComparesMostThenLeastSignificantWordsUnsigned)
{
    struct Case {
        win::DWORD ms, ls, otherMs, otherLs;
        bool newer, older, same;
    };
    const Case cases[] = {
        {0x00010002, 0, 0x00010002, 0, false, false, true},
        {0x00020000, 0, 0x00010009, 0xFFFFFFFF, true, false, false},
        {0x00010000, 1, 0x00010000, 2, false, true, false},
        // The high bit makes no version negative.
        {0x80000000, 0, 0x7FFFFFFF, 0, true, false, false},
        {0x00010000, 0x80000000, 0x00010000, 0x7FFFFFFF, true, false, false},
    };
    for (const Case& c : cases) {
        const FileVersionInfo a(0, 0, c.ms, c.ls, 0, 0, u"", 0, 0);
        const FileVersionInfo b(0, 0, c.otherMs, c.otherLs, 0, 0, u"", 0, 0);
        EXPECT_EQ(a.IsNewerThan(b), c.newer) << std::hex << c.ms << "." << c.ls;
        EXPECT_EQ(a.IsOlderThan(b), c.older) << std::hex << c.ms << "." << c.ls;
        EXPECT_EQ(a.IsSameVersion(b), c.same) << std::hex << c.ms << "." << c.ls;
    }
}

TEST(TextUtilitiesTest, FindNoCaseAndTrimTrailingSpace)
{
    EXPECT_EQ(FindNoCase(u"PCI\\VEN_1F3A&DEV_0210", u"ven_1f3a"), 4);
    EXPECT_EQ(FindNoCase(u"abc", u""), -1);
    EXPECT_EQ(FindNoCase(u"abc", nullptr), -1);
    EXPECT_EQ(FindNoCase(u"ab", u"abc"), -1);
    EXPECT_EQ(FindNoCase(u"abcabc", u"CA"), 2);
    EXPECT_EQ(CStr(u"Model Name").FindNoCase(u"NAME"), 6);

    win::WCHAR out[256];
    TrimTrailingSpace(u"Orrin Server S40  \t\r\n", out, 256);
    EXPECT_EQ(Narrow(out), "Orrin Server S40");
    TrimTrailingSpace(u" \n", out, 256);
    EXPECT_EQ(Narrow(out), "");
    // At most 255 characters are taken, so the copy always fits.
    const std::u16string longText(300, u'x');
    TrimTrailingSpace(longText.c_str(), out, 256);
    EXPECT_EQ(std::u16string(out).size(), 255u);
}

TEST(CStrTest, LentBufferComesBackUpToItsTerminatorOrCutBeforeItsLastCharacter)
{
    CStr text(u"abc");
    win::WCHAR* buffer = text.GetBuffer(8);
    EXPECT_EQ(std::u16string(buffer), u"abc");
    buffer[1] = u'\0';
    text.ReleaseBuffer();
    EXPECT_EQ(text.Text(), u"a");

    buffer = text.GetBuffer(4);
    for (int i = 0; i < 4; ++i) {
        buffer[i] = u'z'; // no terminator left
    }
    text.ReleaseBuffer();
    EXPECT_EQ(text.Text(), u"zzz");

    buffer = text.GetBuffer(0);
    buffer[0] = u'q';
    text.ReleaseBuffer(2);
    EXPECT_EQ(text.Text(), u"qz");

    CStr mixed(u"Ab\u00e9Z");
    mixed.MakeUpper();
    EXPECT_EQ(mixed.Text(), u"AB\u00e9Z"); // only ASCII letters change
    EXPECT_EQ(mixed.CompareNoCase(u"ab\u00e9z"), 0);
    EXPECT_NE(mixed.CompareNoCase(nullptr), 0);
    EXPECT_EQ(CStr(u"abcdef").Mid(2, 3).Text(), u"cde");
    EXPECT_EQ(CStr(u"abc").Mid(5, 1).Text(), u"");
}

TEST(ComputerModelTest, MatchesIgnoringCaseAndTrailingBlanks)
{
    SimTest::MachineScope sim(R"({"name": "m", "computerModel": "Orrin Server S40 \n"})");
    EXPECT_EQ(QueryComputerModel(u"orrin server s40"), 1);
    EXPECT_EQ(QueryComputerModel(u"ORRIN SERVER S40   "), 1);
    EXPECT_EQ(QueryComputerModel(u"Orrin Server S4"), 0);
}

TEST(ComputerModelTest, FailedQueryGivesErrorEleven)
{
    SimTest::MachineScope sim(R"({"name": "m", "computerModel": "Orrin Server S40", "wmi": false})");
    EXPECT_EQ(QueryComputerModel(u"Orrin Server S40"), 0);

    WmiQuery query;
    ASSERT_EQ(query.Connect(u"ROOT\\CIMV2"), 1);
    EXPECT_EQ(query.ExecQuery(u"Win32_ComputerSystem"), 0);
    EXPECT_EQ(query.GetError(), 11);
    EXPECT_EQ(Narrow(query.GetErrorText()), "An error occurred initializing the COM environment.");
}

TEST(ComputerModelTest, AThreadOfTheOtherThreadingModelCannotQuery)
{
    SimTest::MachineScope sim(R"({"name": "m", "computerModel": "Orrin Server S40"})");
    ASSERT_EQ(win::CoInitializeEx(nullptr, win::COINIT_APARTMENTTHREADED), win::S_OK);
    {
        WmiQuery query;
        EXPECT_EQ(query.GetError(), 11);
        EXPECT_EQ(query.Connect(u"ROOT\\CIMV2"), 0);
        EXPECT_EQ(QueryComputerModel(u"Orrin Server S40"), 0);
    }
    win::CoUninitialize();
    // Joined and left again by each query: the thread is free once more.
    EXPECT_EQ(QueryComputerModel(u"Orrin Server S40"), 1);
    EXPECT_EQ(QueryComputerModel(u"Orrin Server S40"), 1);
    EXPECT_EQ(win::CoInitializeEx(nullptr, win::COINIT_APARTMENTTHREADED), win::S_OK);
    win::CoUninitialize();
}

TEST(SystemQueriesTest, FreeSpaceLanguageAndProductSuite)
{
    SimTest::MachineScope sim(R"({"name": "m", "freeBytes": {"c:": 123456789}})");
    // Without a folder, the root of the system directory's drive.
    EXPECT_EQ(FreeSystemDiskSpace(nullptr), 123456789u);
    EXPECT_GT(FreeSystemDiskSpace(Wide(std::filesystem::temp_directory_path().string()).c_str()), 0u);
    EXPECT_EQ(FreeSystemDiskSpace(u"D:/"), 0u);

    CompInstTest::ScopedVariable language("LC_ALL");
    win::WCHAR code[8] = {};
    for (const auto& [locale, expected] : {std::pair<const char*, const char*>{"de_DE.UTF-8", "de"},
                                           {"ja_JP.UTF-8", "ja"},
                                           {"pt_BR.UTF-8", "en"},
                                           {"C", "en"}}) {
        language.Set(locale);
        GetSystemLanguage(code, 8);
        EXPECT_EQ(Narrow(code), expected) << locale;
    }

    const std::filesystem::path config = std::filesystem::temp_directory_path() / "suite-config";
    std::filesystem::create_directories(config);
    CompInstTest::ScopedVariable configDir("VW_CONFIG_DIR");
    configDir.Set(config.string());
    std::ofstream(config / "registry.json")
        << R"({"HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\ProductOptions": {"ProductSuite": ["Enterprise", "Terminal Server"]}})";
    EXPECT_EQ(HasProductSuite("Terminal Server"), 1);
    EXPECT_EQ(HasProductSuite("terminal server"), 0); // entries compare exactly
    EXPECT_EQ(HasProductSuite("Blade"), 0);
    std::filesystem::remove_all(config);
}
