// A new array lives in the library alone until its first logical drive is
// made. However its "Create logical drive" page is left without making one
// (the page reloaded, Refresh, another page opened in its place, the page
// closed), the array goes with it, and the tree the page reads next lists
// what the console lists: the arrays and free drives of before. Slot 2 of
// the default machine, whose six drives are all free.
#include "app/cli/tests/PageAndConsoleFixture.h"
#include "app/webui/OPLState.h"

#include <sstream>

namespace CliTest {
namespace {

enum class Leave {
    Reload, // the page's last call, then a new page's first reading
    Refresh, // the bar's Refresh
    Replaced, // another page opened while it is open, then closed
    // Likewise, on a drive of slot 1: the library's selection leaves slot 2,
    // and with it that controller's lock.
    ReplacedElsewhere,
    Closed, // the page closed as a dismissed page is
};

struct LeaveCase {
    const char* what;
    // Console lines run first.
    std::vector<std::string> before;
    // Places among slot 2's free drives once those lines ran, as the tree
    // lists them (at first 1I:1:1-4, 2E:2:1-2).
    std::vector<std::size_t> chosen;
    Leave leave;
};

void PrintTo(const LeaveCase& c, std::ostream* out)
{
    *out << c.what;
}

// What a listing holds of slot 2: its arrays and its free drives.
struct Slot2 {
    std::size_t arrays = 0;
    std::size_t free = 0;
    bool operator==(const Slot2&) const = default;
};

void PrintTo(const Slot2& slot, std::ostream* out)
{
    *out << slot.arrays << " arrays, " << slot.free << " free drives";
}

class CreatePageLeft : public PageAndConsole {
protected:
    void SetUp() override
    {
        machine_ = "platform/sim/machines/default.json";
        PageAndConsole::SetUp();
        for (const std::string& id : VWDOPL::EnumerateDevices("TypeOrrinArrayController"))
            if (VWDOPL_PRIVATE::GetOPLState().deviceManager.GetDevice(id)->GetValueFor("ATTR_NAME_SLOT") == "2")
                slot2_ = id;
        ASSERT_FALSE(slot2_.empty());
    }

    std::vector<std::string> Listed(const std::string& type, const std::string& parent)
    {
        const auto [listed, answer] = Rpc("EnumerateDevices", {type, parent});
        EXPECT_TRUE(listed) << type << ": " << error_;
        return answer.value("K", std::vector<std::string>());
    }

    // As the page reads its tree: from no selection, the controllers, then
    // slot 2's branch.
    Slot2 TreeRead()
    {
        Rpc("ClearDeviceSelection", {});
        Listed("TypeOrrinArrayController", "");
        return {Listed("TypeLogicalArray", slot2_).size() + Listed("TypeOrrinCacheArray", slot2_).size(),
                Listed("TypeUnassignedDrive", slot2_).size()};
    }

    Slot2 ConsoleListing()
    {
        std::istringstream lines(Console("ctrl slot=2 show config"));
        Slot2 slot;
        bool free = false;
        for (std::string line; std::getline(lines, line);) {
            if (line.starts_with("   array "))
                ++slot.arrays;
            if (line.starts_with("   ") && !line.starts_with("    "))
                free = line == "   unassigned";
            else if (free && line.find("physicaldrive ") != std::string::npos)
                ++slot.free;
        }
        return slot;
    }

    // "Create array" on the drives, as the page opens it: one drive's action,
    // or the action of several chosen together.
    void CreateArrayOn(const std::vector<std::string>& drives)
    {
        if (drives.size() == 1) {
            ASSERT_TRUE(Rpc("EnumerateOperations", {"TypeUnassignedDrive", drives.front()}).first) << error_;
            const auto [opened, page] = Rpc("GetOperationDetails", {"OPERATION_WRITE_CREATE_ARRAY", drives.front()});
            ASSERT_TRUE(opened) << error_;
            ASSERT_EQ(page["K"].value("Name", ""), "OPERATION_WRITE_CREATE_LOGICAL_DRIVE");
            return;
        }
        std::vector<std::string> details = drives;
        details.push_back("0");
        ASSERT_TRUE(Rpc("GetDeviceDetails", details).first) << error_;
        std::vector<std::string> combined = {"TypeUnassignedDrive"};
        combined.insert(combined.end(), drives.begin(), drives.end());
        ASSERT_TRUE(Rpc("EnumerateCombineOperations", combined).first) << error_;
        const auto [opened, page] = Rpc("ExecuteCombineOperation", {"OPERATION_WRITE_CREATE_ARRAY"});
        ASSERT_TRUE(opened) << error_;
        ASSERT_EQ(page["K"].value("Name", ""), "OPERATION_WRITE_CREATE_LOGICAL_DRIVE");
    }

    void LeavePage(Leave leave, const std::string& drive)
    {
        switch (leave) {
        case Leave::Reload:
            Rpc("ExitApplication", {});
            return;
        case Leave::Refresh:
            Rpc("ClearMasterDeviceSelection", {});
            return;
        case Leave::Replaced:
            ASSERT_TRUE(Rpc("GetOperationDetails", {"OPERATION_WRITE_DEVICE_BLINK", drive}).first) << error_;
            Rpc("CancelOperation", {});
            return;
        case Leave::ReplacedElsewhere: {
            const std::vector<std::string> slot1Free = Listed("TypeUnassignedDrive", controller_);
            ASSERT_FALSE(slot1Free.empty());
            ASSERT_TRUE(Rpc("GetOperationDetails", {"OPERATION_WRITE_DEVICE_BLINK", slot1Free.front()}).first)
                << error_;
            Rpc("CancelOperation", {});
            return;
        }
        case Leave::Closed:
            Rpc("CancelOperation", {});
            return;
        }
    }

    std::string slot2_;
};

class LeftCreatePage : public CreatePageLeft, public testing::WithParamInterface<LeaveCase> {};

TEST_P(LeftCreatePage, TheTreeReadNextListsWhatTheConsoleLists)
{
    const LeaveCase& c = GetParam();
    for (const std::string& line : c.before)
        ASSERT_EQ(Console(line).find("Error"), std::string::npos) << line;
    const Slot2 before = TreeRead();
    ASSERT_EQ(ConsoleListing(), before);
    const std::vector<std::string> free = Listed("TypeUnassignedDrive", slot2_);
    std::vector<std::string> drives;
    for (std::size_t place : c.chosen)
        drives.push_back(free.at(place));

    CreateArrayOn(drives);
    ASSERT_EQ(ConsoleListing(), (Slot2{before.arrays + 1, before.free - drives.size()}));
    LeavePage(c.leave, drives.front());

    EXPECT_EQ(TreeRead(), before);
    EXPECT_EQ(ConsoleListing(), before);
}

const LeaveCase kCases[] = {
    {"one drive, the page reloaded", {}, {4}, Leave::Reload},
    {"two drives chosen together, the page reloaded", {}, {4, 5}, Leave::Reload},
    {"beside arrays A and B, the page reloaded",
     {"ctrl slot=2 create type=ld drives=1I:1:1 raid=0", "ctrl slot=2 create type=ld drives=1I:1:2 raid=0"},
     {2},
     Leave::Reload},
    {"one drive, Refresh", {}, {0}, Leave::Refresh},
    {"one drive, another page opened in its place", {}, {4}, Leave::Replaced},
    {"beside array A, another page opened in its place",
     {"ctrl slot=2 create type=ld drives=1I:1:1 raid=0"},
     {4},
     Leave::Replaced},
    {"one drive, a page of slot 1 opened in its place", {}, {4}, Leave::ReplacedElsewhere},
    {"two drives chosen together, the page closed", {}, {2, 3}, Leave::Closed},
};

INSTANTIATE_TEST_SUITE_P(Cases, LeftCreatePage, testing::ValuesIn(kCases));

// The page opened in its place is a delete of array A: it holds the arrays
// as it draws them, once the new array went, and its Yes names array A
// alone as deleted, none as gone before it.
TEST_F(CreatePageLeft, ADeletePageOpenedInItsPlaceHoldsTheArraysLeft)
{
    ASSERT_EQ(Console("ctrl slot=2 create type=ld drives=1I:1:1 raid=0").find("Error"), std::string::npos);
    const Slot2 before = TreeRead();
    CreateArrayOn({Listed("TypeUnassignedDrive", slot2_).back()});
    ASSERT_EQ(ConsoleListing(), (Slot2{before.arrays + 1, before.free - 1}));

    const std::string arrayA = slot2_ + ",A:0";
    ASSERT_TRUE(Rpc("GetOperationDetails", {"OPERATION_WRITE_DELETE_ARRAY", arrayA}).first) << error_;
    const auto [asked, question] = WebUiTest::CallPageRpcAnswer("ExecuteOperation", {}, error_);
    ASSERT_EQ(question["K"].value("Status", ""), "ConfirmNeeded") << question.dump();
    const auto [answered, result] = WebUiTest::CallPageRpcAnswer("ExecuteOperation", {{"Confirmed", "Yes"}}, error_);
    ASSERT_TRUE(answered) << error_;
    EXPECT_EQ(result["K"].value("Status", ""), "ExecutedDelete") << result.dump();
    EXPECT_EQ(result.dump().find("BEFORE_YES"), std::string::npos) << result.dump();
    EXPECT_EQ(ConsoleListing(), (Slot2{before.arrays - 1, before.free + 1}));
}

} // namespace
} // namespace CliTest
