// The report commands through the executor: the file turn, the archive the
// front end keeps, the report kind the parameters choose, and the errors
// that come before or instead of a file.
#include "app/cli/tests/ConfigCommandFixture.h"
#include "app/reports/ReportGenerator.h"
#include "app/reports/tests/ZipMembers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

using CliTest::Turn;

bool DiagMentions(const ZipTest::Members& members, const std::string& text)
{
    for (const auto& member : members)
        if (member.second.find(text) != std::string::npos)
            return true;
    return false;
}

// Three controllers: slot 1 with an array, slot 2 with its drives behind
// HBA and mixed ports, slot 3 with an enclosure processor.
class DiagCommand : public CliTest::ConfigCommandFixture {
protected:
    void SetUp() override
    {
        ConfigCommandFixture::SetUp();
        StartOn("app/cli/tests/data/flash_machine.json");
    }

    // Runs the line and answers its file turn with `name`; the kept file.
    std::string ReportFile(const std::string& line, const std::string& name = "report.zip")
    {
        const Turn asked = Begin(line);
        EXPECT_EQ(asked.result, 5) << line << asked.output;
        EXPECT_EQ(asked.prompt, "x.zip") << line;
        const Turn written = Continue(name);
        EXPECT_EQ(written.output, "") << line;
        EXPECT_EQ(written.result, 1) << line;
        std::string kept;
        std::string bytes;
        EXPECT_TRUE(VWDCML_PRIVATE::GetKeptCliFile(&kept, &bytes)) << line;
        EXPECT_EQ(kept, name);
        return bytes;
    }

    // The member names of the generator's own archive for the selection the
    // browser makes: a whole class, or one device by id.
    static std::vector<std::string> GeneratorMembers(const char* deviceClass, bool ssd, const std::string& id = "")
    {
        if (id.empty()) {
            VWDRPL::DiscoverDevicesOfClass(deviceClass);
        } else {
            VWDRPL::ListDevicesOfClass(deviceClass);
            VWDRPL::SelectDevice(id);
        }
        EXPECT_TRUE(ssd ? VWDRPL::BeginSSDReport(true, nullptr) : VWDRPL::BeginKDXReport(true, nullptr));
        Common::OutputStreamToBuffer archive;
        VWDRPL::WriteReportZip(archive);
        return ZipTest::Names(ZipTest::ReadMembers(archive.GetText()));
    }

    std::string ControllerId(const std::string& slot)
    {
        return IdOf(*Below(slot, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER").begin());
    }
};

TEST_F(DiagCommand, EachReportKindWritesTheGeneratorsArchive)
{
    const std::string all = ReportFile("ctrl all diag file=x.zip");
    const std::vector<std::string> allMembers = ZipTest::Names(ZipTest::ReadMembers(all));
    EXPECT_EQ(allMembers, GeneratorMembers(VWDRPL::kClassKDXReport, false));

    // The file passes the archive program's own test where it is installed.
    if (std::system("command -v unzip >/dev/null 2>&1") == 0) {
        const std::string path = state_ + "/report.zip";
        std::ofstream(path, std::ios::binary) << all;
        EXPECT_EQ(std::system(("unzip -tq " + path + " >/dev/null").c_str()), 0);
    }

    const std::string oneReport = ReportFile("ctrl slot=3 diag file=x.zip");
    const std::vector<std::string> one = ZipTest::Names(ZipTest::ReadMembers(oneReport));
    EXPECT_EQ(one, GeneratorMembers(VWDRPL::kClassKDXReport, false, ControllerId("3")));
    // By serial number: every controller in the whole report, one in the other.
    EXPECT_TRUE(DiagMentions(ZipTest::ReadMembers(all), "OACFL000001"));
    EXPECT_TRUE(DiagMentions(ZipTest::ReadMembers(oneReport), "OACFL000003"));
    EXPECT_FALSE(DiagMentions(ZipTest::ReadMembers(oneReport), "OACFL000001"));

    // Only "on" chooses the wear report; the other switches change nothing.
    const std::string ssd = ReportFile("ctrl slot=3 genkdxrep file=x.zip ssdrpt=on");
    EXPECT_EQ(ZipTest::Names(ZipTest::ReadMembers(ssd)),
              GeneratorMembers(VWDRPL::kClassSSDReport, true, ControllerId("3")));
    const std::string kdx = ReportFile("ctrl slot=3 genssdrep file=x.zip ssdrpt=off xml=on zip=off ris=off");
    EXPECT_EQ(ZipTest::Names(ZipTest::ReadMembers(kdx)), one);

    const ZipTest::Members logs = ZipTest::ReadMembers(ReportFile("ctrl slot=3 diag file=x.zip logs=on"));
    ASSERT_FALSE(logs.empty());
    EXPECT_TRUE(logs.front().first.starts_with("serial_log_")) << logs.front().first;
}

TEST_F(DiagCommand, ErrorsComeBeforeTheFileOrInsteadOfIt)
{
    const struct {
        const char* line;
        const char* output;
    } refused[] = {
        {"ctrl slot=3 diag file=x.zip logs=on zip=off", "\nError: Invalid for this report type.\n\n"},
        {"ctrl slot=3 diag file=x.zip mode=7", "\nError: Invalid parameters.\n\n"},
        {"ctrl slot=1 ld 1 diag file=x.zip", "\nError: The target holds no controller that this report covers.\n\n"},
    };
    for (const auto& c : refused) {
        const Turn turn = Begin(c.line);
        EXPECT_EQ(turn.output, c.output) << c.line;
        EXPECT_EQ(turn.result, 3) << c.line;
        EXPECT_EQ(turn.prompt, "") << c.line;
    }

    // The front end's refusals of the file, and a name that is no plain
    // file name.
    const char kNameNeeded[] = "\nError: \n          You must provide a filename to obtain diagnostic information.\n"
                               "\n\n\n";
    const struct {
        int abortReason; // 0: answered with the name
        const char* name;
        const char* output;
    } answers[] = {
        {VWDCML_PRIVATE::kFileNameNeeded, "", kNameNeeded},
        {0, "../x.zip", kNameNeeded},
        {VWDCML_PRIVATE::kFileOpenFailed, "", "\nError: Could not open file \n\n\n"},
    };
    for (const auto& c : answers) {
        ASSERT_EQ(Begin("ctrl slot=3 diag file=x.zip").result, 5);
        const Turn answered = c.abortReason != 0 ? Abort(c.abortReason) : Continue(c.name);
        EXPECT_EQ(answered.output, c.output) << c.abortReason << c.name;
        EXPECT_EQ(answered.returnCode, 1) << c.abortReason << c.name;
    }
}

} // namespace
