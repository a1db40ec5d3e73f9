// The browser's RPC methods over real loopback HTTP after the library is
// started for "arvo" on the default simulated machine, and every row of the
// method table called once.
#include "app/client/ClientInterface.h"
#include "app/client/DisplayStrings.h"
#include "app/client/tests/ServerFixture.h"
#include "app/reports/ReportGlobals.h"
#include "app/reports/ReportJob.h"
#include "app/reports/ReportProperty.h"
#include "app/webui/HandlerPredicates.h"
#include "app/webui/RpcMethodDispatcher.h"
#include "app/webui/RpcMethods.h"
#include "app/webui/tests/FilterText.h"
#include "app/webui/tests/OPLFixture.h"
#include "app/webui/tests/ScriptedOperation.h"
#include "common/Clock.h"
#include "common/TextConversion.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/ArrayController.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <future>
#include <set>
#include <sstream>

namespace {

using VWDCLIENT_PRIVATE::CommandParameters;
using WebUiTest::SourcePath;

class RpcDispatcher : public WebUiTest::OPLFixture {
protected:
    void SetUp() override
    {
        OPLFixture::SetUp();
        VWDCLIENT_PRIVATE::ResetRpcDispatcherForTests();
        VWDOPL::InstallStartupHooks();
        folder_ = std::filesystem::temp_directory_path() /
                  ("vw-rpc-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        root_ = folder_ / "VWD1";
        std::filesystem::create_directories(root_);
        sim_ = std::make_unique<SimTest::MachineScope>(
            SimTest::DescriptionFile{SourcePath("platform/sim/machines/default.json")});
        ASSERT_TRUE(sim_->Opened());
        VWDCLIENT::Initialize("arvo", root_.c_str(), "", false, "en", "", false);
        server_ = std::make_unique<VWDCLIENT::Server>(0, "", "arvo");
        char address[64];
        ASSERT_TRUE(server_->Listen(address, sizeof address));
        port_ = std::string(address).substr(std::string(address).find(':') + 1);
    }
    void TearDown() override
    {
        server_.reset();
        VWDCLIENT_PRIVATE::ResetRpcDispatcherForTests();
        VWDCLIENT_PRIVATE::ResetDisplayStringsForTests();
        VWDCLIENT_PRIVATE::ResetSettingsForTests();
        std::filesystem::remove_all(folder_);
        OPLFixture::TearDown();
    }
    // The body of the answer to a GET of the path; the status line in
    // `status` when asked for.
    std::string Get(const std::string& target, std::string* status = nullptr)
    {
        testing_client::RawClient client(port_);
        client.Send("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + port_ +
                    "\r\nX-VW-Token: " + VWDCLIENT_PRIVATE::GetAccessTokenText() + "\r\n\r\n");
        const std::string answer = client.ReadAnswer();
        if (status != nullptr)
            *status = answer.substr(0, answer.find("\r\n"));
        const std::size_t end = answer.find("\r\n\r\n");
        return end == std::string::npos ? std::string() : answer.substr(end + 4);
    }
    // The status once the report job has ended (or a minute has passed).
    nlohmann::json AwaitReportEnd()
    {
        nlohmann::json status;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        do {
            status = nlohmann::json::parse(Get("/GetReportGenerationStatus.json"));
            if (status["isKDXReportDone"] == true && !VWDRPL_PRIVATE::ReportJobBusy())
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < deadline);
        EXPECT_EQ(status["isKDXReportDone"], true);
        return status;
    }
    // The quoted texts of a JSON array of texts.
    static std::vector<std::string> Ids(const std::string& array)
    {
        std::vector<std::string> ids;
        for (std::size_t at = array.find('"'); at != std::string::npos; at = array.find('"', at + 1)) {
            const std::size_t end = array.find('"', at + 1);
            ids.push_back(array.substr(at + 1, end - at - 1));
            at = end;
        }
        return ids;
    }

    // As the browser starts (the base device selected, the whole tree
    // recorded, nothing selected): the first controller's id.
    std::string FirstController()
    {
        Get("/SelectBaseDevice.json");
        Get("/EnumerateDevices.json?PV0=TypeUnassignedDrive");
        Get("/ClearDeviceSelection.json");
        return Ids(Get("/EnumerateDevices.json?PV0=TypeOrrinArrayController").substr(18)).front();
    }

    std::filesystem::path folder_;
    std::filesystem::path root_;
    std::unique_ptr<VWDCLIENT::Server> server_;
    std::string port_;
};

TEST_F(RpcDispatcher, VariablesAndTheSessionOfOneWindow)
{
    const std::string variables = Get("/GetVariables.json?PROP=Vars");
    EXPECT_NE(variables.find("{\"BuildType\" : \"Release\","), std::string::npos) << variables;
    EXPECT_TRUE(variables.ends_with("\"ServerOSFamily\" : \"WINDOWS\",\"AltExitPrompt\" : false,"
                                    "\"RedirectFileName\" : \"arvoinit.htm\",\"RequestStatus\" : 0}"))
        << variables;

    const std::string yes = "{\"ValidSession\" : true,\"RequestStatus\" : 0}";
    const std::string no = "{\"ValidSession\" : false,\"RequestStatus\" : 0}";
    EXPECT_EQ(Get("/StartApplication.json?PN0=WN&PV0=A"), yes);
    // While a claim is unconsumed any name is answered true.
    EXPECT_EQ(Get("/StartApplication.json?PN0=WN&PV0=B"), yes);
    EXPECT_EQ(Get("/ValidateSession.json"), yes);
    EXPECT_EQ(Get("/ValidateSession.json"), no);
    EXPECT_EQ(Get("/StartApplication.json?PN0=WN&PV0=B"), no);
    EXPECT_EQ(Get("/StartApplication.json?PN0=WN&PV0=A"), yes);
    EXPECT_EQ(Get("/ValidateSession.json"), yes);
    // After the exit any name claims the session and becomes its owner.
    EXPECT_EQ(Get("/ExitApplication.json"), "{\"RequestStatus\" : 0}");
    EXPECT_EQ(Get("/StartApplication.json?PN0=WN&PV0=C"), yes);
    EXPECT_EQ(Get("/ValidateSession.json"), yes);
    EXPECT_EQ(Get("/StartApplication.json?PN0=WN&PV0=A"), no);
}

TEST_F(RpcDispatcher, DevicesOperationsAndSortListsOfTheMachine)
{
    // As the browser starts: the base device selected and the whole tree
    // recorded through a list below the controllers.
    EXPECT_EQ(Get("/SelectBaseDevice.json"), "{\"RequestStatus\" : 0}");
    Get("/EnumerateDevices.json?PV0=TypeUnassignedDrive");
    Get("/ClearDeviceSelection.json");
    const std::string controllers = Get("/EnumerateDevices.json?PV0=TypeOrrinArrayController");
    ASSERT_TRUE(controllers.starts_with("{\"RequestResult\" : [\"")) << controllers;
    const std::vector<std::string> ids = Ids(controllers.substr(18, controllers.find(']') - 18));
    ASSERT_GE(ids.size(), 2u) << controllers;

    const std::string sortLists = Get("/GetDeviceSortLists.json?PROP=Lists&PV0=TypeUnassignedDrive&PV1=" + ids[1]);
    std::ifstream golden(SourcePath("app/webui/tests/data/unassigned_drive_sort_lists.json"));
    std::stringstream expected;
    expected << golden.rdbuf();
    EXPECT_EQ(sortLists + "\n", expected.str());

    const std::string operations = Get("/EnumerateOperations.json?PV0=TypeOrrinArrayController&PV1=" + ids[0]);
    EXPECT_TRUE(operations.starts_with("{\"RequestResult\" : [{\"GroupName\" : ")) << operations;

    EXPECT_EQ(Get("/GetDeviceDetails.json?PV0=" + ids[0]),
              "{\"RequestStatus\" : 1,\"RequestError\" : \"STR_ERROR_INVALID_PARAMS\"}");
    EXPECT_EQ(Get("/SelectDevice.json"),
              "{\"SelectStatus\" : \"False\",\"RequestStatus\" : 1,\"RequestError\" : \"STR_ERROR_INVALID_PARAMS\"}");
    EXPECT_EQ(Get("/SelectDevice.json?PV0=" + ids[0]), "{\"SelectStatus\" : \"True\",\"RequestStatus\" : 0}");
    for (const char* unknown : {"/NoSuchMethod.json", "/beginkdxreport.json"})
        EXPECT_EQ(Get(unknown), "{\"RequestStatus\" : 1,\"RequestError\" : \"STR_ERROR_COMMAND_NOT_FOUND\"}");
    for (const char* refused :
         {"/GetVariables.json?_=17", "/GetVariables.json?PN01=a", "/GetVariables.json?PROP=a&PROP=b"}) {
        std::string status;
        Get(refused, &status);
        EXPECT_EQ(status, "HTTP/1.1 402 Forbidden") << refused;
    }
}

TEST_F(RpcDispatcher, DeviceDetailsOverHttp)
{
    const std::string controller = FirstController();
    const std::string array = Ids(Get("/EnumerateDevices.json?PV0=TypeLogicalArray&PV1=" + controller).substr(18))
                                  .front();
    std::string text;
    for (const std::string& id : {controller, controller + ":CC", array}) {
        for (const char* level : {"0", "1", "2", "10", "11", "12"})
            text += id + " " + level + "\n" + Get("/GetDeviceDetails.json?PV0=" + id + "&PV1=" + level) + "\n";
    }
    text += Get("/RefreshDeviceDetails.json?PV0=" + array + "&PV1=1") + "\n";
    WebUiTest::ExpectGolden(text, "data/device_details_http.txt");

    // The allowed tasks carry the name of the device's pane.
    const std::string tasks = Get("/EnumerateAllowedDeviceTasks.json?PV0=" + controller);
    EXPECT_NE(tasks.find("\"NAME\" : \""), std::string::npos) << tasks;
}

TEST_F(RpcDispatcher, AReportRunsToItsEndAndTheConsoleAnswersAtOnce)
{
    EXPECT_EQ(Get("/BeginKDXReport.json?PV0=RPLClassHasConsole"), "{\"RequestStatus\" : 0}");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Get("/BeginCLICommand.json?PV0=show"), "{\"RequestStatus\" : 1,\"RequestError\" : \"\"}");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

    const nlohmann::json status = AwaitReportEnd();
    EXPECT_EQ(status["isKDXReportCancelled"], false);
    EXPECT_EQ(Get("/CheckDiagReportGeneratorBusy.json"), "{\"isGeneratorBusy\" : false,\"RequestStatus\" : 0}");
    // A start waits for a running report, so this one comes after the end.
    EXPECT_EQ(Get("/BeginKDXReportNow.json"),
              "{\"RequestStatus\" : 1,\"RequestError\" : \"STR_ERROR_INVALID_PARAMS\"}");
    EXPECT_NE(Get("/GetReportContentForDisplay.json?PV0=KDX").find("<table id=\"AC:1129520553\""), std::string::npos);
}

TEST_F(RpcDispatcher, AReportHeldAtADriveIsWatchedAndCancelled)
{
    using namespace std::chrono_literals;
    auto hold = std::make_shared<Sim::CommandHold>();
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0xA6, "slot1"), Sim::Fault::Hold(hold));
    EXPECT_EQ(Get("/BeginKDXReport.json?PV0=RPLClassKDXReport"), "{\"RequestStatus\" : 0}");
    ASSERT_TRUE(hold->WaitUntilReached(60s));

    const nlohmann::json status = nlohmann::json::parse(Get("/GetReportGenerationStatus.json"));
    EXPECT_EQ(status["isKDXReportDone"], false);
    EXPECT_EQ(status["isKDXReportCancelled"], false);
    EXPECT_EQ(status["currentDevice"], "Physical Drive (1.2 TB SAS HDD) 1I:1:1");
    EXPECT_EQ(status["currentTopLevelDevice"], "Orrin Array C110-8i in slot 1");
    EXPECT_LT(status["numDevicesProcessed"].get<int>(), status["numDevicesTotal"].get<int>());
    EXPECT_EQ(Get("/CheckDiagReportGeneratorBusy.json"), "{\"isGeneratorBusy\" : true,\"RequestStatus\" : 0}");

    EXPECT_EQ(Get("/CancelReportGeneration.json"), "{\"RequestStatus\" : 0}");
    // The cancelled job still holds the generator: another start is refused
    // and leaves the dispatcher idle.
    EXPECT_EQ(Get("/BeginSSDReport.json?PV0=RPLClassSSDReport"), "{\"RequestStatus\" : 0}");
    EXPECT_EQ(Get("/CheckDiagReportGeneratorBusy.json"), "{\"isGeneratorBusy\" : false,\"RequestStatus\" : 0}");
    hold->Release();
    EXPECT_EQ(AwaitReportEnd()["isKDXReportCancelled"], true);
    // The refused start ran nothing: the tree is the cancelled diagnostic one.
    EXPECT_EQ(VWDRPL_PRIVATE::GetReportRoot("")->GetName(), "KDXReport");
}

TEST_F(RpcDispatcher, GetErrorReportSelectsItsOneParameter)
{
    EXPECT_EQ(Get("/GetErrorReport.json?PV0=AC:1129520553"), "{\"RequestStatus\" : 0}");
    const auto& selection = VWDRPL_PRIVATE::ReportGlobals().selection;
    ASSERT_EQ(selection.Size(), 1u);
    EXPECT_EQ(selection.Begin()->second, "AC:1129520553");
    EXPECT_EQ(Get("/GetErrorReport.json"), "{\"RequestStatus\" : 1,\"RequestError\" : \"STR_ERROR_INVALID_PARAMS\"}");
}

TEST_F(RpcDispatcher, ExitApplicationEndsTheWaitUnlessARequestFollowsWithinThreeSeconds)
{
    // The pause after the exit is real time here: the browser's next request
    // races it.
    Common::SystemClock realTime;
    Common::ScopedClock clock(realTime);
    auto waiting = std::async(std::launch::async, [] { VWDCLIENT::WaitForExitCommand(0); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Get("/ExitApplication.json");
    Get("/GetVariables.json");
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(4000)), std::future_status::timeout);
    Get("/ExitApplication.json");
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(6000)), std::future_status::ready);
}

TEST_F(RpcDispatcher, GetStringMapAnswersTheSameTwice)
{
    const std::filesystem::path strings = folder_ / "strings";
    std::filesystem::create_directories(strings / "base");
    std::ofstream(strings / "base" / "StringMap_en.json") << "{\n\"STR_A\":\"a\"\n}\n";
    VWDCLIENT_PRIVATE::EmptyBaseStringTable();
    const std::string first = Get("/GetStringMap.json");
    EXPECT_EQ(first, "{\"STR_A\" : \"a\",\"RequestStatus\" : 0}");
    EXPECT_EQ(Get("/GetStringMap.json"), first);
}

// Each row once: its answer members and its result.
TEST_F(RpcDispatcher, EveryRowOfTheTableAnswers)
{
    struct Case {
        const char* method;
        CommandParameters parameters;
        bool result;
        const char* answer; // the whole answer, or its start when it ends in "*"
    };
    const std::string& id = "MR:0";
    const Case cases[] = {
        {"StartApplication", {{"WN", "A"}}, true, "{\"ValidSession\" : true}"},
        {"ValidateSession", {}, true, "{\"ValidSession\" : true}"},
        {"ExitApplication", {}, true, "{}"},
        {"GetVariables", {}, true, "{\"BuildType\" : \"Release\",*"},
        {"EnumerateAvailableDeviceTypes", {}, true, "{\"K\" : [\"*"},
        {"GetStringMap", {}, true, "{}"},
        {"EnumerateDevices", {{"", "TypeOrrinArrayController"}}, true, "{\"K\" : [\"*"},
        {"GetDeviceSortLists", {{"", "TypeUnassignedDrive"}, {"", id}}, true, "{\"K\" : {\"NAME\" : *"},
        {"GetOperationDetails", {{"", "NoOperation"}}, true, "{\"K\" : {\"DisplayType\" : *"},
        {"ExecuteOperation", {{"Button", "Cancel"}}, true, "{\"K\" : {\"DisplayType\" : *"},
        {"EnumerateOperations", {{"", "TypeOrrinArrayController"}, {"", id}}, true, "{\"K\" : [*"},
        {"GetDeviceDetails", {{"", id}, {"", "0"}}, true, "{\"K\" : []}"},
        {"RefreshDeviceDetails", {{"", "no such id"}, {"", "0"}}, false, "{\"K\" : []}"},
        {"GetControllerActivities", {}, true, "{\"K\" : [*"},
        {"SelectDevice", {{"", id}}, true, "{\"SelectStatus\" : \"True\"}"},
        {"SelectBaseDevice", {}, true, "{}"},
        {"ClearMasterDeviceSelection", {}, true, "{}"},
        {"ClearDeviceSelection", {}, true, "{}"},
        {"EnumerateCombineOperations", {{"", "TypeLogicalDrive"}}, true, "{\"K\" : [*"},
        {"ExecuteCombineOperation", {{"", "NoOperation"}}, true, "{\"K\" : {\"DisplayType\" : *"},
        {"CancelOperation", {}, true, "{}"},
        {"CheckDiagReportGeneratorBusy", {}, true, "{\"isGeneratorBusy\" : false}"},
        {"BeginKDXReport", {{"", "RPLClassKDXReport"}}, true, "{}"},
        {"BeginSSDReport", {}, false, "{}"},
        // The report started above may still run.
        {"GetReportGenerationStatus", {}, true, "{\"isKDXReportDone\" : *"},
        {"GetReportContentForDisplay", {{"", "SSD"}}, true, "{}"},
        {"GetRISEventLogs", {}, true, "{}"},
        {"KDXReport", {}, true, "{}"},
        {"KDXSSDReport", {}, true, "{}"},
        {"CancelReportGeneration", {}, true, "{}"},
        {"EnumerateRemovableDevices",
         {},
         true,
         "{\"K\" : [{\"RemovableDeviceID\" : \"U\",\"RemovableDeviceDescription\" : \"REPORTS (U:\\\\)\"}]}"},
        {"WriteReportToRemovableDevice",
         {{"", "E"}},
         true,
         "{\"K\" : {\"SaveSucceeded\" : false,\"SaveStatusMessage\" : \"STR_SAVE_MESSAGE_UNKNOWN_ERROR\"}}"},
        {"GetErrorReport", {{"", "RPLClassAllDevices"}}, true, "{}"},
        {"BeginCLICommand", {{"", "show"}}, false, "{}"},
        {"ContinueCLICommand", {{"", "y"}}, false, "{}"},
        {"AbortCLICommand", {{"", "ARUserDeclined"}}, false, "{}"},
        {"EnumerateAllowedDeviceTasks", {{"", id}, {"", id}}, true, "{\"K\" : []}"},
        {"GetEncryptionDashboard", {}, true, "{\"K\" : {\"Sections\" : []}}"},
    };
    std::set<std::string> called;
    for (const Case& c : cases) {
        std::string error;
        VWDCOMMON::JSONObject answer;
        Common::OutputStreamToBuffer raw;
        bool exitFlag = false;
        EXPECT_EQ(VWDCLIENT_PRIVATE::DispatchRpcMethod(c.method, c.parameters, "K", error, answer, raw, exitFlag),
                  c.result)
            << c.method;
        EXPECT_EQ(exitFlag, std::string(c.method) == "ExitApplication") << c.method;
        const std::string expected = c.answer;
        const std::string text = answer.ToString();
        if (expected.ends_with("*"))
            EXPECT_TRUE(text.starts_with(expected.substr(0, expected.size() - 1))) << c.method << ": " << text;
        else
            EXPECT_EQ(text, expected) << c.method;
        called.insert(c.method);
    }
    std::size_t count = 0;
    const VWDCLIENT_PRIVATE::RpcMethodRow* table = VWDCLIENT_PRIVATE::RpcMethodTable(count);
    EXPECT_EQ(count, 36u);
    for (std::size_t i = 0; i < count; ++i) {
        EXPECT_EQ(called.count(table[i].name), 1u) << table[i].name;
        if (table[i].otherName != nullptr) {
            EXPECT_EQ(called.count(table[i].otherName), 1u) << table[i].otherName;
        }
    }
}

TEST(RemovableReportFileName, TakesOnlyAPlainFileName)
{
    const std::pair<const char*, const char*> cases[] = {
        {nullptr, "KDXReport.zip"},     {"  mine.zip \t", "mine.zip"},   {"my report.zip", "KDXReport.zip"},
        {".zip", "KDXReport.zip"},      {"   ", "KDXReport.zip"},        {"../up.zip", "KDXReport.zip"},
        {"dir/x.zip", "KDXReport.zip"}, {"dir\\x.zip", "KDXReport.zip"}, {"C:x.zip", "KDXReport.zip"},
        {"x\x01.zip", "KDXReport.zip"}, {"it's.zip", "KDXReport.zip"},   {"report", "report"},
    };
    for (const auto& [name, expected] : cases) {
        CommandParameters parameters = {{"", "E"}};
        if (name != nullptr)
            parameters.push_back({"", name});
        std::string error;
        VWDCOMMON::JSONObject answer;
        Common::OutputStreamToBuffer raw;
        bool exitFlag = false;
        const std::string method = "WriteReportToRemovableDevice";
        VWDCLIENT_PRIVATE::RpcCall call{method, parameters, method, error, answer, raw, exitFlag};
        EXPECT_EQ(VWDCLIENT_PRIVATE::RemovableReportFileName(call), expected) << (name ? name : "(none)");
    }
}

// Operation pages as the browser reads them: an offered operation's page,
// a reason, the encryption login, a logout without login and a page that
// needs no operation, one answer per line.
TEST_F(RpcDispatcher, OperationPagesOverHttp)
{
    using WebUiTest::ScopedOperation;
    ScopedOperation<Schema::ArrayController> offered("OPERATION_WRITE_SCRIPTED_PAGE",
                                                     "ATTR_NAME_RAID string single\n"
                                                     "  ATTR_VALUE_RAID_5 default\n"
                                                     "    ATTR_NAME_PARITY_GROUP_COUNT numeric single\n"
                                                     "      1 current\n"
                                                     "  ATTR_VALUE_RAID_1\n"
                                                     "ATTR_NAME_LABEL string single open ATTR_NAME_MAXIMUM_VALUE=64\n");
    ScopedOperation<Schema::ArrayController> busy("OPERATION_WRITE_SCRIPTED_BUSY", "",
                                                  "ATTR_VALUE_UNAVAILABLE_REASON_BUSY");
    ScopedOperation<Schema::ArrayController> login("OPERATION_WRITE_SET_ENCRYPTION_LOGIN",
                                                   "ATTR_NAME_ENCRYPTION_PASSWORD string single open\n");
    ScopedOperation<Schema::ArrayController> rekey("OPERATION_WRITE_SET_ENCRYPTION_REKEY", "",
                                                   "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOGIN_TIMEOUT");
    ScopedOperation<Schema::ArrayController> logout("OPERATION_WRITE_SET_ENCRYPTION_LOGOUT", "",
                                                    "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_LOGGED_IN");
    const std::string controller = FirstController();
    std::string text;
    for (const char* id : {"OPERATION_WRITE_SCRIPTED_PAGE", "OPERATION_WRITE_SCRIPTED_BUSY",
                           "OPERATION_WRITE_SET_ENCRYPTION_REKEY_CONTROLLER", "OPERATION_WRITE_SET_ENCRYPTION_LOGOUT",
                           "OPERATION_WRITE_SET_ENCRYPTION_MANAGE_PASSWORDS"}) {
        const std::string page = Get("/GetOperationDetails.json?PV0=" + std::string(id) + "&PV1=" + controller);
        EXPECT_EQ(page.find("STR_ERROR_OPERATION_NO_LONGER_SUPPORTED"), std::string::npos) << id;
        text += std::string(id) + "\n" + page + "\n";
    }
    WebUiTest::ExpectGolden(text, "data/operation_pages_http.txt");
}

// The notes of an array's pages as the browser reads them, from the array's
// real attributes.
TEST_F(RpcDispatcher, ArrayPagesCarryTheirNotesOverHttp)
{
    using WebUiTest::ScopedOperation;
    ScopedOperation<Schema::Array> create("OPERATION_WRITE_CREATE_LOGICAL_DRIVE", "");
    ScopedOperation<Schema::Array> remove("OPERATION_WRITE_DELETE_ARRAY", "");
    ScopedOperation<Schema::Array> spare("OPERATION_WRITE_MANAGE_SPARE_DRIVE", "");
    const std::string controller = FirstController();
    const std::string array = Ids(Get("/EnumerateDevices.json?PV0=TypeLogicalArray&PV1=" + controller).substr(18))
                                  .front();
    auto notes = [&](const char* id) {
        const nlohmann::json page =
            nlohmann::json::parse(Get("/GetOperationDetails.json?PV0=" + std::string(id) + "&PV1=" + array));
        std::vector<std::string> lines;
        for (const auto& note : page["RequestResult"]["Notes"])
            lines.push_back(note["NoteType"].get<std::string>() + " " + note["NoteContent"][0].get<std::string>());
        return lines;
    };

    const std::vector<std::string> created = notes("OPERATION_WRITE_CREATE_LOGICAL_DRIVE");
    const Core::DevicePtr device = VWDOPL_PRIVATE::GetOPLState().deviceManager.GetDevice(array);
    ASSERT_TRUE(device);
    long long freeBlocks = 0;
    Common::ParseInt64(device->GetValueFor("ATTR_NAME_FREE_BLOCKS"), freeBlocks);
    std::vector<std::string> expected = {"NOTE STR_NOTE_LD_ALIGNMENT"};
    if (freeBlocks > 1052770304)
        expected.push_back("NOTE STR_NOTE_ABOVE_502GB");
    if (freeBlocks > 4294967296)
        expected.push_back("NOTE STR_NOTE_ABOVE_2TB");
    EXPECT_EQ(created, expected) << freeBlocks;

    EXPECT_EQ(notes("OPERATION_WRITE_DELETE_ARRAY"),
              (std::vector<std::string>{"CONFIRMCRITICAL STR_WARNING_DELETE_ARRAY",
                                        "CONFIRMNOTE STR_WARNING_DELETE_ARRAY_QUESTION"}));
    // This controller reaches its drives over two paths.
    ASSERT_TRUE(device->GetParent()->HasAttribute("ATTR_NAME_MULTI_PATH_SUPPORTED"));
    const std::vector<std::string> spares = notes("OPERATION_WRITE_MANAGE_SPARE_DRIVE");
    ASSERT_GE(spares.size(), 2u);
    EXPECT_EQ(spares[spares.size() - 2], "NOTE STR_NOTE_MIXED_1P_2P_SAS_DRIVES");
    EXPECT_EQ(spares.back(), "NOTE STR_NOTE_WASTE_PD");
}

// Submissions as the browser sends them: (name, value) pairs, the
// confirmation pair last, the answer's status telling what to ask next.
class OperationSubmission : public RpcDispatcher {
protected:
    using Pairs = std::vector<std::pair<std::string, std::string>>;

    static std::string Encoded(const std::string& text)
    {
        std::string out;
        for (char c : text)
            out += c == '|' ? std::string("%7C") : std::string(1, c);
        return out;
    }

    nlohmann::json Open(const std::string& id, const std::string& device)
    {
        return nlohmann::json::parse(Get("/GetOperationDetails.json?PV0=" + id + "&PV1=" + device))["RequestResult"];
    }

    nlohmann::json Submit(const Pairs& pairs)
    {
        std::string query;
        for (std::size_t i = 0; i < pairs.size(); ++i)
            query += (i == 0 ? "?" : "&") + std::string("PN") + std::to_string(i) + "=" + Encoded(pairs[i].first) +
                     "&PV" + std::to_string(i) + "=" + Encoded(pairs[i].second);
        return nlohmann::json::parse(Get("/ExecuteOperation.json" + query))["RequestResult"];
    }

    static Pairs Confirmed(Pairs pairs)
    {
        pairs.emplace_back("Confirmed", "Yes");
        return pairs;
    }

    static std::vector<std::string> Notes(const nlohmann::json& page, const char* member = "ValidationNotes")
    {
        std::vector<std::string> lines;
        for (const auto& note : page[member])
            lines.push_back(note["NoteType"].get<std::string>() + " " + note["NoteContent"][0].get<std::string>());
        return lines;
    }

    Core::DevicePtr Device(const std::string& id) { return VWDOPL_PRIVATE::GetOPLState().deviceManager.GetDevice(id); }

    void Set(const std::string& id, const char* name, const std::string& value)
    {
        Device(id)->SetAttribute(Core::NamedAttribute(name, value));
    }
};

using WebUiTest::RecordedArgument;
using WebUiTest::ScopedOperation;
using Recorded = std::vector<RecordedArgument>;

TEST_F(OperationSubmission, CreateArrayConfirmsThenRunsAndAMoveWithoutChangeIsRefused)
{
    ScopedOperation<Schema::ArrayController> create("OPERATION_WRITE_CREATE_ARRAY", "");
    ScopedOperation<Schema::Array> move("OPERATION_WRITE_MOVE_ARRAY", "");
    const std::string controller = FirstController();
    // The second controller has unassigned drives only.
    const std::string spare = Ids(Get("/EnumerateDevices.json?PV0=TypeOrrinArrayController").substr(18))[1];
    const std::vector<std::string> unassigned =
        Ids(Get("/EnumerateDevices.json?PV0=TypeUnassignedDrive&PV1=" + spare).substr(18));
    Open("OPERATION_WRITE_CREATE_ARRAY", spare);
    ASSERT_GE(unassigned.size(), 2u);
    ASSERT_TRUE(Device(unassigned[0]) && Device(unassigned[1])) << ::testing::PrintToString(unassigned);
    const std::string a = unassigned[0], b = unassigned[1];
    for (const std::string& id : {a, b}) {
        Set(id, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK");
        Set(id, "ATTR_NAME_DRIVE_EXPOSED_TO_OS", "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_FALSE");
        Set(id, "ATTR_NAME_MASKED_FROM_HBA_HAS_RIS", "ATTR_VALUE_MASKED_FROM_HBA_HAS_RIS_FALSE");
    }
    Set(a, "ATTR_NAME_MARKETING_BLOCKS", "500");
    Set(b, "ATTR_NAME_MARKETING_BLOCKS", "600");
    Set(a, "ATTR_NAME_BOOT_TARGET", "ATTR_VALUE_BOOT_TARGET_FALSE");
    Set(b, "ATTR_NAME_BOOT_TARGET", "ATTR_VALUE_BOOT_TARGET_TRUE");

    const Pairs pairs = {{"ATTR_NAME_UNIQUE_ID", a + "|" + b}};
    const nlohmann::json asked = Submit(pairs);
    EXPECT_EQ(asked["Status"], "ConfirmNeeded");
    EXPECT_EQ(Notes(asked), (std::vector<std::string>{"CONFIRM STR_WARNING_MIXED_CAP_CREATE",
                                                      "CONFIRM STR_WARNING_BOOT_DRIVE_IN_ARRAY",
                                                      "CONFIRMNOTE STR_CONFIRM_CONTINUE"}));
    EXPECT_EQ(asked["GUIParams"]["ATTR_NAME_UNIQUE_ID"], a + "|" + b);
    EXPECT_TRUE(create->runs.empty());

    const std::string interface = Device(a)->GetValueFor("ATTR_NAME_INTERFACE");
    const nlohmann::json ran = Submit(Confirmed(pairs));
    EXPECT_NE(ran["Status"], "ConfirmNeeded");
    ASSERT_EQ(create->runs.size(), 1u);
    EXPECT_EQ(create->runs[0], (Recorded{{8, "ATTR_NAME_UNIQUE_ID", a},
                                         {8, "ATTR_NAME_UNIQUE_ID", b},
                                         {8, "ATTR_NAME_INTERFACE", interface}}));

    // The array's own drives in another order change nothing, confirmed or
    // not.
    const std::string array = Ids(Get("/EnumerateDevices.json?PV0=TypeLogicalArray&PV1=" + controller).substr(18)).front();
    Open("OPERATION_WRITE_MOVE_ARRAY", array);
    std::vector<std::string> data = VWDOPL::GetDataDriveIds(Device(array));
    ASSERT_GE(data.size(), 2u);
    std::reverse(data.begin(), data.end());
    std::string joined;
    for (const std::string& id : data)
        joined += (joined.empty() ? "" : "|") + id;
    for (const Pairs& submitted : {Pairs{{"ATTR_NAME_UNIQUE_ID", joined}}, Confirmed({{"ATTR_NAME_UNIQUE_ID", joined}})}) {
        const nlohmann::json refused = Submit(submitted);
        EXPECT_EQ(refused["Status"], "ResubmitNeeded");
        EXPECT_EQ(Notes(refused), (std::vector<std::string>{"ERROR STR_MOVE_ARRAY_NO_CHANGES_MADE"}));
    }
    EXPECT_TRUE(move->runs.empty());
}

TEST_F(OperationSubmission, PagesRewriteWhatTheyOfferAndTheSubmissionsUndoIt)
{
    ScopedOperation<Schema::Array> logical("OPERATION_WRITE_CREATE_LOGICAL_DRIVE", "");
    ScopedOperation<Schema::Array> caching("OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE",
                                           "ATTR_NAME_RAID string single\n"
                                           "  ATTR_VALUE_RAID_0 default\n"
                                           "    ATTR_NAME_CACHE_WRITE_POLICY string single\n"
                                           "      ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK default\n"
                                           "      ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH");
    ScopedOperation<Schema::ArrayController> advanced("OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS", "");
    const std::string controller = FirstController();
    const std::string array = Ids(Get("/EnumerateDevices.json?PV0=TypeLogicalArray&PV1=" + controller).substr(18)).front();

    // The page offers the strip in KiB; the operation takes blocks.
    Open("OPERATION_WRITE_CREATE_LOGICAL_DRIVE", array);
    Submit(Confirmed({{"ATTR_NAME_STRIPE_SIZE", "256"}}));
    ASSERT_EQ(logical->runs.size(), 1u);
    EXPECT_EQ(logical->runs[0], (Recorded{{8, "ATTR_NAME_STRIPE_SIZE", "512"}}));

    const nlohmann::json page = Open("OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE", array);
    ASSERT_EQ(page["Controls"].size(), 1u);
    EXPECT_EQ(page["Controls"][0]["Name"], "STR_RAID_AND_CACHE_WRITE_POLICY");
    EXPECT_EQ(page["Controls"][0]["Values"][0], "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK_WITH_ATTR_VALUE_RAID_0");
    Submit(Confirmed({{"STR_RAID_AND_CACHE_WRITE_POLICY", "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK_WITH_ATTR_VALUE_RAID_0"}}));
    ASSERT_EQ(caching->runs.size(), 1u);
    EXPECT_EQ(caching->runs[0], (Recorded{{8, "ATTR_NAME_RAID", "ATTR_VALUE_RAID_0"},
                                          {8, "ATTR_NAME_CACHE_WRITE_POLICY", "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK"}}));

    Open("OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS", controller);
    Submit({{"b", "1"}, {"a", "2"}, {"b", "3"}});
    ASSERT_EQ(advanced->runs.size(), 1u);
    EXPECT_EQ(advanced->runs[0], (Recorded{{8, "a", "2"}, {8, "b", "3"}}));
}

TEST_F(OperationSubmission, ExpressEncryptionTakesThreeSubmissions)
{
    ScopedOperation<Schema::ArrayController> mode("OPERATION_WRITE_SET_ENCRYPTION_MODE",
                                                  "ATTR_NAME_ENCRYPTION_SETUP_TYPE string single\n"
                                                  "  ATTR_VALUE_ENCRYPTION_SETUP_TYPE_AUTO default");
    const std::string controller = FirstController();
    Open("OPERATION_WRITE_SET_ENCRYPTION_MODE", controller);
    const Pairs pairs = {{"ATTR_NAME_ENCRYPTION_SETUP_TYPE", "ATTR_VALUE_ENCRYPTION_SETUP_TYPE_AUTO"}};

    const nlohmann::json first = Submit(pairs);
    EXPECT_EQ(first["Status"], "ConfirmNeeded");
    EXPECT_EQ(Notes(first).front(), "CONFIRMCRITICAL STR_NOTE_SET_ENCRYPTION_ONE_BUTTON");
    EXPECT_EQ(first["GUIParams"]["ConfirmSetup"], "");
    // The browser sends back what the page carried, then confirms.
    Pairs again = pairs;
    again.emplace_back("ConfirmSetup", "");
    const nlohmann::json second = Submit(Confirmed(again));
    EXPECT_EQ(second["Status"], "AgreementNeeded");
    EXPECT_FALSE(second["GUIParams"].contains("ConfirmSetup"));
    EXPECT_TRUE(mode->runs.empty());

    Submit(Confirmed(pairs));
    ASSERT_EQ(mode->runs.size(), 1u);
    EXPECT_EQ(mode->runs[0], (Recorded{{8, "ATTR_NAME_ENCRYPTION_SETUP_TYPE", "ATTR_VALUE_ENCRYPTION_SETUP_TYPE_AUTO"}}));
}

} // namespace
