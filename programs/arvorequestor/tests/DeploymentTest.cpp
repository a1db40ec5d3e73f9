// The application's files put into the web server's tree.
#include "programs/arvorequestor/tests/BridgeFixture.h"

#include "programs/arvoresponder/WebAppDeployment.h"

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

using namespace BridgeTesting;
namespace fs = std::filesystem;

// A file that is missing gives an empty text, so a comparison fails with a readable message
// instead of an exception.
std::string ReadText(const fs::path& path)
{
    std::stringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

class Deployment : public Bridge {
protected:
    void SetUp() override
    {
        // The base must run first, since it provides the temporary folder and the program folder
        // that the paths below are built from.
        Bridge::SetUp();
        drive_ = folder_ / "drive";
        fs::create_directories(drive_ / "qs/qspqd/webapp");
        fs::create_directories(drive_ / "qs/qspqd/data/htdocs");
        ::setenv("SystemDrive", (drive_.string() + "/").c_str(), 1);
        ::unsetenv("ARVO_HTML_PATH");
        fs::create_directories(folder_ / "PQD");
        std::ofstream(folder_ / "PQD/arvo.xml") << "registration";
        std::ofstream(folder_ / "PQD/cqs.htm") << "start page";
        // The first placeholder occurs twice, to show that only its first occurrence is replaced.
        std::ofstream(folder_ / "PQD/ipcelmclient.php")
            << "bin=%ARVO_BIN_PATH% html=%ARVO_HTML_PATH% again=%ARVO_BIN_PATH%";
        std::ofstream(programFolder_ / "arvorequestor") << "requestor";
    }
    // The variables belong to the whole process and would otherwise point later tests at a folder
    // of this one.
    void TearDown() override
    {
        ::unsetenv("SystemDrive");
        ::unsetenv("ARVO_HTML_PATH");
        Bridge::TearDown();
    }
    fs::path drive_;
};

TEST_F(Deployment, FilesLandInTheWebServersTree)
{
    ::setenv("ARVO_HTML_PATH", "/web/", 1);
    // An older copy is replaced.
    fs::create_directories(drive_ / "qs/qspqd/data/htdocs/ARVO");
    std::ofstream(drive_ / "qs/qspqd/data/htdocs/ARVO/cqs.htm") << "old";
    EXPECT_TRUE(ARVORESPONDER::DeployWebApp());
    const fs::path application = drive_ / "qs/qspqd/data/htdocs/ARVO";
    EXPECT_EQ(ReadText(drive_ / "qs/qspqd/webapp/arvo.xml"), "registration");
    EXPECT_EQ(ReadText(application / "cqs.htm"), "start page");
    EXPECT_EQ(ReadText(application / "bin/arvorequestor"), "requestor");
    // Each placeholder is replaced once; the web root loses its trailing "/".
    EXPECT_EQ(ReadText(application / "ipcelmclient.php"),
              "bin=" + programFolder_.string() + " html=/web again=%ARVO_BIN_PATH%");
}

TEST_F(Deployment, NothingWithoutTheWebServersFolders)
{
    for (const char* missing : {"qs/qspqd/data/htdocs", "qs/qspqd/webapp"}) {
        SCOPED_TRACE(missing);
        // Removed folders are not put back, so the second round runs with both gone.
        fs::remove_all(drive_ / missing);
        EXPECT_FALSE(ARVORESPONDER::DeployWebApp());
        // In the first round the folder for the registration still exists, yet nothing may be put
        // there: both folders are checked before the first file is copied.
        EXPECT_FALSE(fs::exists(drive_ / "qs/qspqd/webapp/arvo.xml"));
    }
    ::unsetenv("SystemDrive");
    EXPECT_FALSE(ARVORESPONDER::DeployWebApp());
}

TEST_F(Deployment, AReplacementThatWouldChangeTheScriptIsNotWritten)
{
    // In a double-quoted PHP string a quote would end the text and "$" would start a variable; the
    // third value holds a line break.
    for (const char* web : {"/web\"; system(\"x", "/web$x", "/web\n"}) {
        SCOPED_TRACE(web);
        ::setenv("ARVO_HTML_PATH", web, 1);
        ARVORESPONDER::ExpandTemplate((folder_ / "PQD/ipcelmclient.php").string(), (folder_ / "out.php").string());
        // The whole file is withheld, not written with its placeholder left in.
        EXPECT_FALSE(fs::exists(folder_ / "out.php"));
    }
    EXPECT_NE(Log().find("not written"), std::string::npos);
    EXPECT_EQ(ARVORESPONDER::EscapeBackslashes("C:\\A\\B\\bin"), "C:\\\\A\\\\B\\\\bin");
    EXPECT_EQ(ARVORESPONDER::ReplaceFirst("a-b-b", "b", "c"), "a-c-b");
    // An empty search text leaves the input as it is. A plain find would match it at position 0
    // and give "ca".
    EXPECT_EQ(ARVORESPONDER::ReplaceFirst("a", "", "c"), "a");
}

TEST_F(Deployment, PlantedLinksAreReplacedOrRefusedNeverWrittenThrough)
{
    // Someone who may write the web tree plants links to files of ours.
    const fs::path victim = folder_ / "victim.txt";
    const fs::path victimFolder = folder_ / "victim-folder";
    std::ofstream(victim) << "keep";
    fs::create_directories(victimFolder);
    const fs::path application = drive_ / "qs/qspqd/data/htdocs/ARVO";
    fs::create_directories(application);
    fs::create_symlink(victim, application / "ipcelmclient.php");
    fs::create_symlink(victim, drive_ / "qs/qspqd/webapp/arvo.xml");
    fs::create_symlink(victimFolder, application / "bin");
    // The result is true although the linked "bin" folder is refused below: it does not say that
    // every file was written, and refusals appear in the log.
    EXPECT_TRUE(ARVORESPONDER::DeployWebApp());
    EXPECT_EQ(ReadText(victim), "keep");
    // The links to files are replaced by the files themselves.
    EXPECT_FALSE(fs::is_symlink(application / "ipcelmclient.php"));
    EXPECT_NE(ReadText(application / "ipcelmclient.php").find("bin="), std::string::npos);
    EXPECT_EQ(ReadText(drive_ / "qs/qspqd/webapp/arvo.xml"), "registration");
    // A linked folder takes nothing, and neither does one below a linked one.
    EXPECT_TRUE(fs::is_empty(victimFolder));
    EXPECT_NE(Log().find("not written to " + (application / "bin").string()), std::string::npos) << Log();
    // remove_all deletes links without following them, so the victim folder remains. In the second
    // round the application folder itself is the link.
    fs::remove_all(application);
    fs::create_symlink(victimFolder, application);
    EXPECT_TRUE(ARVORESPONDER::DeployWebApp());
    EXPECT_TRUE(fs::is_empty(victimFolder));
}

TEST_F(Deployment, AFolderOthersMayChangeTakesNothingUnlessSticky)
{
    // Root's folders all of them, as the tests run; only the modes differ.
    const fs::path documentRoot = drive_ / "qs/qspqd/data/htdocs";
    const fs::path page = documentRoot / "ARVO/cqs.htm";
    struct Case {
        const char* folder;
        fs::perms mode;
        bool written;
    };
    // The second case opens a folder above the document root, which is enough to refuse the files,
    // as whoever can write there could swap the folder below. With the sticky bit, other users
    // cannot rename or remove entries they do not own.
    const Case cases[] = {
        {"qs/qspqd/data/htdocs", fs::perms::all, false},
        {"qs/qspqd/data", fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read, false},
        {"qs/qspqd/data/htdocs", fs::perms::all | fs::perms::sticky_bit, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        fs::remove_all(documentRoot / "ARVO");
        // Both modes are reset in each round, or the folder opened by one case would still be open
        // in the next.
        fs::permissions(drive_ / "qs/qspqd/data",
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
        fs::permissions(documentRoot, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
        fs::permissions(drive_ / c.folder, c.mode);
        EXPECT_TRUE(ARVORESPONDER::DeployWebApp());
        EXPECT_EQ(fs::exists(page), c.written);
        EXPECT_EQ(fs::exists(documentRoot / "ARVO/bin/arvorequestor"), c.written);
        // The registration lies beside, in a folder nobody else may change.
        EXPECT_EQ(ReadText(drive_ / "qs/qspqd/webapp/arvo.xml"), "registration");
    }
    EXPECT_NE(Log().find("not written to " + documentRoot.string() + ": "), std::string::npos) << Log();

    // The folders deployment makes are its owner's alone, whatever the umask.
    fs::remove_all(documentRoot / "ARVO");
    // With a umask of 0 the folders get exactly the mode that deployment asks for, here 755, so a
    // wider request could not be hidden by the umask. The old value is restored afterwards.
    const mode_t umask = ::umask(0);
    EXPECT_TRUE(ARVORESPONDER::DeployWebApp());
    ::umask(umask);
    EXPECT_TRUE(fs::exists(documentRoot / "ARVO/bin/arvorequestor"));
    EXPECT_EQ(fs::status(documentRoot / "ARVO").permissions() & fs::perms::all,
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                  fs::perms::others_exec);
}

TEST_F(Deployment, TheBrokerDeploysWhenItStarts)
{
    StartBroker();
    // The broker deploys once it holds its pipe and table.
    const fs::path requestor = drive_ / "qs/qspqd/data/htdocs/ARVO/bin/arvorequestor";
    // Deployment runs on the broker's thread, so the file may appear after StartBroker has
    // returned; the loop allows it up to 5 s (500 times 10 ms).
    for (int i = 0; i < 500 && !fs::exists(requestor); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(fs::exists(requestor));
}

} // namespace
