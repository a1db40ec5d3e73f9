// The zipped report on the default machine: its members in order, their
// checksum file, the viewer page around the HTML rendering, the event-log
// files beside the machine and the lockup dump.
#include "app/reports/ReportArchive.h"
#include "app/reports/ReportGenerator.h"
#include "app/reports/ReportGlobals.h"
#include "app/reports/ReportViewerPages.h"
#include "app/reports/tests/ZipMembers.h"
#include "app/startup/tests/SimulatedStartupFixture.h"
#include "common/OutputStreamToBuffer.h"
#include "devicemodel/core/tests/FakeDevices.h"
#include "platform/sim/SimulatedMachine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace VWDRPL_PRIVATE::ReportArchiveTests {
namespace {

namespace fs = std::filesystem;

// Fixed output per format number: 0 HTML, 1 script, 2 XML, any other plain text. The HTML holds
// the viewer page's own tag and the sentence about the Save Report button; the archive must leave
// the first alone and reword the second.
std::string Rendering(int format)
{
    switch (format) {
    case 0:
        return "<table id=\"KDXReportTop\"></table><!.DiagHtmlOutput> <p>available by clicking on the \"Save "
               "Report\" button below</p>";
    case 1:
        return "var OrrinSSDWearGaugeReportJSON = { }";
    case 2:
        return "<?xml version=\"1.0\"?>\n<KDXReport/>";
    default:
        return "Report text\r\n";
    }
}

// Sets an environment variable for the test's lifetime.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name)
    {
        // The old value is copied before setenv runs, because the pointer from getenv may no
        // longer be valid afterwards.
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        old_ = had_ ? old : "";
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable()
    {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    bool had_;
    std::string old_;
};

class ReportArchiveTest : public StartupTest::SimulatedStartup {
protected:
    // The process id keeps parallel runs in separate folders, and remove_all clears what an
    // earlier run with the same id left. The simulated machine is started first, then the library
    // is initialised on it.
    void SetUp() override
    {
        ResetReportGlobalsForTests();
        StartupTest::SimulatedStartup::SetUp();
        programFiles_ = fs::temp_directory_path() / ("vw-archive-" + std::to_string(::getpid()));
        fs::remove_all(programFiles_);
        fs::create_directories(programFiles_ / "QS" / "Mirewatch");
        StartMachine(SimTest::ReadFile(Sim::DefaultMachinePath()));
        ASSERT_TRUE(VWDRPL::Initialize(false, nullptr));
    }
    void TearDown() override
    {
        // The report globals outlive each fixture object, so they are reset here as well as in
        // SetUp; otherwise the device root and selection of one test could reach the next.
        ResetReportGlobalsForTests();
        StartupTest::SimulatedStartup::TearDown();
        fs::remove_all(programFiles_);
    }

    void PutEventLog(const std::string& name, const std::string& content)
    {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a later Build looks for it. SetUp must have made the folder.
        std::ofstream(programFiles_ / "QS" / "Mirewatch" / name, std::ios::binary) << content;
    }

    // Joins the ids of the current selection with commas, in the selection's own order and with no
    // comma at either end; no selection gives an empty text.
    static std::string SelectedIds()
    {
        std::string ids;
        for (const auto& entry : ReportGlobals().selection)
            ids += (ids.empty() ? "" : ",") + entry.second;
        return ids;
    }

    // Fills a run whose render callback writes Rendering's fixed text, so no report has to be
    // generated first. The fixed stamp keeps the archive's bytes repeatable, and reportRoot is
    // taken at the time of the call, so discovery has to come first when lockup dumps are wanted.
    ReportArchiveRun Run(bool ssd, const std::string& ids)
    {
        ReportArchiveRun run;
        run.ssdReport = ssd;
        run.render = [](int format, Common::OutputStream& stream) { stream << Rendering(format); };
        run.ids = ids;
        run.stamp = 1700000000;
        run.reportRoot = ReportGlobals().reportRoot;
        return run;
    }

    static std::string Bytes(ReportArchive& archive)
    {
        Common::OutputStreamToBuffer out;
        archive.WriteTo(out);
        return out.GetText();
    }

    fs::path programFiles_;
};

TEST_F(ReportArchiveTest, DiagnosticArchiveMembersAndChecksums)
{
    ScopedVariable variable("ProgramFiles", programFiles_.string());
    PutEventLog("Slot1.old", "previous events of slot 1");
    PutEventLog("Slot2.txt", "current events of slot 2");
    ASSERT_TRUE(VWDRPL::DiscoverDevicesOfClass(VWDRPL::kClassKDXReport));
    ReportArchive archive;
    archive.Build(Run(false, SelectedIds()));
    const std::string bytes = Bytes(archive);
    const ZipTest::Members members = ZipTest::ReadMembers(bytes);
    // Each slot has just one of its two possible event files here, Slot1.old and Slot2.txt, and
    // the missing partner is left out without an error. The checksum file comes last.
    ASSERT_EQ(ZipTest::Names(members),
              (std::vector<std::string>{"KDXReport.htm", "KDXReport.txt", "KDXReport.xml", "Slot1.old", "Slot2.txt",
                                        "LockupDetails_slot_1.bin", "report.checksum"}));
    EXPECT_EQ(members[3].second, "previous events of slot 1");

    // One checksum line per other member, in order.
    EXPECT_EQ(members.back().second, ZipTest::ExpectedChecksums(members));

    // The rendering sits in the page's container; only the page's tag was
    // replaced, and the note points at the XML member.
    const std::string& page = members[0].second;
    const std::string& template_ = DiagnosticReportViewerPage();
    const std::size_t tag = template_.find(kDiagHtmlOutputTag);
    EXPECT_EQ(page.substr(0, tag), template_.substr(0, tag));
    EXPECT_NE(page.find("<table id=\"KDXReportTop\"></table><!.DiagHtmlOutput> <p>available in KDXReport.xml</p>"),
              std::string::npos);
    EXPECT_EQ(page.find("Save Report"), std::string::npos);

    // The dump is the controller's and stays on it.
    const std::string& dump = members[5].second;
    ASSERT_EQ(dump.size(), 6000u);
    // The length is given because the text holds a null byte; without it the string would end
    // after the newline, 13 characters in.
    EXPECT_EQ(dump.substr(0, 14), std::string("LOG t=1 line\n\0", 14));
    ReportArchive second;
    second.Build(Run(false, SelectedIds()));
    EXPECT_EQ(ZipTest::ReadMembers(Bytes(second))[5].second, dump);

    // Written twice, the same bytes.
    EXPECT_EQ(Bytes(archive), bytes);
}

TEST_F(ReportArchiveTest, LockupDumpsGoByWholeIds)
{
    ASSERT_TRUE(VWDRPL::DiscoverDevicesOfClass(VWDRPL::kClassKDXReport));
    const std::string first = ReportGlobals().selection.begin()->second;
    // Three lists: the id short of its last character, the id with a 0 added, and the whole id
    // between two empty items. Only the last may bring the dump.
    for (const std::string& ids : {first.substr(0, first.size() - 1), first + "0", "," + first + ","}) {
        ReportArchive archive;
        archive.Build(Run(false, ids));
        const ZipTest::Members members = ZipTest::ReadMembers(Bytes(archive));
        // Three renderings, the dump and the checksum file make five; the size test also guards
        // the access to index 3.
        const bool hasDump = members.size() == 5 && members[3].first == "LockupDetails_slot_1.bin";
        EXPECT_EQ(hasDump, ids == "," + first + ",") << ids;
    }
}

TEST_F(ReportArchiveTest, SSDWearArchive)
{
    ReportArchive archive;
    EXPECT_FALSE(archive.HasArchive());
    Common::OutputStreamToBuffer nothing;
    archive.WriteTo(nothing);
    EXPECT_EQ(nothing.GetLength(), 0u);

    archive.Build(Run(true, ""));
    const ZipTest::Members members = ZipTest::ReadMembers(Bytes(archive));
    ASSERT_EQ(ZipTest::Names(members),
              (std::vector<std::string>{"OrrinSSDWearGaugeReport.txt", "OrrinSSDWearGaugeReport.htm",
                                        "OrrinSSDWearGaugeReport.js", "report.checksum"}));
    // With EXPECT_TRUE a mismatch reports only false, not two whole pages. The page is stored
    // unchanged and refers by name to the variable that the .js member defines.
    EXPECT_TRUE(members[1].second == SSDWearReportViewerPage());
    EXPECT_NE(members[1].second.find("OrrinSSDWearGaugeReportJSON"), std::string::npos);
    EXPECT_TRUE(archive.HasArchive());
}

TEST(ReportArchiveHelpers, ChecksumLinesAndHexDigits)
{
    const std::uint32_t values[] = {0, 4294967295u, 0x024D0127};
    EXPECT_EQ(CrcToHex(&values[0]), "00000000");
    EXPECT_EQ(CrcToHex(&values[1]), "FFFFFFFF");
    EXPECT_EQ(CrcToHex(&values[2]), "024D0127");
    // Name, size and checksum, the numbers as eight hex digits. The checksum is Adler-32: for
    // "abc" the running sums are 98, 196 and 295, so the low half is 295 = 0127 and the high half
    // 98 + 196 + 295 = 589 = 024D. An empty member gives 1, the starting value.
    EXPECT_EQ(WriteReportChecksum("a.txt", "abc"), "a.txt:00000003:024D0127;\r\n");
    EXPECT_EQ(WriteReportChecksum("empty", ""), "empty:00000000:00000001;\r\n");
}

TEST(ReportArchiveHelpers, TakeFirstListItem)
{
    struct Case {
        std::string list;
        std::vector<std::string> items;
    } cases[] = {
        {"AC:1,AC:2", {"AC:1", "AC:2"}},
        {"AC:1,", {"AC:1"}},
        {",AC:2", {"", "AC:2"}},
        {"AC:1", {"AC:1"}},
    };
    for (const Case& c : cases) {
        std::string list = c.list;
        std::vector<std::string> items;
        // more goes in as true and comes back false once the list is used up. For "AC:1,AC:2" the
        // first call takes AC:1 and the second AC:2. A trailing comma adds no empty item, but a
        // leading one does.
        for (bool more = !list.empty(); more;) {
            std::string item;
            TakeFirstListItem(more, list, item);
            items.push_back(item);
        }
        EXPECT_EQ(items, c.items) << c.list;
    }
}

TEST(ReportArchiveHelpers, EventLogFolderAndNames)
{
    Core::DevicePtr root = CoreTest::Make<CoreTest::FakeController>(0);
    Core::DevicePtr controller = CoreTest::Make<CoreTest::FakeController>(3);
    root->AddChild(controller);
    controller->SetAttribute(Core::NamedAttribute("ATTR_NAME_UNIQUE_ID", "AC:3"));
    std::string folder, current, previous;
    EXPECT_FALSE(AddControllerEventLogs(root, "AC:3", folder, current, previous)); // no slot yet

    ScopedVariable programFiles("ProgramFiles", "/opt/pf");
    controller->SetAttribute(Core::NamedAttribute("ATTR_NAME_SLOT", "3"));
    ASSERT_TRUE(AddControllerEventLogs(root, "AC:3", folder, current, previous));
    EXPECT_EQ(folder, "/opt/pf/QS/Mirewatch/");
    EXPECT_EQ(current, "Slot3.txt");
    EXPECT_EQ(previous, "Slot3.old");
    EXPECT_FALSE(AddControllerEventLogs(root, "AC:4", folder, current, previous));

    // A slot text that could reach outside the folder names no file.
    controller->SetAttribute(Core::NamedAttribute("ATTR_NAME_SLOT", "/../../etc/x"));
    EXPECT_FALSE(AddControllerEventLogs(root, "AC:3", folder, current, previous));
    // current held Slot3.txt after the successful call, so its being empty shows that a failing
    // call leaves no old name behind.
    EXPECT_TRUE(current.empty());
}

} // namespace
} // namespace VWDRPL_PRIVATE::ReportArchiveTests
