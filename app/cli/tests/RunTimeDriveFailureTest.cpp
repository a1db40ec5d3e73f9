// Drives failed at run time on the shipped default machine, during a rebuild
// and during a transformation: while the work runs, a volume that has lost
// redundancy and its array read so; once the work has ended every logical
// drive reads the state its members give; alike on the console and in the
// page's tree. Both figures of a rebuild started at run time stay within
// 0-100 % from its start to its end, the spare being rebuilt marked so.
// Last, the page's calls for the volumes of an array that has moved.
#include "app/cli/tests/ExecutorFixture.h"
#include "app/startup/LibraryStartup.h"
#include "app/webui/PresentationServices.h"
#include "app/webui/tests/PageRpcCall.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <tuple>

namespace CliTest {
namespace {

constexpr std::uint64_t kHours = 3600ull * 1000;

class RunTimeDriveFailure : public ExecutorFixture {
protected:
    void SetUp() override
    {
        ExecutorFixture::SetUp();
        StartExecutor(Description());
        // Taking a drive out of service is a diagnostic operation.
        VWDCOMMON::EnableDiagnosticOperations();
        RecordWholeTree();
    }

    void Run(const std::string& line)
    {
        const Turn turn = Begin(line);
        ASSERT_EQ(turn.result, 0) << line << ": " << turn.output;
    }

    // "logicaldrive N (size, RAID x, status...)" of `ld all show`, by N.
    std::map<int, std::string> ConsoleStatuses()
    {
        std::map<int, std::string> statuses;
        const std::regex row(R"(logicaldrive (\d+) \([^,]+, RAID [^,]+, ([^,)]+)(, (\d+)% complete)?)");
        std::istringstream lines(Begin("ctrl slot=1 ld all show").output);
        for (std::string line; std::getline(lines, line);) {
            std::smatch m;
            if (std::regex_search(line, m, row))
                statuses[std::stoi(m[1])] = m[2];
        }
        return statuses;
    }

    // "array X: status" of `array all show status`, by letter.
    std::map<std::string, std::string> ConsoleArrays()
    {
        std::map<std::string, std::string> statuses;
        const std::regex row(R"(^\s*array (\w+): (.*)$)");
        std::istringstream lines(Begin("ctrl slot=1 array all show status").output);
        for (std::string line; std::getline(lines, line);) {
            std::smatch m;
            if (std::regex_search(line, m, row))
                statuses[m[1]] = m[2];
        }
        return statuses;
    }

    // The drives `pd all show status` reads as failed.
    std::set<std::string> ConsoleFailedDrives()
    {
        std::set<std::string> failed;
        const std::regex row(R"(physicaldrive (\S+) \(.*\): Failed$)");
        std::istringstream lines(Begin("ctrl slot=1 pd all show status").output);
        for (std::string line; std::getline(lines, line);) {
            std::smatch m;
            if (std::regex_search(line, m, row))
                failed.insert(m[1]);
        }
        return failed;
    }

    // The members `ld N show` lists as failed, and the state its "Status:"
    // line begins with.
    std::pair<std::set<std::string>, std::string> ConsoleMembers(int number)
    {
        std::set<std::string> failed;
        std::string status;
        std::istringstream lines(Begin("ctrl slot=1 ld " + std::to_string(number) + " show detail").output);
        const std::regex member(R"(physicaldrive (\S+) \(.*, (\w[\w ]*)\)$)");
        for (std::string line; std::getline(lines, line);) {
            std::smatch m;
            if (std::regex_search(line, m, member) && m[2] == "Failed")
                failed.insert(m[1]);
            // The volume's state, before any work said beside it.
            if (const auto at = line.find("Status: "); at != std::string::npos && status.empty())
                status = line.substr(at + 8, line.find(", ", at) - at - 8);
        }
        return {failed, status};
    }

    std::map<std::string, std::string> PageSummary(const Core::DevicePtr& device)
    {
        std::map<std::string, std::string> rows;
        for (const auto& section : VWDOPL::GetDeviceDetails(IdOf(device), 0, true))
            for (const auto& [name, value] : section.rows)
                rows[name] = value;
        return rows;
    }

    virtual std::string Description() { return WebUiTest::SourcePath("platform/sim/machines/default.json"); }

    // The shipped default machine with six free drives, 2I:2:7-12, and the
    // controller's volume move and its advanced capacity expansion: array A
    // or B can move to them.
    std::string MoveMachine()
    {
        std::ifstream in(WebUiTest::SourcePath("platform/sim/machines/default.json"));
        nlohmann::json machine = nlohmann::json::parse(in);
        nlohmann::json& c = machine["adapters"][0]["controller"];
        for (const char* feature : {"volumeMove", "ace"})
            c["features"].push_back(feature);
        c["boxes"][1]["bays"] = 16;
        for (int bay = 7; bay <= 12; ++bay)
            c["physicalDrives"].push_back(
                {{"index", 33 + bay}, {"box", 2}, {"bay", bay}, {"sizeGiB", 2400}, {"rpm", 10000}});
        const std::string path = lockDirectory_ + "/move_machine.json";
        std::ofstream(path) << machine.dump();
        return path;
    }

    Core::DevicePtr Controller()
    {
        const WebUiTest::Ids controllers = VWDOPL::EnumerateDevices("TypeOrrinArrayController");
        return Manager().GetDevice(controllers.at(0));
    }
};

std::string Address(const Core::DevicePtr& drive)
{
    return drive->GetValueFor("ATTR_NAME_PORT") + ":" + drive->GetValueFor("ATTR_NAME_BOX") + ":" +
           drive->GetValueFor("ATTR_NAME_BAY");
}

const std::string kOk = "OK";
const std::string kDegraded = "Interim Recovery Mode";
const std::string kFailed = "Failed";
const std::string kFailedDrive = "Failed Physical Drive";

// A status as the console shows it, the value the page's tree holds for it,
// and the status overlay of the tree row (of a logical drive).
struct ShownStatus {
    std::string console;
    std::string attribute;
    std::string overlay;
};

const ShownStatus kShownStatuses[] = {
    {kOk, "ATTR_VALUE_STATUS_OK", "ICON_OVERLAY_STATUS_OK"},
    {kDegraded, "ATTR_VALUE_STATUS_INTERIM_RECOVERY", "ICON_OVERLAY_STATUS_WARN"},
    {kFailed, "ATTR_VALUE_STATUS_FAILED", "ICON_OVERLAY_STATUS_FAIL"},
    {kFailedDrive, "ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE", ""},
};

// A status the table does not know reads "?" in the page, which no check
// expects.
ShownStatus Shown(const std::string& console)
{
    for (const ShownStatus& shown : kShownStatuses)
        if (shown.console == console)
            return shown;
    return {console, "?", "?"};
}

struct FailureCase {
    const char* name;
    std::vector<std::string> steps;  // console lines; "wait N" lets N seconds pass
    std::set<std::string> failed;
    std::map<int, std::string> statuses;  // after the work, by console number
    std::string raidOfFirst = "5";
    // Right after the steps, while the work runs, of the volumes named.
    std::map<int, std::string> during = {};
    bool moveMachine = false;
    // The arrays named, by letter: right after the steps, and after the work.
    std::map<std::string, std::string> arraysDuring = {};
    std::map<std::string, std::string> arraysAfter = {};
    // After the work: a line `ld N show detail` holds.
    std::pair<int, std::string> detailAfter = {};
};

const FailureCase kFailureCases[] = {
    {"SpareThatHasJustTakenOverFails",
     {"pd 1I:1:1 modify disablepd forced", "wait 10", "pd 1I:1:7 modify disablepd forced"},
     {"1I:1:1", "1I:1:7"},
     {{1, kDegraded}, {2, kDegraded}, {3, kDegraded}, {4, kOk}, {5, kOk}, {6, kOk}}},
    // RAID 5 and RAID 0 fail; RAID 6 and both RAID 1+0 run degraded.
    {"ThreeDrivesInARow",
     {"pd 2I:2:1 modify disablepd forced", "pd 1I:1:1 modify disablepd forced", "pd 1I:1:2 modify disablepd forced"},
     {"2I:2:1", "1I:1:1", "1I:1:2"},
     {{1, kFailed}, {2, kDegraded}, {3, kDegraded}, {4, kDegraded}, {5, kFailed}, {6, kOk}}},
    // Logical drive 3 loses the source of the member it was rebuilding.
    {"SecondRaid6MemberFailsWhileTheSpareIsRebuilt",
     {"pd 1I:1:3 modify disablepd forced", "wait 100", "pd 1I:1:4 modify disablepd forced"},
     {"1I:1:3", "1I:1:4"},
     {{1, kFailed}, {2, kDegraded}, {3, kFailed}, {4, kOk}, {5, kOk}, {6, kOk}}},
    {"SpareRebuiltToTheEnd",
     {"pd 1I:1:2 modify disablepd forced"},
     {"1I:1:2"},
     {{1, kOk}, {2, kOk}, {3, kOk}, {4, kOk}, {5, kOk}, {6, kOk}}},
    // Logical drive 4 reads degraded while it migrates, and the migration
    // still ends: its strip size is the new one.
    {"Raid10MemberFailsDuringAStripSizeMigrationWithoutSpare",
     {"ld 6 delete forced", "ld 4 modify stripsize=64 forced", "wait 1", "pd 2I:2:1 modify disablepd forced"},
     {"2I:2:1"},
     {{1, kOk}, {2, kOk}, {3, kOk}, {4, kDegraded}, {5, kFailed}},
     "5",
     {{4, kDegraded}},
     false,
     {{"B", kFailedDrive}},
     {{"B", kFailedDrive}},
     {4, "Strip Size: 64 KB"}},
    // The host moves logical drive 3 to make room, then 1 and 2 follow; the
    // spare is rebuilt on each new layout once its data has moved, and the
    // volumes read degraded until then.
    {"SpareTakesOverDuringARaid5To6Migration",
     {"ld 6 delete forced", "wait 600", "ld 1 modify raid=6 forced", "wait 1", "pd 1I:1:2 modify disablepd forced"},
     {"1I:1:2"},
     {{1, kOk}, {2, kOk}, {3, kOk}, {4, kOk}, {5, kOk}},
     "6",
     {{1, kDegraded}, {2, kDegraded}, {3, kDegraded}},
     false,
     {{"A", kFailedDrive}},
     {{"A", kFailedDrive}}},
    // Logical drive 1 still waits, its data all in the RAID 5 layout, which
    // cannot bear two lost members; RAID 6 and RAID 1+0 can.
    {"TwoMembersFailDuringARaid5To6Migration",
     {"ld 6 delete forced", "wait 600", "ld 1 modify raid=6 forced", "wait 1", "pd 1I:1:2 modify disablepd forced",
      "pd 1I:1:3 modify disablepd forced"},
     {"1I:1:2", "1I:1:3"},
     {{1, kFailed}, {2, kDegraded}, {3, kDegraded}, {4, kOk}, {5, kOk}},
     "6",
     {{1, kFailed}, {2, kDegraded}, {3, kDegraded}},
     false,
     {{"A", kFailedDrive}},
     {{"A", kFailedDrive}}},
    // With the caching volume gone, array B moves to 2I:2:7-10, logical
    // drive 4 (RAID 1+0) first. A drive it leaves fails: logical drive 4
    // reads its data from the drive's mirror and ends whole on its new
    // drives; logical drive 5 (RAID 0) has lost its data.
    {"ADriveOfTheLayoutAMoveLeavesFails",
     {"ld 6 delete forced", "array B modify drives=2I:2:7,2I:2:8,2I:2:9,2I:2:10 forced", "wait 3",
      "pd 2I:2:2 modify disablepd forced"},
     {"2I:2:2"},
     {{1, kOk}, {2, kOk}, {3, kOk}, {4, kOk}, {5, kFailed}},
     "5",
     {{4, kDegraded}, {5, kFailed}},
     true,
     {{"B", kFailedDrive}},
     {{"B", kOk}}},
    // 2I:2:2 and 2I:2:4 mirror each other in the layout being left. Both
    // volumes lose their data at once and end their move on 2I:2:7-10: no
    // volume reads a failed drive, and array B holds none.
    {"BothDrivesOfAMirrorPairAMoveLeavesFail",
     {"ld 6 delete forced", "array B modify drives=2I:2:7,2I:2:8,2I:2:9,2I:2:10 forced", "wait 3",
      "pd 2I:2:2 modify disablepd forced", "pd 2I:2:4 modify disablepd forced"},
     {"2I:2:2", "2I:2:4"},
     {{1, kOk}, {2, kOk}, {3, kOk}, {4, kFailed}, {5, kFailed}},
     "5",
     {{4, kFailed}, {5, kFailed}},
     true,
     {{"B", kOk}},
     {{"B", kOk}}},
    // Logical drive 4 has moved (1,500 s): the drives it left no longer
    // hold its data. Logical drive 5 is still moving.
    {"DrivesLeftFailOnceTheFirstVolumeHasMoved",
     {"ld 6 delete forced", "array B modify drives=2I:2:7,2I:2:8,2I:2:9,2I:2:10 forced", "wait 1600",
      "pd 2I:2:2 modify disablepd forced", "pd 2I:2:4 modify disablepd forced"},
     {"2I:2:2", "2I:2:4"},
     {{1, kOk}, {2, kOk}, {3, kOk}, {4, kOk}, {5, kFailed}},
     "5",
     {{4, kOk}, {5, kFailed}},
     true,
     {{"B", kOk}},
     {{"B", kOk}}},
    // Array A moves to 2I:2:7-12 once logical drive 3's rebuild has ended,
    // logical drive 1 first; a drive it leaves fails while 1 moves. Each
    // volume reads the data not yet moved from the drives that remain,
    // degraded, until its move ends.
    {"ADriveOfAThreeVolumeMoveFails",
     {"ld 6 delete forced", "wait 400", "array A modify drives=2I:2:7,2I:2:8,2I:2:9,2I:2:10,2I:2:11,2I:2:12 forced",
      "wait 3", "pd 1I:1:1 modify disablepd forced"},
     {"1I:1:1"},
     {{1, kOk}, {2, kOk}, {3, kOk}, {4, kOk}, {5, kOk}},
     "5",
     {{1, kDegraded}, {2, kDegraded}, {3, kDegraded}},
     true,
     {{"A", kFailedDrive}, {"B", kOk}},
     {{"A", kOk}, {"B", kOk}}},
    // A second one: the RAID 5 being moved has lost its data; the RAID 6 has
    // no redundancy left for what it has not moved; in the RAID 1+0 each
    // drive's mirror still holds its data. Logical drive 1 ends its move
    // Failed on drives that are all healthy: array A then holds no failed
    // drive.
    {"TwoDrivesOfAThreeVolumeMoveFail",
     {"ld 6 delete forced", "wait 400", "array A modify drives=2I:2:7,2I:2:8,2I:2:9,2I:2:10,2I:2:11,2I:2:12 forced",
      "wait 3", "pd 1I:1:1 modify disablepd forced", "wait 3", "pd 1I:1:2 modify disablepd forced"},
     {"1I:1:1", "1I:1:2"},
     {{1, kFailed}, {2, kOk}, {3, kOk}, {4, kOk}, {5, kOk}},
     "5",
     {{1, kFailed}, {2, kDegraded}, {3, kDegraded}},
     true,
     {{"A", kFailedDrive}},
     {{"A", kOk}}},
    // Two new arrays shrink by a drive, each losing the drive it leaves:
    // the RAID 5 (6) goes on degraded and ends whole; the RAID 0 (7) fails
    // at once and ends on its remaining drive, healthy, so array D holds no
    // failed drive.
    {"TheDriveAShrinkLeavesFails",
     {"ld 6 delete forced", "create type=ld drives=2I:2:7,2I:2:8,2I:2:9,2I:2:10 raid=5 size=102400 forced",
      "create type=ld drives=2I:2:11,2I:2:12 raid=0 size=10240 forced",
      "array C modify drives=2I:2:7,2I:2:8,2I:2:9 forced", "array D modify drives=2I:2:11 forced", "wait 1",
      "pd 2I:2:10 modify disablepd forced", "pd 2I:2:12 modify disablepd forced"},
     {"2I:2:10", "2I:2:12"},
     {{1, kOk}, {2, kOk}, {3, kOk}, {4, kOk}, {5, kOk}, {6, kOk}, {7, kFailed}},
     "5",
     {{6, kDegraded}, {7, kFailed}},
     true,
     {{"C", kFailedDrive}, {"D", kOk}},
     {{"C", kOk}, {"D", kOk}}},
};

class VolumesAfterRunTimeFailures : public RunTimeDriveFailure,
                                    public testing::WithParamInterface<FailureCase> {
protected:
    std::string Description() override
    {
        return GetParam().moveMachine ? MoveMachine() : RunTimeDriveFailure::Description();
    }

    // The volumes and arrays named, and the failed drives, on the console
    // and in the page's tree (read again whole, as its Refresh does).
    void ExpectShown(const std::map<int, std::string>& volumes, const std::map<std::string, std::string>& arrays)
    {
        const std::set<std::string>& failed = GetParam().failed;
        const std::map<int, std::string> console = ConsoleStatuses();
        for (const auto& [number, status] : volumes) {
            SCOPED_TRACE("logical drive " + std::to_string(number));
            EXPECT_EQ(console.count(number) != 0 ? console.at(number) : "", status);
            const auto [failedMembers, shown] = ConsoleMembers(number);
            EXPECT_EQ(shown, status);
            for (const std::string& drive : failedMembers)
                EXPECT_EQ(failed.count(drive), 1u) << drive;
        }
        const std::map<std::string, std::string> consoleArrays = ConsoleArrays();
        for (const auto& [letter, status] : arrays)
            EXPECT_EQ(consoleArrays.count(letter) != 0 ? consoleArrays.at(letter) : "", status) << "array " << letter;
        const std::set<std::string> failedOnConsole = ConsoleFailedDrives();
        for (const std::string& drive : failed)
            EXPECT_EQ(failedOnConsole.count(drive), 1u) << drive;

        RecordWholeTree();
        const Core::DevicePtr controller = Controller();
        for (const Core::DevicePtr& ld : Find("ATTR_VALUE_TYPE_LOGICAL_DRIVE", controller)) {
            const std::string id = IdOf(ld);
            const auto named = volumes.find(std::stoi(id.substr(id.rfind("LD:") + 3)) + 1);
            if (named == volumes.end())
                continue;
            const ShownStatus expected = Shown(named->second);
            EXPECT_EQ(PageSummary(ld).at("ICON_OVERLAY_STATUS"), expected.overlay) << named->first;
            EXPECT_EQ(ld->GetValueFor("ATTR_NAME_STATUS"), expected.attribute) << named->first;
        }
        for (const Core::DevicePtr& array : Find("ATTR_VALUE_TYPE_ARRAY", controller)) {
            const auto named = arrays.find(array->GetValueFor("ATTR_NAME_ARRAY_LABEL"));
            if (named != arrays.end())
                EXPECT_EQ(array->GetValueFor("ATTR_NAME_STATUS"), Shown(named->second).attribute)
                    << "array " << named->first;
        }
        for (const Core::DevicePtr& drive : Find("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", controller))
            if (failed.count(Address(drive)) != 0)
                EXPECT_NE(PageSummary(drive).at("ICON_OVERLAY_STATUS"), "ICON_OVERLAY_STATUS_OK") << Address(drive);
    }
};

TEST_P(VolumesAfterRunTimeFailures, EndInTheStateTheirMembersGive)
{
    const FailureCase& c = GetParam();
    for (const std::string& step : c.steps) {
        if (step.rfind("wait ", 0) == 0)
            sim_->clock().Advance(std::stoull(step.substr(5)) * 1000);
        else
            Run("ctrl slot=1 " + step);
    }
    {
        SCOPED_TRACE("while the work runs");
        ExpectShown(c.during, c.arraysDuring);
    }
    // Long enough for every rebuild and transformation of the machine.
    sim_->clock().Advance(6 * kHours);

    EXPECT_EQ(ConsoleStatuses(), c.statuses);
    {
        SCOPED_TRACE("after the work");
        ExpectShown(c.statuses, c.arraysAfter);
    }
    EXPECT_NE(Begin("ctrl slot=1 ld 1 show").output.find("Fault Tolerance: " + c.raidOfFirst + "\n"), std::string::npos);
    if (const auto& [number, line] = c.detailAfter; number != 0)
        EXPECT_NE(Begin("ctrl slot=1 ld " + std::to_string(number) + " show detail").output.find(line),
                  std::string::npos)
            << line;

    // The page's tree, read again whole as its Refresh does (after a move
    // the console's commands rebuild the array's branch, and the volumes
    // the page found before are objects that have left the tree): the same
    // volumes with the same health, no work left.
    RecordWholeTree();
    const Core::DevicePtr controller = Controller();
    std::map<int, std::string> pageHealth;
    for (const Core::DevicePtr& ld : Find("ATTR_VALUE_TYPE_LOGICAL_DRIVE", controller)) {
        const auto rows = PageSummary(ld);
        const std::string id = IdOf(ld);
        const int number = std::stoi(id.substr(id.rfind("LD:") + 3)) + 1;
        pageHealth[number] = rows.at("ICON_OVERLAY_STATUS");
        EXPECT_EQ(rows.at("ICON_OVERLAY_ACTIVITY"), "ICON_OVERLAY_ACTIVITY_NONE") << number;
    }
    std::map<int, std::string> expectedHealth;
    for (const auto& [number, status] : c.statuses)
        expectedHealth[number] = status == kOk       ? "ICON_OVERLAY_STATUS_OK"
                                 : status == kFailed ? "ICON_OVERLAY_STATUS_FAIL"
                                                     : "ICON_OVERLAY_STATUS_WARN";
    EXPECT_EQ(pageHealth, expectedHealth);
}

INSTANTIATE_TEST_SUITE_P(DefaultMachine, VolumesAfterRunTimeFailures, testing::ValuesIn(kFailureCases),
                         [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(RunTimeDriveFailure, BothFiguresOfARunTimeRebuildFollowTheDrivesBeingRebuilt)
{
    Run("ctrl slot=1 pd 1I:1:1 modify disablepd forced");
    // The spare takes 1I:1:1's place in logical drives 1 (RAID 5, 100 GiB of
    // each drive: 200 s) and 2 (RAID 6, 500 GiB: 1000 s), and joins the
    // rebuild of logical drive 3. The console shows the rebuild's own
    // figure; the page the fault tolerance regained: with F drives for
    // fault tolerance and n being rebuilt, (F - n) * 100 / F + p / F.
    struct Point {
        std::uint64_t seconds;  // since the failure
        std::string first;  // console of logical drive 1, then the page
        std::string firstPage;
        std::string second;
        std::string secondPage;
    };
    const Point points[] = {
        {0, "Recovering, 0% complete", "0.00", "Recovering, 0% complete", "50.00"},
        {100, "Recovering, 50% complete", "50.00", "Recovering, 10% complete", "55.00"},
        {500, "OK", "", "Recovering, 50% complete", "75.00"},
        {1000, "OK", "", "OK", ""},
    };
    std::uint64_t now = 0;
    const Core::DevicePtr controller = Controller();
    for (const Point& point : points) {
        SCOPED_TRACE(std::to_string(point.seconds) + " s");
        sim_->clock().Advance((point.seconds - now) * 1000);
        now = point.seconds;
        std::map<std::string, std::string> console;
        std::istringstream lines(Begin("ctrl slot=1 ld all show status").output);
        const std::regex row(R"(logicaldrive (\d+) \(.*\): (.*)$)");
        for (std::string line; std::getline(lines, line);) {
            std::smatch m;
            if (std::regex_search(line, m, row))
                console[m[1]] = m[2];
        }
        EXPECT_EQ(console["1"], point.first);
        EXPECT_EQ(console["2"], point.second);

        std::map<std::string, std::string> page;
        for (const Core::DevicePtr& ld : Find("ATTR_VALUE_TYPE_LOGICAL_DRIVE", controller)) {
            auto rows = PageSummary(ld);
            const std::string id = IdOf(ld);
            page[id.substr(id.rfind("LD:") + 3)] = rows["COMPLETION_PERCENTAGE"];
            // Every figure the page shows stays within 0-100 %.
            if (!rows["COMPLETION_PERCENTAGE"].empty()) {
                const double percent = std::stod(rows["COMPLETION_PERCENTAGE"]);
                EXPECT_GE(percent, 0.0) << id;
                EXPECT_LE(percent, 100.0) << id;
            }
        }
        EXPECT_EQ(page["0"], point.firstPage);
        EXPECT_EQ(page["1"], point.secondPage);

        // The spare being rebuilt reads so while a rebuild runs.
        const std::string spare = Begin("ctrl slot=1 pd 1I:1:7 show status").output;
        const bool rebuilding = point.second != "OK";
        EXPECT_EQ(spare.find("): Rebuilding") != std::string::npos, rebuilding) << spare;
    }
}

// The page shows logical drive 4 while array B moves; the move ends and a
// console command reads the controller again. The moved array's branch is
// new: the ids the page holds named objects that have left the tree.
class PageAfterAMove : public RunTimeDriveFailure {
protected:
    std::string Description() override { return MoveMachine(); }

    void SetUp() override
    {
        RunTimeDriveFailure::SetUp();
        volumes_ = IdOf(Controller()) + ",LD:";
        ASSERT_TRUE(Page("RefreshDeviceDetails", {Volume(4), "1"}).first);
        Run("ctrl slot=1 ld 6 delete forced");
        Run("ctrl slot=1 array B modify drives=2I:2:7,2I:2:8,2I:2:9,2I:2:10 forced");
        sim_->clock().Advance(6 * kHours);
        Run("ctrl slot=1 ld all show");
    }

    // The id of logical drive N (as the console counts).
    std::string Volume(int number) const { return volumes_ + std::to_string(number - 1); }

    // One RPC call as the page makes it: whether it succeeded, and its answer
    // (its error text in error_).
    std::pair<bool, nlohmann::json> Page(const std::string& method, const std::vector<std::string>& values)
    {
        return WebUiTest::CallPageRpc(method, values, error_);
    }

    std::pair<bool, nlohmann::json> Call(const std::string& method,
                                         const VWDCLIENT_PRIVATE::CommandParameters& parameters)
    {
        return WebUiTest::CallPageRpc(method, parameters, error_);
    }

    std::string volumes_;
    std::string error_;
};

TEST_F(PageAfterAMove, EachVolumeAnswersWithItsCurrentDetails)
{
    // Logical drive 5 first: the page still had 4 selected.
    for (const auto& [number, method, level] : {std::tuple{5, "RefreshDeviceDetails", "1"},
                                                std::tuple{4, "GetDeviceDetails", "11"}}) {
        SCOPED_TRACE(number);
        const auto [succeeded, sections] = Page(method, {Volume(number), level});
        ASSERT_TRUE(succeeded);
        ASSERT_FALSE(sections.empty());
        const nlohmann::json& summary = sections.front();
        EXPECT_EQ(summary["LABEL"], "STR_LDRIVE_NAME|" + std::to_string(number));
        EXPECT_EQ(summary["ICON_OVERLAY_STATUS"], "ICON_OVERLAY_STATUS_OK");
        EXPECT_EQ(summary["ICON_OVERLAY_ACTIVITY"], "ICON_OVERLAY_ACTIVITY_NONE");
    }
}

TEST_F(PageAfterAMove, AnOperationOpensOnTheVolumeAsked)
{
    const auto [succeeded, page] = Page("GetOperationDetails", {"OPERATION_WRITE_DELETE_LOGICAL_DRIVE", Volume(5)});
    ASSERT_TRUE(succeeded);
    EXPECT_EQ(page["Status"], "");
    EXPECT_NE(page["Notes"].dump().find("|LABEL|" + Volume(5) + "|"), std::string::npos) << page.dump();
}

TEST_F(PageAfterAMove, AVolumeDeletedOnTheConsoleAnswersAnError)
{
    Run("ctrl slot=1 ld 5 delete forced");
    // Not found again, then forgotten: asked once more, still unknown.
    for (int ask = 0; ask < 2; ++ask) {
        const auto [succeeded, sections] = Page("RefreshDeviceDetails", {Volume(5), "1"});
        EXPECT_FALSE(succeeded) << ask;
        if (!sections.empty())
            EXPECT_NE(sections.front()["LABEL"], "STR_LDRIVE_NAME|5") << ask;
    }
    const auto [succeeded, sections] = Page("RefreshDeviceDetails", {Volume(4), "1"});
    EXPECT_TRUE(succeeded);
    ASSERT_FALSE(sections.empty());
    EXPECT_EQ(sections.front()["LABEL"], "STR_LDRIVE_NAME|4");
}

// The page still names logical drive 5, deleted on the console, while the
// library's selection is on logical drive 4: nothing may answer for 4 in
// 5's name, and its delete page above all.
TEST_F(PageAfterAMove, NothingIsAnsweredOrRunForAVolumeDeletedOnTheConsole)
{
    Run("ctrl slot=1 ld 5 delete forced");
    const std::string deletePage = "OPERATION_WRITE_DELETE_LOGICAL_DRIVE";
    const std::vector<std::pair<std::string, std::vector<std::string>>> requests = {
        {"GetOperationDetails", {deletePage, Volume(5)}},
        {"EnumerateOperations", {"TypeLogicalDrive", Volume(5)}},
        {"EnumerateDevices", {"TypePhysicalDrive", Volume(5)}},
        {"GetDeviceSortLists", {"TypeAssignedDrive", Volume(5)}},
        {"GetDeviceDetails", {Volume(5), "11"}},
        // Forgotten by now: refused all the same.
        {"GetOperationDetails", {deletePage, Volume(5)}},
    };
    for (const auto& [method, values] : requests) {
        SCOPED_TRACE(method);
        const auto [succeeded, answer] = Page(method, values);
        EXPECT_FALSE(succeeded);
        EXPECT_EQ(error_, "STR_ERROR_DEVICE_NO_LONGER_VALID");
        if (method != "GetDeviceDetails")
            EXPECT_TRUE(answer.is_null()) << answer.dump();
    }
    // No page was opened: confirming what the page would submit deletes
    // nothing.
    Call("ExecuteOperation", {{"Confirmed", "Yes"}});
    EXPECT_EQ(ConsoleStatuses().count(4), 1u);

    // Logical drive 4, named, still opens its own page; so does an empty
    // id (the page's call without a device), on the selection it made.
    for (const std::string& named : {Volume(4), std::string()}) {
        const auto [succeeded, page] = Page("GetOperationDetails", {deletePage, named});
        ASSERT_TRUE(succeeded) << error_;
        EXPECT_NE(page["Notes"].dump().find("|LABEL|" + Volume(4) + "|"), std::string::npos) << page.dump();
    }
}

} // namespace
} // namespace CliTest
