// INF and profile files: parsing large files, parsing a file once however
// often it is opened, refusing what is not a regular file, and reading and
// writing profile values.
#include "platform/FileOperations.h"
#include "platform/InfDocument.h"
#include "platform/PrivateProfile.h"
#include "platform/SetupInf.h"
#include "platform/Utf16.h"
#include "platform/WinErrors.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace win;

class InfFiles : public testing::Test {
protected:
    void SetUp() override
    {
        const char* temporary = std::getenv("TMPDIR");
        std::string pattern = std::string(temporary != nullptr ? temporary : "/tmp") + "/vw-inf-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        directory_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(directory_); }

    std::string Write(const std::string& name, const std::string& text) const
    {
        const std::string path = directory_ + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::string directory_;
};

// 40,000 sections, each header met twice, and a line continued over 200,000
// physical lines: sizes at which parsing that grew with the square of the
// input took minutes.
TEST_F(InfFiles, LargeFilesParseWhole)
{
    std::string text = "[Version]\nSignature=\"$Windows NT$\"\n";
    for (int round = 0; round < 2; ++round) {
        for (int section = 0; section < 40000; ++section) {
            text += "[S" + std::to_string(section) + "]\nkey" + std::to_string(round) + "=v\n";
        }
    }
    text += "[Long]\nList = a";
    for (int line = 0; line < 200000; ++line) {
        text += ", b  \\ ; comment\n";
    }
    text += ", z\n";
    const InfDocument document = InfDocument::Parse(text);
    ASSERT_EQ(document.Sections().size(), 40002u);
    const InfSection* last = document.FindSection(u"s39999");
    ASSERT_NE(last, nullptr);
    ASSERT_EQ(last->lines.size(), 2u); // both parts of the section, in file order
    EXPECT_EQ(last->lines[1].key, u"key1");
    const InfSection* list = document.FindSection(u"LONG");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->lines.size(), 1u);
    ASSERT_EQ(list->lines[0].fields.size(), 200002u);
    EXPECT_EQ(list->lines[0].fields[1], u"b");
    EXPECT_EQ(list->lines[0].fields.back(), u"z");
}

TEST_F(InfFiles, AFileIsParsedOnceWhileItsBytesStayTheSame)
{
    const std::string path = Write("once.inf", "[Version]\nSignature=\"$Windows NT$\"\n[A]\nx=1\n");
    const std::u16string wide = Utf8ToUtf16(path);
    InfDocument::ForgetLoaded();
    const std::size_t before = InfDocument::LoadedParses();
    const HINF inf = SetupOpenInfFileW(wide.c_str(), nullptr, INF_STYLE_WIN4, nullptr);
    ASSERT_NE(inf, INVALID_HANDLE_VALUE);
    WCHAR names[64] = {};
    EXPECT_EQ(GetPrivateProfileSectionNamesW(names, 64, wide.c_str()), 10u);
    const HINF again = SetupOpenInfFileW(wide.c_str(), nullptr, INF_STYLE_WIN4, nullptr);
    EXPECT_EQ(InfDocument::LoadedParses() - before, 1u);

    // Changed bytes are parsed again, and the open handles keep what they read.
    Write("once.inf", "[Version]\nSignature=\"$Windows NT$\"\n[B]\n");
    EXPECT_EQ(GetPrivateProfileSectionNamesW(names, 64, wide.c_str()), 10u);
    EXPECT_EQ(std::u16string(names, 10), std::u16string(u"Version\0B\0", 10));
    EXPECT_EQ(InfDocument::LoadedParses() - before, 2u);
    INFCONTEXT line{};
    EXPECT_TRUE(SetupFindFirstLineW(inf, u"a", u"X", &line));
    SetupCloseInfFile(inf);
    SetupCloseInfFile(again);
}

// A FIFO nobody writes would hold its reader for ever; a folder is no file.
// Neither is read, written or copied.
TEST_F(InfFiles, OnlyRegularFilesAreReadOrWritten)
{
    const std::string fifo = directory_ + "/pipe.inf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, directory_}) {
        const std::u16string wide = Utf8ToUtf16(path);
        EXPECT_EQ(SetupOpenInfFileW(wide.c_str(), nullptr, INF_STYLE_WIN4, nullptr), INVALID_HANDLE_VALUE) << path;
        EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND) << path;
        WCHAR names[16] = {u'x'};
        EXPECT_EQ(GetPrivateProfileSectionNamesW(names, 16, wide.c_str()), 0u) << path;
        WCHAR value[16] = {};
        EXPECT_EQ(GetPrivateProfileStringW(u"A", u"k", u"default", value, 16, wide.c_str()), 7u) << path;
        EXPECT_FALSE(WritePrivateProfileStringW(u"A", u"k", u"v", wide.c_str())) << path;
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED) << path;
        // Nor is a package's file copied from one.
        const std::u16string copy = Utf8ToUtf16(directory_ + "/copy.sys");
        EXPECT_FALSE(CopyFileW(wide.c_str(), copy.c_str(), FALSE)) << path;
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED) << path;
    }
}

// Profile values by the rules of INI files: ";" and a final "\" belong to
// the value, one pair of quotes around it is removed, a line starting with
// ";" is a comment, and the first line of a key counts.
TEST_F(InfFiles, ProfileValuesAreReadAsIniFilesWriteThem)
{
    const std::string path = Write("rules.ini", "[Paths]\r\nPath=C:\\a;C:\\b\r\nTail=abc\\\r\nNext=1\r\n"
                                                "Spaced =  v ; w  \r\nQuoted=\" padded \"\r\n;Comment=1\r\n"
                                                "Twice=first\r\nTwice=second\r\n[Other]\r\nNext=2\r\n");
    const std::u16string file = Utf8ToUtf16(path);
    const struct {
        const char16_t* key;
        const char16_t* value;
    } cases[] = {
        {u"Path", u"C:\\a;C:\\b"}, {u"Tail", u"abc\\"},       {u"Next", u"1"},
        {u"Spaced", u"v ; w"},      {u"Quoted", u" padded "}, {u";Comment", u"(none)"},
        {u"Comment", u"(none)"},    {u"Twice", u"first"},
    };
    for (const auto& c : cases) {
        WCHAR value[32] = {};
        const DWORD length = GetPrivateProfileStringW(u"paths", c.key, u"(none)", value, 32, file.c_str());
        EXPECT_EQ(std::u16string(value, length), c.value) << Utf16ToUtf8(c.key);
    }
    // A UTF-16 profile reads the same.
    std::string wide = "\xFF\xFE";
    for (const char c : std::string("[S]\r\nList=a;b\\\r\n")) {
        wide += c;
        wide += '\0';
    }
    const std::u16string utf16 = Utf8ToUtf16(Write("wide.ini", wide));
    WCHAR value[16] = {};
    EXPECT_EQ(std::u16string(value, GetPrivateProfileStringW(u"S", u"List", u"", value, 16, utf16.c_str())),
              u"a;b\\");
}

TEST_F(InfFiles, ProfileWritesKeepTheOtherLines)
{
    const std::string path = Write("vw.ini", "; settings\r\n[Main]\r\nMode = fast ; tuned\r\nLevel=2\r\n\r\n"
                                             "[Other]\r\nKeep=1\r\n");
    const std::u16string file = Utf8ToUtf16(path);
    ASSERT_TRUE(WritePrivateProfileStringW(u"main", u"mode", u"safe", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(u"Main", u"Added", u"yes", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(u"Main", u"Level", nullptr, file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(u"New", u"First", u"1", file.c_str()));
    EXPECT_EQ(Read(path), "; settings\r\n[Main]\r\nmode=safe\r\nAdded=yes\r\n\r\n[Other]\r\nKeep=1\r\n"
                          "[New]\r\nFirst=1\r\n");
    ASSERT_TRUE(WritePrivateProfileStringW(u"Other", nullptr, nullptr, file.c_str()));
    EXPECT_EQ(Read(path), "; settings\r\n[Main]\r\nmode=safe\r\nAdded=yes\r\n\r\n[New]\r\nFirst=1\r\n");
    WCHAR value[16] = {};
    EXPECT_EQ(GetPrivateProfileStringW(u"MAIN", u"MODE", u"", value, 16, file.c_str()), 4u);
    EXPECT_EQ(std::u16string(value), u"safe");

    // A new file in an existing folder; none in a missing one.
    const std::u16string fresh = Utf8ToUtf16(directory_ + "/fresh.ini");
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"v", fresh.c_str()));
    EXPECT_EQ(Read(directory_ + "/fresh.ini"), "[S]\nk=v\n");
    const std::u16string nowhere = Utf8ToUtf16(directory_ + "/missing/x.ini");
    EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"k", u"v", nowhere.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

// An INI file that another user left, writable by all, at the name root
// writes: root's settings become root's file, which that user can read as
// before but no longer change. Root's own file keeps its mode.
TEST_F(InfFiles, AProfileWrittenOverAnotherUsersFileIsTheWriters)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root writes over another user's file";
    const struct {
        uid_t owner;
        mode_t mode;
        const char* written;
    } cases[] = {{65534, 0666, "0:0 644"}, {65534, 0600, "0:0 600"}, {0, 0664, "0:0 664"}};
    for (const auto& c : cases) {
        const std::string path = Write("planted.ini", "[S]\nk=old\n");
        ASSERT_EQ(::chown(path.c_str(), c.owner, c.owner), 0);
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"new", Utf8ToUtf16(path).c_str()));
        struct stat status {};
        ASSERT_EQ(::lstat(path.c_str(), &status), 0);
        std::ostringstream written;
        written << status.st_uid << ':' << status.st_gid << ' ' << std::oct << (status.st_mode & 07777);
        EXPECT_EQ(written.str(), c.written) << c.owner << ' ' << std::oct << c.mode;
        EXPECT_EQ(Read(path), "[S]\nk=new\n");
    }
}

} // namespace
