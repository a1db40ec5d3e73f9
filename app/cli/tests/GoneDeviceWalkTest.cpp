// A seeded random walk through the page's RPC calls and its console: the
// page keeps naming every device id it was ever answered with (details,
// refreshes of one or several devices, the poll's activities, operation
// pages, operation and device lists, sort lists, combine operations,
// selections and the three report requests) while the console deletes,
// moves, migrates, creates and clears and fails drives, and the machine's
// clock moves on. Whatever the ids now name, every request is answered and the
// program keeps running; the sanitizers watch every step. Now and then the
// walk lets all work end and checks the page against the console: once
// nothing runs, the poll finds no activities; a refresh lists the
// unassigned drives the console lists; and the page's details succeed for
// exactly the volumes and arrays the console still lists.
//
// The seed is printed first; VW_WALK_SEED=<seed> replays a walk, and
// VW_WALK_STEPS=<n> lengthens it.
#include "app/cli/facade/DeviceNaming.h"
#include "app/cli/tests/PageAndConsoleFixture.h"
#include "app/reports/ReportJob.h"
#include "app/webui/ControllerActivities.h"
#include "app/webui/OPLState.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <thread>

namespace CliTest {
namespace {

constexpr int kSteps = 600;
constexpr std::uint64_t kMinute = 60ull * 1000;
// Longer than any work of the machine takes at its controllers' rates.
constexpr std::uint64_t kAllWorkEnds = 100ull * 60 * kMinute;

const char* const kDeviceTypes[] = {
    "TypeOrrinArrayController", "TypeLogicalArray",   "TypeLogicalDrive",    "TypePhysicalDrive",
    "TypeAssignedDrive",        "TypeUnassignedDrive", "TypeConfiguredDrive", "TypeSolidStateDevice",
    "TypeStorageEnclosure",     "TypePhysicalDevices", "TypeCacheManager",    "TypeOrrinCache",
};
const char* const kReportClasses[] = {"RPLClassAllDevices", "RPLClassKDXReport", "RPLClassSSDReport",
                                      "RPLClassHasConsole"};
const char* const kDetailLevels[] = {"0", "1", "11"};

std::uint64_t SettingOr(const char* name, std::uint64_t fallback)
{
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : fallback;
}

class GoneDeviceWalk : public PageAndConsole {
protected:
    template <std::size_t N>
    std::string Pick(const char* const (&items)[N])
    {
        return items[Below(N)];
    }
    std::string Pick(std::initializer_list<const char*> items) { return *(items.begin() + Below(items.size())); }
    std::string Pick(const std::vector<std::string>& items) { return items[Below(items.size())]; }
    std::size_t Below(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_); }
    bool OneIn(std::size_t count) { return Below(count) == 0; }

    // The ids a device list answers, and the operations of operation
    // groups, join what the page names.
    void Harvest(const std::string& method, const nlohmann::json& key)
    {
        if (!key.is_array())
            return;
        for (const nlohmann::json& item : key) {
            if (method == "EnumerateDevices" && item.is_string()) {
                Remember(ids_, knownIds_, item);
                continue;
            }
            for (const nlohmann::json& operation : item.value("OperationList", nlohmann::json::array()))
                Remember(operations_, knownOperations_, operation.value("Name", ""));
        }
    }
    static void Remember(std::vector<std::string>& list, std::set<std::string>& known, const std::string& text)
    {
        if (!text.empty() && known.insert(text).second)
            list.push_back(text);
    }

    // Answered, whatever it answers; what it names is kept.
    void Call(const std::string& method, const std::vector<std::string>& values)
    {
        const auto [succeeded, answer] = Rpc(method, values);
        static_cast<void>(succeeded);
        Harvest(method, answer.value("K", nlohmann::json()));
    }

    // The page polls a report it started until it ends; so does the walk,
    // which keeps the machine's clock out of the race.
    void AwaitReportEnd()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (VWDRPL_PRIVATE::ReportJobBusy() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_FALSE(VWDRPL_PRIVATE::ReportJobBusy()) << "a report job did not end";
    }

    std::vector<std::string> SomeIds(std::size_t most)
    {
        std::vector<std::string> chosen;
        for (std::size_t n = 1 + Below(most); n > 0; --n)
            chosen.push_back(Pick(ids_));
        return chosen;
    }

    std::string Drives(int slot)
    {
        if (slot == 2)
            return Pick({"1I:1:1-1I:1:2", "1I:1:1-1I:1:4", "2E:2:1-2E:2:2", "1I:1:3,2E:2:1"});
        return Pick({"2I:2:7-2I:2:10", "2I:2:9-2I:2:12", "2I:2:11-2I:2:12", "1I:1:1-1I:1:4", "2I:2:1-2I:2:4",
                     "1I:1:7-1I:1:8", "allunassigned"});
    }
    // Where an array may move to: drives free on the machine as shipped.
    std::string MoveDrives(int slot)
    {
        if (slot == 2)
            return Pick({"2E:2:1-2E:2:2", "1I:1:3-1I:1:4"});
        return Pick({"2I:2:7-2I:2:10", "2I:2:9-2I:2:12", "2I:2:7-2I:2:12"});
    }

    // A drive to fail: members, spares and free drives alike.
    std::string DriveToFail(int slot)
    {
        if (slot == 2)
            return Pick({"1I:1:1", "1I:1:3", "2E:2:1"});
        return Pick({"1I:1:2", "1I:1:6", "1I:1:7", "2I:2:2", "2I:2:5", "2I:2:8", "2I:2:11"});
    }

    // A console line that deletes, moves, migrates, creates, clears or fails
    // a drive; the machine refuses many of them, which is a step too. Every draw is a statement
    // of its own: the walk draws in the order written, whatever order the
    // compiler evaluates operands in.
    std::string ConsoleLine()
    {
        const int slot = OneIn(4) ? 2 : 1;
        const std::string controller = "ctrl slot=" + std::to_string(slot) + " ";
        const std::string volume = controller + "ld " + std::to_string(1 + Below(6));
        const std::string array = controller + "array " + std::string(1, static_cast<char>('A' + Below(3)));
        const std::string drives = Drives(slot);
        const std::string destination = MoveDrives(slot);
        const std::string failing = DriveToFail(slot);
        const std::size_t kind = Below(11);
        const bool clear = OneIn(3);
        const std::string raid = Pick({"0", "1", "5"});
        const std::string size = Pick({"1000", "max", "20000"});
        switch (kind) {
        case 0:
        case 1:
            return volume + " delete forced";
        case 2:
            return array + " delete forced";
        case 3:
        case 4:
            return array + " modify drives=" + destination + " forced";
        case 5:
            return volume + " modify newarray=" + array.substr(array.size() - 1);
        case 6:
            return controller + "create type=ld drives=" + drives + " raid=" + raid + " forced";
        case 7:
            return array + " create type=ld size=" + size + " forced";
        case 8:
            return controller + "pd " + failing + " modify disablepd forced";
        case 9:
            return volume + " modify raid=" + Pick({"6", "5", "1"}) + " forced";
        default:
            return clear ? controller + "delete forced override" : controller + "ld all show";
        }
    }

    // A new line, or the answer to the question the last one left open: a
    // question is answered at once or after some of the page's requests, as
    // its user may go on with the page meanwhile.
    void ConsoleStep()
    {
        const std::string line = questionOpen_ ? std::string() : ConsoleLine();
        const std::string reply = Pick({"y", "n"});
        nlohmann::json answer = questionOpen_ ? Rpc("ContinueCLICommand", {reply}).second
                                              : Rpc("BeginCLICommand", {line}).second;
        for (int questions = 0; !answer.value("ParamOut", "").empty() && questions < 4 && !OneIn(2); ++questions)
            answer = Rpc("ContinueCLICommand", {Pick({"y", "n"})}).second;
        questionOpen_ = !answer.value("ParamOut", "").empty();
    }

    void Request()
    {
        const std::string id = Pick(ids_);
        const std::size_t kind = Below(16);
        const std::string type = Pick(kDeviceTypes);
        const std::string level = Pick(kDetailLevels);
        const std::string operation = Pick(operations_);
        const std::vector<std::string> some = SomeIds(3);
        // A whole machine's report is long: a class seldom.
        const std::string reported = OneIn(12) ? Pick(kReportClasses) : id;
        switch (kind) {
        case 0:
            return Call("GetDeviceDetails", {id, level});
        case 1:
            return Call("RefreshDeviceDetails", {id, level});
        case 2:
            return Call("GetOperationDetails", {operation, id});
        case 3:
            return Call("EnumerateOperations", {type, id});
        case 4:
            return Call("EnumerateDevices", {type, id});
        case 5:
            return Call("GetDeviceSortLists", {type, id});
        case 6: {
            std::vector<std::string> values = some;
            values.insert(values.begin(), type);
            return Call("EnumerateCombineOperations", values);
        }
        case 7:
            return Call("SelectDevice", some);
        case 13: {
            // The page's poll: the devices at work read in one call (some
            // gone, some named twice), the selection made again, and the
            // activities read.
            std::vector<std::string> values = some;
            values.push_back(Pick(ids_));
            values.push_back("0");
            Call("RefreshDeviceDetails", values);
            Call("SelectDevice", {id});
            return Call("GetControllerActivities", {});
        }
        case 14:
            return Call("GetControllerActivities", {});
        case 8:
        case 9:
        case 10:
            return Call("GetErrorReport", {reported});
        case 11:
        case 12:
            Call(kind == 11 ? "BeginSSDReport" : "BeginKDXReport", {reported});
            return AwaitReportEnd();
        default:
            return Call("RefreshDeviceDetails", {id, level});
        }
    }

    // Every question answered "n"; false when one is still open.
    bool CloseQuestions()
    {
        for (int questions = 0; questionOpen_ && questions < 8; ++questions)
            questionOpen_ = !Rpc("ContinueCLICommand", {"n"}).second.value("ParamOut", "").empty();
        return !questionOpen_;
    }

    static VWDOPL_PRIVATE::_OPLDeviceManager& Manager() { return VWDOPL_PRIVATE::GetOPLState().deviceManager; }

    static std::vector<std::string> Activities()
    {
        std::vector<std::string> ids;
        for (const VWDOPL::ActiveTask& task : VWDOPL::GetControllerActivities())
            ids.push_back(task.DeviceId);
        return ids;
    }

    // The names the console gives in `listing` to what `pattern` matches.
    static std::set<std::string> Named(const std::string& listing, const std::regex& pattern)
    {
        std::set<std::string> names;
        for (auto it = std::sregex_iterator(listing.begin(), listing.end(), pattern); it != std::sregex_iterator(); ++it)
            names.insert((*it)[1]);
        return names;
    }

    // The console's name of a logical drive the page has an id of: the
    // controller counts them from 0, the console from 1. Empty for other ids.
    static std::string VolumeName(const std::string& id)
    {
        std::smatch match;
        if (!std::regex_search(id, match, std::regex(",LD:([0-9]+)$")))
            return "";
        return "logicaldrive " + std::to_string(std::stoi(match[1]) + 1);
    }

    // All work ends; then the page, as it polls slot 1's controller, and
    // the console must agree.
    void CheckOnceNothingRuns()
    {
        if (!CloseQuestions())
            return;
        sim_->clock().Advance(kAllWorkEnds);
        std::map<std::string, std::string> listings;
        for (const std::string& slot : {"1", "2"})
            listings[slot] = Console("ctrl slot=" + slot + " show config");
        const std::string unassigned = Console("ctrl slot=1 pd allunassigned show");

        // The page's poll: the devices at work read, the selection made
        // again, the activities read; the controller read again when they
        // change, as the page reads the branch.
        ASSERT_TRUE(Rpc("SelectDevice", {controller_}).first) << error_;
        std::vector<std::string> working = Activities();
        for (int poll = 0; poll < 3 && !working.empty(); ++poll) {
            std::vector<std::string> values = working;
            values.push_back("0");
            Call("RefreshDeviceDetails", values);
            Call("SelectDevice", {controller_});
            if (const std::vector<std::string> now = Activities(); now != working) {
                Call("RefreshDeviceDetails", {controller_, "0"});
                working = Activities();
            }
        }
        EXPECT_EQ(working, std::vector<std::string>{}) << "activities once nothing runs";

        Call("RefreshDeviceDetails", {controller_, "0"});
        std::set<std::string> listed;
        const auto [answered, answer] = Rpc("EnumerateDevices", {"TypeUnassignedDrive", controller_});
        ASSERT_TRUE(answered) << error_;
        for (const nlohmann::json& id : answer.value("K", nlohmann::json::array()))
            if (const Core::DevicePtr drive = Manager().GetDevice(id.get<std::string>()))
                listed.insert(VWDCML_PRIVATE::GetPhysicalDriveName(drive, 0, false));
        EXPECT_EQ(listed, Named(unassigned, std::regex("physicaldrive ([^ ]+) \\(")))
            << "unassigned drives, page against console";

        // Gone from the console's listing, no success; there, success. An
        // array's letter follows its place, so a success alone is checked:
        // it names an array the console lists.
        std::map<std::string, std::string> slots;
        for (const std::string& controller : VWDOPL::EnumerateDevices("TypeOrrinArrayController"))
            if (const Core::DevicePtr device = Manager().GetDevice(controller))
                slots[controller] = device->GetValueFor("ATTR_NAME_SLOT");
        const std::regex inListing("((?:logicaldrive|array) [0-9A-Z]+) \\(");
        const std::vector<std::string> named = ids_;
        for (const std::string& id : named) {
            const auto slot = slots.find(id.substr(0, id.find(',')));
            if (slot == slots.end() || listings.count(slot->second) == 0)
                continue;
            const std::set<std::string> present = Named(listings[slot->second], inListing);
            const std::string volume = VolumeName(id);
            const bool array = id.find(",A:") != std::string::npos;
            if (volume.empty() && !array)
                continue;
            const bool answered = Rpc("GetDeviceDetails", {id, "0"}).first;
            const Core::DevicePtr device = Manager().GetDevice(id);
            const std::string name =
                array ? "array " + (device ? device->GetValueFor("ATTR_NAME_ARRAY_LABEL") : std::string()) : volume;
            if (array && !answered)
                continue;
            EXPECT_EQ(answered, present.count(name) != 0) << id << " (" << name << " of slot " << slot->second << ")";
        }
    }

    std::mt19937_64 random_;
    bool questionOpen_ = false;
    std::vector<std::string> ids_;
    std::set<std::string> knownIds_;
    std::vector<std::string> operations_ = {"OPERATION_WRITE_DELETE_LOGICAL_DRIVE"};
    std::set<std::string> knownOperations_ = {"OPERATION_WRITE_DELETE_LOGICAL_DRIVE"};
};

TEST_F(GoneDeviceWalk, EveryRequestIsAnsweredWhateverItsIdsNowName)
{
    const std::uint64_t seed = SettingOr("VW_WALK_SEED", std::random_device()());
    const std::uint64_t steps = SettingOr("VW_WALK_STEPS", kSteps);
    std::printf("Random walk seed: %llu (replay with VW_WALK_SEED=%llu)\n", static_cast<unsigned long long>(seed),
                static_cast<unsigned long long>(seed));
    std::fflush(stdout);
    SCOPED_TRACE("VW_WALK_SEED=" + std::to_string(seed));
    random_.seed(seed);

    // What the page and the report library meet first.
    Remember(ids_, knownIds_, controller_);
    for (const char* type : kDeviceTypes)
        Call("EnumerateDevices", {type, controller_});
    Call("GetErrorReport", {controller_});

    for (std::uint64_t step = 0; step < steps; ++step) {
        switch (Below(10)) {
        case 0:
        case 1:
            ConsoleStep();
            break;
        case 2: {
            // Moves and other background work advance with the clock: by
            // seconds, within the page's hold-offs, or by minutes.
            const bool seconds = OneIn(2);
            const std::uint64_t count = 1 + Below(seconds ? 5 : 120);
            sim_->clock().Advance(count * (seconds ? 1000 : kMinute));
            break;
        }
        case 3:
            if (OneIn(8)) {
                CheckOnceNothingRuns();
                break;
            }
            [[fallthrough]];
        default:
            Request();
            break;
        }
        if (HasFatalFailure())
            return;
    }
    CheckOnceNothingRuns();
    // The console still answers, once its last question is.
    ASSERT_TRUE(CloseQuestions());
    EXPECT_NE(Console("ctrl all show").find("Slot 1"), std::string::npos);
}

} // namespace
} // namespace CliTest
