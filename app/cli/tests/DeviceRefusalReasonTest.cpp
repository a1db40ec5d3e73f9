// What a page and the console say where the controller cannot do what is
// asked: a change it refuses carries the controller's reason to both, and
// an operation the library already knows cannot be done is not offered, the
// console naming why.
#include "app/cli/facade/DeviceNaming.h"
#include "app/cli/tests/PageAndConsoleFixture.h"
#include "app/webui/OperationLists.h"

#include <algorithm>
#include <string>
#include <vector>

namespace CliTest {
namespace {

// Where a case's device is: the controller's slot and, below it, an array
// by its label or a physical drive by its console name; neither is the
// controller.
struct RefusalPlace {
    const char* slot;
    const char* array = nullptr;
    const char* drive = nullptr;
};

class DeviceRefusalReason : public PageAndConsole {
protected:
    void Open(const std::string& machine)
    {
        machine_ = machine;
        PageAndConsole::SetUp();
    }
    void SetUp() override {}

    Core::DevicePtr Controller(const std::string& slot)
    {
        for (const Core::DevicePtr& controller : Find("ATTR_VALUE_TYPE_ARRAY_CONTROLLER"))
            if (controller->GetValueFor("ATTR_NAME_SLOT") == slot)
                return controller;
        return Core::DevicePtr();
    }

    std::string IdAt(const RefusalPlace& place)
    {
        const Core::DevicePtr controller = Controller(place.slot);
        if (!controller)
            return std::string();
        // The page lists the controller's devices before it finds one.
        if (place.array != nullptr) {
            EXPECT_TRUE(Rpc("EnumerateDevices", {"TypeLogicalArray", IdOf(controller)}).first) << error_;
            for (const Core::DevicePtr& array : Find("ATTR_VALUE_TYPE_ARRAY", controller))
                if (array->GetValueFor("ATTR_NAME_ARRAY_LABEL") == place.array)
                    return IdOf(array);
            return std::string();
        }
        if (place.drive != nullptr) {
            EXPECT_TRUE(Rpc("EnumerateDevices", {"TypePhysicalDrive", IdOf(controller)}).first) << error_;
            for (const Core::DevicePtr& drive : Find("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", controller))
                if (VWDCML_PRIVATE::GetPhysicalDriveName(drive, 0, false) == place.drive)
                    return IdOf(drive);
            return std::string();
        }
        return IdOf(controller);
    }

    std::vector<std::string> Offered(const std::string& id)
    {
        EXPECT_TRUE(VWDOPL::SelectDevice(id)) << id;
        std::vector<std::string> names;
        for (const VWDOPL::Operation& operation : VWDOPL::EnumerateOperations())
            names.push_back(operation.Name);
        return names;
    }

    // The page's call with named pairs, as the browser submits a page; a
    // question is answered yes.
    nlohmann::json Submit(VWDCLIENT_PRIVATE::CommandParameters pairs)
    {
        nlohmann::json answer = Call(pairs);
        if (answer.value("Status", "") == "ConfirmNeeded") {
            pairs.push_back({"Confirmed", "Yes"});
            answer = Call(pairs);
        }
        return answer;
    }

private:
    nlohmann::json Call(const VWDCLIENT_PRIVATE::CommandParameters& pairs)
    {
        const auto [answered, answer] = WebUiTest::CallPageRpcAnswer("ExecuteOperation", pairs, error_);
        EXPECT_TRUE(answered) << error_;
        return answer.value("K", nlohmann::json());
    }
};

constexpr const char* kFailedDriveReason =
    "a failed drive is among the data drives asked for, and the controller puts no data on a failed drive; "
    "choose drives that have not failed, or replace the failed drive first";

struct RefusedCase {
    const char* name;
    const char* machine;
    std::vector<std::string> before; // console lines that prepare the machine
    RefusalPlace device;
    const char* operation;
    // The page's pairs; the value "DRIVE" stands for the drive `chosen`.
    VWDCLIENT_PRIVATE::CommandParameters pairs;
    RefusalPlace chosen;
    const char* console;
    const char* reason; // the controller's, as a clause
};

void PrintTo(const RefusedCase& c, std::ostream* out)
{
    *out << c.name;
}

class RefusedChange : public DeviceRefusalReason, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedChange, ThePageAndTheConsoleGiveTheControllersReason)
{
    const RefusedCase& c = GetParam();
    Open(c.machine);
    for (const std::string& line : c.before)
        EXPECT_EQ(ConsoleAnswering(line, {"y"}).second.find("Error"), std::string::npos) << line;
    const std::string before = Console(std::string("ctrl slot=") + c.device.slot + " show config");
    const std::string device = IdAt(c.device);
    ASSERT_FALSE(device.empty());
    ASSERT_TRUE(Rpc("SelectDevice", {device}).first) << error_;
    ASSERT_TRUE(Rpc("GetOperationDetails", {c.operation, device}).first) << error_;
    VWDCLIENT_PRIVATE::CommandParameters pairs = c.pairs;
    for (auto& pair : pairs)
        if (pair.value == "DRIVE")
            pair.value = IdAt(c.chosen);

    const nlohmann::json answer = Submit(pairs);
    EXPECT_EQ(answer.value("Status", ""), "ExecutedWithError") << answer.dump();
    const std::string notes = answer.value("Notes", nlohmann::json()).dump();
    EXPECT_NE(notes.find(std::string("STR_MACHINE_REFUSED_CHANGE|") + c.reason), std::string::npos) << notes;
    EXPECT_EQ(notes.find("UNKNOWN_ERROR"), std::string::npos) << notes;

    std::string sentence = c.reason;
    sentence[0] = static_cast<char>(sentence[0] - 'a' + 'A');
    const std::string console = ConsoleAnswering(c.console, {"y"}).second;
    EXPECT_NE(console.find("Error: This command did not complete properly."), std::string::npos) << console;
    EXPECT_NE(console.find("Reason: " + sentence.substr(0, 60)), std::string::npos) << console;
    EXPECT_EQ(Console(std::string("ctrl slot=") + c.device.slot + " show config"), before);
}

const VWDCLIENT_PRIVATE::CommandParameters kExpandOntoDrive{
    {"ATTR_NAME_TRANSFORMATION_TYPE", "ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY"}, {"ATTR_NAME_UNIQUE_ID", "DRIVE"}};

INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusedChange,
    testing::Values(
        // Array A of slot 0 grown onto its failed unassigned drive 1I:2:1.
        RefusedCase{"ExpandOntoAFailedDrive", "app/cli/tests/data/cli_machine.json", {}, {"0", "A"},
                    "OPERATION_WRITE_MANAGE_DATA_DRIVES", kExpandOntoDrive, {"0", nullptr, "1I:2:1"},
                    "ctrl slot=0 array A add drives=1I:2:1", kFailedDriveReason},
        // The same through the page that only grows arrays.
        RefusedCase{"ExpandArrayPageOntoAFailedDrive", "app/cli/tests/data/cli_machine.json", {}, {"0", "A"},
                    "OPERATION_WRITE_EXPAND_ARRAY",
                    {{"ATTR_NAME_EXPAND_TYPE", "ATTR_VALUE_EXPAND_TYPE_ORIGINAL"}, {"ATTR_NAME_UNIQUE_ID", "DRIVE"}},
                    {"0", nullptr, "1I:2:1"}, "ctrl slot=0 array A add drives=1I:2:1", kFailedDriveReason},
        // A drive failed at the console, then an array made beside it.
        RefusedCase{"ExpandOntoADriveFailedAtTheConsole",
                    "platform/sim/machines/default.json",
                    {"ctrl slot=2 pd 1I:1:2 modify disablepd forced",
                     "ctrl slot=2 create type=ld drives=1I:1:1,1I:1:3 raid=1 forced"},
                    {"2", "A"},
                    "OPERATION_WRITE_MANAGE_DATA_DRIVES",
                    kExpandOntoDrive,
                    {"2", nullptr, "1I:1:2"},
                    "ctrl slot=2 array A add drives=1I:1:2",
                    kFailedDriveReason},
        // A failed drive is offered for a RAID 0 array of its own, which
        // the library refuses before the controller hears of it.
        RefusedCase{"ArrayAndRaid0OfAFailedDrive",
                    "platform/sim/machines/default.json",
                    {"ctrl slot=2 pd 1I:1:2 modify disablepd forced"},
                    {"2"},
                    "OPERATION_WRITE_CREATE_ARRAY_AND_RAID0",
                    {{"STR_MSG_SEL_PDRIVES_FOR_ARRAY_AND_RAID0", "DRIVE"}},
                    {"2", nullptr, "1I:1:2"},
                    "ctrl slot=2 create type=arrayr0 drives=1I:1:2",
                    "a chosen drive has failed, and no array is made of a failed drive; choose drives that have not "
                    "failed, or replace the failed drive first"}));

// Both pages that grow an array hand the form back when a mirror without
// parity levels is offered one drive: the answer is a refusal that carries
// the form, and the same form with a second drive runs its checks again and
// grows the array.
struct GrowingPage {
    const char* operation;
    const char* type; // the first pair: the kind of growth
    const char* value;
};

void PrintTo(const GrowingPage& page, std::ostream* out)
{
    *out << page.operation;
}

class CorrectedForm : public DeviceRefusalReason, public testing::WithParamInterface<GrowingPage> {};

TEST_P(CorrectedForm, AMirrorRefusedAnOddCountGrowsOnTheFormSentAgain)
{
    const GrowingPage& grow = GetParam();
    Open("app/webui/tests/data/mirror_no_parity.json");
    const std::string array = IdAt({"1", "A"});
    ASSERT_FALSE(array.empty());
    ASSERT_TRUE(Rpc("SelectDevice", {array}).first) << error_;
    ASSERT_TRUE(Rpc("GetOperationDetails", {grow.operation, array}).first) << error_;
    const std::string third = IdAt({"1", nullptr, "1I:1:3"});
    const nlohmann::json refused = Submit({{grow.type, grow.value}, {"ATTR_NAME_UNIQUE_ID", third}});
    EXPECT_EQ(refused.value("Status", ""), "ExecutedWithError") << refused.dump();
    EXPECT_NE(refused.value("ValidationNotes", nlohmann::json()).dump().find("STR_EXPAND_ARRAY_EVEN_REQUIRED"),
              std::string::npos)
        << refused.dump();
    EXPECT_FALSE(refused.value("Controls", nlohmann::json()).empty()) << refused.dump();

    const nlohmann::json grown =
        Submit({{grow.type, grow.value}, {"ATTR_NAME_UNIQUE_ID", third + "|" + IdAt({"1", nullptr, "1I:1:4"})}});
    EXPECT_EQ(grown.value("Status", "").rfind("Executed", 0), 0u) << grown.dump();
    EXPECT_NE(grown.value("Status", ""), "ExecutedWithError") << grown.dump();
    const std::string config = Console("ctrl slot=1 show config");
    const std::string unassigned = config.substr(std::min(config.find("unassigned"), config.size()));
    for (const char* drive : {"physicaldrive 1I:1:3", "physicaldrive 1I:1:4"}) {
        EXPECT_NE(config.find(drive), std::string::npos) << config;
        EXPECT_EQ(unassigned.find(drive), std::string::npos) << config;
    }
    EXPECT_NE(config.find("RAID 1+0"), std::string::npos) << config;
}

INSTANTIATE_TEST_SUITE_P(
    Growth, CorrectedForm,
    testing::Values(GrowingPage{"OPERATION_WRITE_MANAGE_DATA_DRIVES", "ATTR_NAME_TRANSFORMATION_TYPE",
                                "ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY"},
                    GrowingPage{"OPERATION_WRITE_EXPAND_ARRAY", "ATTR_NAME_EXPAND_TYPE", "ATTR_VALUE_EXPAND_TYPE_ORIGINAL"}));

struct NotOfferedCase {
    const char* name;
    const char* machine;
    RefusalPlace device;
    const char* operation;
    const char* console;
    const char* said; // the console's words for why
};

void PrintTo(const NotOfferedCase& c, std::ostream* out)
{
    *out << c.name;
}

class NotOffered : public DeviceRefusalReason, public testing::WithParamInterface<NotOfferedCase> {};

TEST_P(NotOffered, NeitherThePageNorTheConsoleOffersIt)
{
    const NotOfferedCase& c = GetParam();
    Open(c.machine);
    const std::string device = IdAt(c.device);
    ASSERT_FALSE(device.empty());
    const std::vector<std::string> offered = Offered(device);
    EXPECT_EQ(std::find(offered.begin(), offered.end(), c.operation), offered.end()) << c.operation;
    const std::string console = Console(c.console);
    EXPECT_NE(console.find(c.said), std::string::npos) << console;
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, NotOffered,
    testing::Values(
        // No cache board: no cache module to recover. The console takes no
        // command for a controller in this state.
        NotOfferedCase{"RecoverCacheModuleWithoutABoard", "app/cli/tests/data/cli_machine.json", {"9"},
                       "OPERATION_WRITE_RECOVER_CACHE_MODULE", "ctrl slot=9 reenablecache",
                       "CACHE STATUS PROBLEM DETECTED: The controller is disabled because the cache"},
        // Drive 1I:1:8 shows an erase, on a controller that takes no erase
        // commands, a stop among them.
        NotOfferedCase{"StopAnEraseWithoutEraseCommands", "app/webui/tests/data/status_machine.json",
                       {"1", nullptr, "1I:1:8"}, "OPERATION_WRITE_STOP_DRIVE_ERASE", "ctrl slot=1 pd 1I:1:8 modify stoperase",
                       "Reason: Drive erase not supported"},
        // Drive 1I:1:3 has finished an erase, on a controller that takes no
        // erase commands: returning it to use is one.
        NotOfferedCase{"EnableAnErasedDriveWithoutEraseCommands",
                       "devicemodel/operations/read/tests/data/physical_drives.json", {"2", nullptr, "1I:1:3"},
                       "OPERATION_WRITE_ENABLE_ERASED_DRIVE", "ctrl slot=2 pd 1I:1:3 modify enableeraseddrive",
                       "Reason: Drive erase not supported"}));

} // namespace
} // namespace CliTest
