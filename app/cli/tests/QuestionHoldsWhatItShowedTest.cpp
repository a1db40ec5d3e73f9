// A question open on arrays while the page's console changes the
// controller under it: the page opens on its arrays, asks its question, the
// console deletes (and creates) arrays, the page reads its rows again as it
// does after a console line that changed something, and the user answers
// Yes. An array's id names its place, so after the console's delete it
// names another array: Yes must act on the arrays the question showed, or
// on nothing, and say what happened to each, by the names it showed.
#include "app/cli/tests/PageAndConsoleFixture.h"
#include "app/webui/tests/DefaultMachineFixture.h"
#include "app/webui/tests/NamedNotes.h"

#include <string>
#include <vector>

namespace CliTest {
namespace {

using Lines = std::vector<std::string>;

constexpr const char* kDeleteArray = "OPERATION_WRITE_DELETE_ARRAY";
constexpr const char* kDeleteTogether = "STR_DELETE_SELECTED_ARRAYS";
constexpr const char* kGone = "STR_ERROR_DEVICE_NO_LONGER_VALID";

struct HeldCase {
    const char* what;
    const char* machine;
    const char* operation;
    // The arrays chosen, by their place among slot 1's arrays when chosen.
    std::vector<int> chosen;
    // Typed at the console while the question is open.
    Lines console;
    // The page's status and notes after Yes ("TYPE line" each).
    const char* status;
    Lines notes;
    // Slot 1's logical drives after Yes, by label.
    Lines volumesLeft;
    // Whether the page reads its rows again before Yes; it does not while
    // its question holds the keyboard.
    bool readAgain = true;
};

void PrintTo(const HeldCase& c, std::ostream* out)
{
    *out << c.what;
}

class HeldPages : public PageAndConsole {
protected:
    nlohmann::json Page(const std::string& method, const VWDCLIENT_PRIVATE::CommandParameters& parameters)
    {
        return WebUiTest::CallPageRpcAnswer(method, parameters, error_).second.value("K", nlohmann::json());
    }

    // The controller's branch, as the tree lists it.
    void Tree() { Rpc("EnumerateDevices", {"TypeLogicalArray", controller_}); }

    std::string ArrayId(int place) const { return controller_ + ",A:" + std::to_string(place); }

    // The rows chosen, read as the pane reads them, and the page's question.
    nlohmann::json Ask(const std::string& operation, const WebUiTest::Ids& ids)
    {
        Tree();
        Rpc("SelectDevice", ids);
        WebUiTest::Ids read = ids;
        read.push_back("3");
        Rpc("GetDeviceDetails", read);
        // Several arrays' page is its own question.
        if (ids.size() > 1)
            return Page("ExecuteCombineOperation", WebUiTest::UnnamedParameters({operation}));
        Page("GetOperationDetails", WebUiTest::UnnamedParameters({operation, ids.front()}));
        return Page("ExecuteOperation", {});
    }

    // What the page does after a console line that changed something: the
    // controller is read again, then its branch and the rows it shows.
    void ReadAgain(const WebUiTest::Ids& ids)
    {
        Rpc("RefreshDeviceDetails", {controller_, "0"});
        Tree();
        for (const std::string& id : ids)
            Rpc("GetDeviceDetails", {id, "0"});
    }

    nlohmann::json Yes(const VWDCLIENT_PRIVATE::CommandParameters& pairs = {})
    {
        VWDCLIENT_PRIVATE::CommandParameters confirmed = pairs;
        confirmed.push_back({"Confirmed", "Yes"});
        return Page("ExecuteOperation", confirmed);
    }

    static Lines NoteLines(const nlohmann::json& page)
    {
        Lines lines;
        for (const nlohmann::json& note : page.value("Notes", nlohmann::json::array()))
            for (const nlohmann::json& line : note.value("NoteContent", nlohmann::json::array()))
                lines.push_back(note.value("NoteType", "") + " " + line.get<std::string>());
        return lines;
    }

    Lines VolumesLeft()
    {
        Lines labels;
        const Sim::MachineDescription machine = sim_->machine().Snapshot();
        for (const Sim::LogicalDrive& drive : machine.adapters.at(0).controller->logicalDrives)
            labels.push_back(drive.label + (drive.spares.empty() ? "" : " with spares"));
        return labels;
    }
};

class QuestionHoldsWhatItShowed : public HeldPages, public testing::WithParamInterface<HeldCase> {
protected:
    void SetUp() override
    {
        machine_ = GetParam().machine;
        HeldPages::SetUp();
    }
};

TEST_P(QuestionHoldsWhatItShowed, YesActsOnTheArraysShownOrOnNothing)
{
    const HeldCase& c = GetParam();
    WebUiTest::Ids ids;
    for (int place : c.chosen)
        ids.push_back(ArrayId(place));
    const nlohmann::json question = Ask(c.operation, ids);
    ASSERT_TRUE(question.value("Status", "") == "ConfirmNeeded" || question.value("DisplayType", "") == "POPUP")
        << question.dump();
    for (const std::string& line : c.console)
        Console(line);
    if (c.readAgain)
        ReadAgain(ids);
    const nlohmann::json result = Yes();
    EXPECT_EQ(result.value("Status", ""), c.status);
    EXPECT_EQ(NoteLines(result), c.notes);
    EXPECT_EQ(VolumesLeft(), c.volumesLeft);
}

using WebUiTest::Joined;
using WebUiTest::Named;
using WebUiTest::Note;

constexpr const char* kThreeArrays = "app/webui/tests/data/three_arrays.json";
constexpr const char* kBootErase = "app/cli/tests/data/boot_erase_machine.json";
constexpr const char* kArrayA = "STR_ARRAY_NAME|A|1";
constexpr const char* kArrayB = "STR_ARRAY_NAME|B|1";
constexpr const char* kDefault = "platform/sim/machines/default.json";
constexpr const char* kArrayAWithSpare = "STR_ARRAY_NAME_WITH_SPARE|A|3";
constexpr const char* kCacheMachineArrayB = "STR_ARRAY_NAME|B|2";
constexpr const char* kCachingArrayC = "STR_CACHE_ARRAY_NAME|C|1";

INSTANTIATE_TEST_SUITE_P(
    Cases, QuestionHoldsWhatItShowed,
    testing::Values(
        // The console deletes the array shown, and the one after it takes
        // its letter and its id: Yes deletes nothing.
        HeldCase{"ArrayDeletedBeforeItsDelete", kThreeArrays, kDeleteArray, {1}, {"ctrl slot=1 array B delete forced"},
                 "ExecutedWithError", Note("WARNING", {"STR_ARRAY_DELETED_BEFORE_YES|[" + std::string(kArrayB) + "]"}),
                 {"First", "Third"}},
        HeldCase{"ArrayDeletedBeforeItsDeleteUnread", kThreeArrays, kDeleteArray, {1},
                 {"ctrl slot=1 array B delete forced"}, "ExecutedWithError",
                 Note("WARNING", {"STR_ARRAY_DELETED_BEFORE_YES|[" + std::string(kArrayB) + "]"}), {"First", "Third"},
                 false},
        HeldCase{"FirstArrayDeletedBeforeItsDelete", kThreeArrays, kDeleteArray, {0}, {"ctrl slot=1 array A delete forced"},
                 "ExecutedWithError", Note("WARNING", {"STR_ARRAY_DELETED_BEFORE_YES|[" + std::string(kArrayA) + "]"}),
                 {"Second", "Third"}},
        // A new array takes the place of the one shown.
        HeldCase{"NewArrayInThePlaceOfTheOneShown", kBootErase, kDeleteArray, {0},
                 {"ctrl slot=1 array A delete forced", "ctrl slot=1 create type=ld drives=1I:1:3,1I:1:4 raid=1 forced"},
                 "ExecutedWithError",
                 Note("WARNING", {"STR_ARRAY_DELETED_BEFORE_YES|[STR_ARRAY_NAME_WITH_SPARE|A|2]"}), {""}},
        // Of two arrays chosen, the console deletes one: the other is
        // deleted, under the name shown, and no third array goes.
        HeldCase{"FirstOfTwoChosenDeletedBeforeYes", kThreeArrays, kDeleteTogether, {0, 1},
                 {"ctrl slot=1 array A delete forced"}, "ExecutedDelete",
                 Joined({Named("NOTE", "STR_SELECTED_ARRAYS_DELETED", {kArrayB}),
                         Named("WARNING", "STR_ARRAYS_DELETED_BEFORE_YES", {kArrayA})}),
                 {"Third"}},
        HeldCase{"FirstOfTwoChosenDeletedBeforeYesUnread", kThreeArrays, kDeleteTogether, {0, 1},
                 {"ctrl slot=1 array A delete forced"}, "ExecutedDelete",
                 Joined({Named("NOTE", "STR_SELECTED_ARRAYS_DELETED", {kArrayB}),
                         Named("WARNING", "STR_ARRAYS_DELETED_BEFORE_YES", {kArrayA})}),
                 {"Third"}, false},
        // Both went: the page deleted nothing, and says so.
        HeldCase{"BothChosenDeletedBeforeYes", kThreeArrays, kDeleteTogether, {0, 1},
                 {"ctrl slot=1 array A delete forced", "ctrl slot=1 array A delete forced"}, "ExecutedWithError",
                 Named("WARNING", "STR_ARRAYS_DELETED_BEFORE_YES", {kArrayA, kArrayB}), {"Third"}, false},
        HeldCase{"SecondOfTwoChosenDeletedBeforeYes", kThreeArrays, kDeleteTogether, {1, 0},
                 {"ctrl slot=1 array B delete forced"}, "ExecutedDelete",
                 Joined({Named("NOTE", "STR_SELECTED_ARRAYS_DELETED", {kArrayA}),
                         Named("WARNING", "STR_ARRAYS_DELETED_BEFORE_YES", {kArrayB})}),
                 {"Third"}},
        // The default machine's slot 1: Array A (with spare) holds the
        // cached volume, Caching Array C its cache. Every array that went
        // is named, as the page drew it when the question opened.
        HeldCase{"CacheMachineSecondChosenDeletedBeforeYes", kDefault, kDeleteTogether, {0, 1},
                 {"ctrl slot=1 array B delete forced"}, "ExecutedDelete",
                 Joined({Named("NOTE", "STR_SELECTED_ARRAYS_DELETED", {kArrayAWithSpare}),
                         Named("NOTE", "STR_UNCHOSEN_ARRAYS_ALSO_DELETED", {kCachingArrayC}),
                         Named("WARNING", "STR_ARRAYS_DELETED_BEFORE_YES", {kCacheMachineArrayB})}),
                 {}},
        // The console's delete of Array A takes the caching array along.
        HeldCase{"CacheMachineFirstChosenDeletedBeforeYes", kDefault, kDeleteTogether, {1, 0},
                 {"ctrl slot=1 array A delete forced"}, "ExecutedDelete",
                 Joined({Named("NOTE", "STR_SELECTED_ARRAYS_DELETED", {kCacheMachineArrayB}),
                         Named("WARNING", "STR_ARRAYS_DELETED_BEFORE_YES", {kArrayAWithSpare, kCachingArrayC})}),
                 {}}),
    [](const testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.what); });

// The Yes of a question on a logical drive of the default machine's slot
// 1, after a console line that changed the controller. The page's reading
// after the line reads what the question holds: the Yes then costs what it
// costs with no line before. Without that reading, the Yes reads the
// controller first.
class YesAfterConsoleLine : public HeldPages {
protected:
    void SetUp() override
    {
        machine_ = kDefault;
        HeldPages::SetUp();
    }

    struct Commands {
        std::size_t yes = 0;
        // Of them, IDENTIFY CONTROLLER: one a reading of the controller.
        std::size_t identifies = 0;
    };

    // What "Delete logical drive" on Staging sends, on a machine started
    // afresh for each run.
    Commands Run(const Lines& console, bool readAgain)
    {
        if (runs_++ != 0) {
            // The library log's sink went with the last run.
            TearDown();
            log_ = new Common::OutputStreamToBuffer;
            SetUp();
        }
        const WebUiTest::Ids ids{Volume(5)};
        const nlohmann::json question = Ask("OPERATION_WRITE_DELETE_LOGICAL_DRIVE", ids);
        EXPECT_EQ(question.value("Status", ""), "ConfirmNeeded") << question.dump();
        for (const std::string& line : console)
            Console(line);
        if (readAgain)
            ReadAgain(ids);
        sim_->machine().Log().Clear();
        const nlohmann::json result = Yes();
        const Commands sent{sim_->machine().Log().Size(), Identifies("slot1")};
        EXPECT_EQ(result.value("Status", ""), "ExecutedDelete") << result.dump();
        EXPECT_EQ(VolumesLeft(),
                  (Lines{"System with spares", "Database with spares", "Scratch with spares", "Logs", "Cache"}));
        return sent;
    }

    int runs_ = 0;
};

TEST_F(YesAfterConsoleLine, ReadsTheControllerOnceBetweenTheLineAndTheDelete)
{
    const Lines line{"ctrl slot=1 modify rebuildpriority=high"};
    const Commands alone = Run({}, false);
    const Commands read = Run(line, true);
    const Commands unread = Run(line, false);
    EXPECT_EQ(read.yes, alone.yes);
    EXPECT_EQ(read.identifies, alone.identifies);
    EXPECT_GT(unread.identifies, alone.identifies);
}

} // namespace
} // namespace CliTest

namespace CliTest {
namespace {

// A page that changes an array without deleting it (add spares), opened
// before the console changes the controller: the spare chosen (the last
// offered) goes to the page's own array, wherever it now stands, or
// nowhere.
struct SpareCase {
    const char* what;
    const char* machine;
    // The page's array, by place when it opens.
    int place;
    Lines console;
    const char* status;
    Lines notes;
    Lines volumesLeft;
    // Where the result sends the tree: the array's place now, or none.
    int returnPlace;
};

void PrintTo(const SpareCase& c, std::ostream* out)
{
    *out << c.what;
}

class SparePageHeld : public HeldPages, public testing::WithParamInterface<SpareCase> {
protected:
    void SetUp() override
    {
        machine_ = GetParam().machine;
        HeldPages::SetUp();
    }
};

TEST_P(SparePageHeld, ActsOnItsOwnArrayOrRefuses)
{
    const SpareCase& c = GetParam();
    const std::string array = ArrayId(c.place);
    Tree();
    Rpc("SelectDevice", {array});
    const nlohmann::json page =
        Page("GetOperationDetails", WebUiTest::UnnamedParameters({"OPERATION_WRITE_MANAGE_SPARE_DRIVE", array}));
    const nlohmann::json offered = page.value("Controls", nlohmann::json::array()).at(0).value("Values", nlohmann::json());
    ASSERT_FALSE(offered.empty()) << page.dump();
    for (const std::string& line : c.console)
        Console(line);
    ReadAgain({array});
    const nlohmann::json result = Page("ExecuteOperation", {{"ATTR_NAME_UNIQUE_ID", offered.back().get<std::string>()}});
    EXPECT_EQ(result.value("Status", ""), c.status);
    EXPECT_EQ(NoteLines(result), c.notes);
    EXPECT_EQ(VolumesLeft(), c.volumesLeft);
    EXPECT_EQ(result.value("ReturnDevice", ""), c.returnPlace < 0 ? std::string() : ArrayId(c.returnPlace));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SparePageHeld,
    testing::Values(
        // The array went and a new one took its place and its id.
        SpareCase{"RefusesOnceItsArrayWentAndAnotherTookItsPlace", kBootErase, 0,
                  {"ctrl slot=1 array A delete forced", "ctrl slot=1 create type=ld drives=1I:1:3,1I:1:4 raid=1"},
                  "ExecutedWithError", Note("ERROR", {kGone}), {""}, -1},
        // The default machine with free drives beside Array B: Array A went
        // (with the caching array), and Array B, the page's, is now Array A.
        // Its RAID 0 volume takes no spare.
        SpareCase{"SparesItsArrayUnderItsNewLetter", "app/cli/tests/data/move_machine.json", 1, {"ctrl slot=1 array A delete forced"},
                  "ExecutedWithMessage", Note("NOTE", {"STR_SPARE_MANAGEMENT_SUCCESSFUL"}),
                  {"Logs with spares", "Staging"}, 0}),
    [](const testing::TestParamInfo<SpareCase>& info) { return std::string(info.param.what); });

} // namespace
} // namespace CliTest
