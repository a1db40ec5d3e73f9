// Reading INF files: the version entries, the section lists and the service.
#include "plugins/compinst/Source/Inf.h"

#include "plugins/compinst/Source/tests/WideTestText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using CompInstTest::Narrow;
using CompInstTest::Wide;

namespace {

class InfTest : public ::testing::Test {
protected:
    std::u16string Write(const std::string& name, const std::string& bytes)
    {
        const std::filesystem::path file = std::filesystem::temp_directory_path() / name;
        std::ofstream(file, std::ios::binary) << bytes;
        return Wide(file.string());
    }
};

constexpr const char* kDriverInf = R"(; A storage driver package
[Version]
Signature = "$Windows NT$"
Class = SCSIAdapter
ClassGUID = {4D36E97B-E325-11CE-BFC1-08002BE10318}
Provider = %QSN%

[DestinationDirs]
DefaultDestDir = 12
qs_files = 11, qsn

[Manufacturer]
%QSN% = Models, NTamd64

[qscisss3_Inst.NTamd64]
CopyFiles = qs_files

[qscisss3_Inst.NTamd64.Services]
AddService = %ServiceName%, 0x00000002, qs_Service_Inst, qs_EventLog_Inst ; the port driver

[qscisss3.SoftwareSettings]
AddReg = qs_settings

[second.Services]
AddService = other, 2, other_Service_Inst

[qs_Service_Inst]
ServiceType = 1
StartType = 0x0
ServiceBinary = %12%\qscisss3.sys

[qs_files]
qscisss3.sys,,,0x00004000

[Strings]
QSN = "QSN"
ServiceName = "QSCISSS3"
)";

TEST_F(InfTest, ReadsVersionSectionsAndTheServiceItAdds)
{
    CInf inf(Write("qscisss3.inf", kDriverInf).c_str());
    ASSERT_TRUE(inf.IsOpen());
    EXPECT_EQ(Narrow(inf.GetSignature()), "$Windows NT$");
    EXPECT_EQ(Narrow(inf.GetClass()), "SCSIAdapter");
    EXPECT_EQ(Narrow(inf.GetClassGuid()), "{4D36E97B-E325-11CE-BFC1-08002BE10318}");
    EXPECT_EQ(Narrow(inf.GetFolder()), std::filesystem::temp_directory_path().string() + "/");

    ASSERT_EQ(inf.CopyFilesSections().size(), 1u);
    EXPECT_EQ(Narrow(inf.CopyFilesSections()[0]), "qscisss3_Inst.NTamd64");
    ASSERT_EQ(inf.AddServiceSections().size(), 2u);
    EXPECT_EQ(Narrow(inf.AddServiceSections()[1]), "second.Services");
    ASSERT_EQ(inf.SoftwareSettingsSections().size(), 1u);

    // Without a section, the first one in file order that adds a service.
    win::WCHAR name[64] = {};
    ASSERT_TRUE(inf.GetServiceName(nullptr, name, 64));
    EXPECT_EQ(Narrow(name), "QSCISSS3");
    ASSERT_TRUE(inf.GetServiceName(u"second.Services", name, 64));
    EXPECT_EQ(Narrow(name), "other");
    EXPECT_FALSE(inf.GetServiceName(u"qs_files", name, 64));
    int start = -1;
    ASSERT_TRUE(inf.GetServiceStartType(nullptr, start));
    EXPECT_EQ(start, 0);
    EXPECT_FALSE(inf.GetServiceStartType(u"second.Services", start)); // its install section is missing
}

TEST_F(InfTest, DestinationFoldersByDirectoryId)
{
    CompInstTest::ScopedVariable systemRoot("SystemRoot");
    systemRoot.Set("/win");
    CInf inf(Write("destinations.inf", kDriverInf).c_str());
    CStr folder;
    ASSERT_TRUE(inf.GetTargetDirectory(u"qs_files", folder));
    EXPECT_EQ(Narrow(folder), "/win/system32/qsn");
    ASSERT_TRUE(inf.GetTargetDirectory(u"other_files", folder));
    EXPECT_EQ(Narrow(folder), "/win/system32/drivers");
    EXPECT_EQ(Narrow(CInf::GetDirIdPath(17)), "/win/inf");
    EXPECT_TRUE(CInf::GetDirIdPath(13).IsEmpty());
}

TEST_F(InfTest, SignatureWithoutClassLeavesClassAndGuidEmpty)
{
    CInf inf(Write("noclass.inf", "[Version]\r\nSignature=\"$Chicago$\"\r\nClassGUID={x}\r\n").c_str());
    ASSERT_TRUE(inf.IsOpen());
    EXPECT_EQ(inf.GetClass(), nullptr);
    EXPECT_EQ(inf.GetClassGuid(), nullptr); // read only after the class
    win::WCHAR name[64] = {};
    EXPECT_FALSE(inf.GetServiceName(nullptr, name, 64));
}

TEST_F(InfTest, FilesThatAreNoInfDoNotOpen)
{
    struct Case {
        const char* file;
        std::string bytes;
    };
    const Case cases[] = {
        // A Windows Installer package: a compound document.
        {"package.msi", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0\0\0", 12)},
        {"unsigned.inf", "[Version]\nClass=SCSIAdapter\n"},
        {"empty.inf", ""},
    };
    for (const Case& c : cases) {
        CInf inf(Write(c.file, c.bytes).c_str());
        EXPECT_FALSE(inf.IsOpen()) << c.file;
        EXPECT_EQ(inf.GetSignature(), nullptr) << c.file;
        EXPECT_TRUE(inf.AddServiceSections().empty()) << c.file;
    }
    EXPECT_FALSE(CInf(u"/nonexistent/driver.inf").IsOpen());
}

TEST_F(InfTest, WideFilesWithContinuedLines)
{
    // UTF-16 with its byte-order mark, as INF files often are.
    const std::u16string text = u"\uFEFF[Version]\r\nSignature=\"$Windows "
                                u"NT$\"\r\nClass=SCSI\\\r\nAdapter\r\n[Svc]\r\nAddService=\"q;s\",2,I\r\n";
    const std::string bytes(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    CInf inf(Write("wide.inf", bytes).c_str());
    ASSERT_TRUE(inf.IsOpen());
    EXPECT_EQ(Narrow(inf.GetClass()), "SCSIAdapter");
    win::WCHAR name[64] = {};
    ASSERT_TRUE(inf.GetServiceName(nullptr, name, 64));
    EXPECT_EQ(Narrow(name), "q;s"); // quoted, so no comment
}

} // namespace
