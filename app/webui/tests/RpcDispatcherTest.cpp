// The browser's RPC methods over real loopback HTTP after the library is
// started for "arvo" on the default simulated machine, and every row of the
// method table called once.
#include "app/client/ClientInterface.h"
#include "app/client/DisplayStrings.h"
#include "app/client/tests/ServerFixture.h"
#include "app/reports/ReportGenerator.h"
#include "app/reports/ReportGlobals.h"
#include "app/reports/ReportJob.h"
#include "app/reports/ReportProperty.h"
#include "app/reports/tests/XmlDocument.h"
#include "app/reports/tests/ZipMembers.h"
#include "app/webui/HandlerPredicates.h"
#include "app/webui/OPLState.h"
#include "app/webui/RpcMethodDispatcher.h"
#include "app/webui/RpcMethods.h"
#include "app/webui/tests/FilterText.h"
#include "app/webui/tests/OPLFixture.h"
#include "app/webui/tests/ScriptedOperation.h"
#include "common/Clock.h"
#include "common/OutputStreamToBuffer.h"
#include "common/TextConversion.h"
#include "devicemodel/operations/create/WriteCreateArray.h"
#include "devicemodel/operations/create/WriteCreateLogicalDrive.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/CapabilityMaskSwitches.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <set>
#include <sstream>

namespace {

using VWDCLIENT_PRIVATE::CommandParameters;
using WebUiTest::SourcePath;

// Starts the library on a simulated machine, opens a loopback server and posts method paths to it
// through Call, which adds the access token and the window's name. Tests compare the JSON text or
// look behind it, at GetOPLState or at the commands the machine logged. Derived fixtures choose
// another machine or a state directory through the two virtual functions, and OperationSubmission
// adds the steps of opening, submitting and confirming a page. The library's state is
// process-wide, so SetUp and TearDown both reset it. Two tests call the dispatcher's functions
// directly, without HTTP.
class RpcDispatcher : public WebUiTest::OPLFixture {
protected:
    // The order matters. The dispatcher is reset and the hooks are installed before the library
    // starts, the machine is opened before Initialize so that the library finds it, and the server
    // comes last, when there is something to answer with.
    void SetUp() override
    {
        OPLFixture::SetUp();
        VWDCLIENT_PRIVATE::ResetRpcDispatcherForTests();
        VWDOPL::InstallStartupHooks();
        // Named after the running test, so that files of different tests do not mix.
        folder_ = std::filesystem::temp_directory_path() /
                  ("vw-rpc-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        root_ = folder_ / "VWD1";
        std::filesystem::create_directories(root_);
        // MachinePath and StateDirectory are virtual. Calling them here and not in a constructor
        // is what lets a derived fixture's override take effect.
        sim_ = std::make_unique<SimTest::MachineScope>(SimTest::DescriptionFile{MachinePath()}, StateDirectory());
        ASSERT_TRUE(sim_->Opened());
        VWDCLIENT::Initialize("arvo", root_.c_str(), "", false, "en", "", false);
        // Port 0 lets the system pick a free port; Listen writes the resulting address into the
        // buffer.
        server_ = std::make_unique<VWDCLIENT::Server>(0, "", "arvo");
        char address[64];
        ASSERT_TRUE(server_->Listen(address, sizeof address));
        port_ = std::string(address).substr(std::string(address).find(':') + 1);
    }
    // The server goes first, before the state its calls use is reset, and the base fixture is torn
    // down last, the reverse of SetUp.
    void TearDown() override
    {
        server_.reset();
        VWDCLIENT_PRIVATE::ResetRpcDispatcherForTests();
        VWDCLIENT_PRIVATE::ResetDisplayStringsForTests();
        VWDCLIENT_PRIVATE::ResetSettingsForTests();
        std::filesystem::remove_all(folder_);
        OPLFixture::TearDown();
    }
    // The machine the library finds, and where its state is kept (empty: in
    // memory only).
    virtual std::string MachinePath() const { return SourcePath("platform/sim/machines/default.json"); }
    virtual std::string StateDirectory() const { return ""; }

    // The body of the answer to a call of the path (a POST with the token,
    // from the window `window_`); the status line in `status` when asked
    // for.
    std::string Call(const std::string& target, std::string* status = nullptr)
    {
        // Each call uses a connection of its own, so nothing but the window's name links one
        // request to the next.
        testing_client::RawClient client(port_);
        // The parameters travel in the target, so the body is empty and its length 0. The value of
        // window_ is read at this moment; a test becomes another caller by changing it before the
        // call.
        client.Send("POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + port_ +
                    "\r\nX-VW-Token: " + VWDCLIENT_PRIVATE::GetAccessTokenText() + "\r\nX-VW-Window: " + window_ +
                    "\r\nContent-Length: 0\r\n\r\n");
        // A call that discovers a controller again can take seconds on a
        // busy machine under the sanitizers; the wait ends with the answer.
        const std::string answer = client.ReadAnswer(60000);
        if (status != nullptr)
            *status = answer.substr(0, answer.find("\r\n"));
        // The body starts after the first empty line. An answer without one gives an empty text,
        // which a caller that parses JSON notices at once.
        const std::size_t end = answer.find("\r\n\r\n");
        return end == std::string::npos ? std::string() : answer.substr(end + 4);
    }
    // The status once the report job has ended (or a minute has passed).
    nlohmann::json AwaitReportEnd()
    {
        nlohmann::json status;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        do {
            status = nlohmann::json::parse(Call("/GetReportGenerationStatus.json"));
            // Both conditions are needed. A cancelled job reports its end before its thread has
            // finished, and a start made in between would be refused because the generator is
            // still held.
            if (status["isKDXReportDone"] == true && !VWDRPL_PRIVATE::ReportJobBusy())
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < deadline);
        // Running out of time is recorded as a failure, but the last status is still returned for
        // the caller's own checks.
        EXPECT_EQ(status["isKDXReportDone"], true);
        return status;
    }
    // The quoted texts of a JSON array of texts.
    static std::vector<std::string> Ids(const std::string& array)
    {
        // Takes the text between each pair of quotes and knows no escapes. Callers that pass the
        // whole rest of an answer also get the name "RequestStatus" as the last entry. They
        // therefore take an entry by position or look the id up with Device before using it.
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
        Call("/SelectBaseDevice.json");
        Call("/EnumerateDevices.json?PV0=TypeUnassignedDrive");
        Call("/ClearDeviceSelection.json");
        // The 18 characters cut off are {"RequestResult" : up to and including the colon, so the
        // text handed to Ids starts just before the array. Without the cut the first id would be
        // "RequestResult".
        return Ids(Call("/EnumerateDevices.json?PV0=TypeOrrinArrayController").substr(18)).front();
    }

    std::filesystem::path folder_;
    std::filesystem::path root_;
    std::unique_ptr<VWDCLIENT::Server> server_;
    std::string port_;
    // Sent with every call. It stays empty, which names no window, until a test sets it.
    std::string window_;
};

// The manager's id is kept from before the exit and used again afterwards, so it must come out as
// the same text when the device manager is filled anew.
TEST_F(RpcDispatcher, APseudoDeviceIdIsNeverListedAsAControllerAndOutlivesAnExit)
{
    auto result = [this](const std::string& target) { return nlohmann::json::parse(Call(target)); };
    const std::string controller = FirstController();
    const nlohmann::json managers = result("/EnumerateDevices.json?PV0=TypeCacheManager&PV1=" + controller);
    ASSERT_EQ(managers["RequestResult"].size(), 1u);
    const std::string manager = managers["RequestResult"][0];
    // Asking for the details by this id also makes the manager the selected device, which the next
    // check needs.
    EXPECT_EQ(result("/GetDeviceDetails.json?PV0=" + manager + "&PV1=0")["RequestStatus"], 0);
    // The controllers listed while the manager is selected: its controller,
    // by the controller's own id.
    EXPECT_EQ(result("/EnumerateDevices.json?PV0=TypeOrrinArrayController")["RequestResult"],
              nlohmann::json::array({controller}));
    // An exit resets the device manager; the page that comes back lists the
    // controllers again and then finds the manager as before.
    Call("/ExitApplication.json");
    // The order is part of the check: the controllers are listed again before the manager's old id
    // is used.
    Call("/ClearDeviceSelection.json");
    Call("/EnumerateDevices.json?PV0=TypeOrrinArrayController");
    EXPECT_EQ(result("/GetDeviceDetails.json?PV0=" + manager + "&PV1=0")["RequestStatus"], 0);
    EXPECT_EQ(result("/EnumerateDevices.json?PV0=TypeCacheManager&PV1=" + controller)["RequestResult"],
              nlohmann::json::array({manager}));
}

// A claim goes through two steps. StartApplication makes it and ValidateSession uses it up, so a
// second validation by the same window is false. From then on another name is turned away with
// false, while the owner may claim again. ExitApplication by the owner frees the session for
// whoever asks next.
TEST_F(RpcDispatcher, VariablesAndTheSessionOfOneWindow)
{
    const std::string variables = Call("/GetVariables.json?PROP=Vars");
    EXPECT_NE(variables.find("{\"BuildType\" : \"Release\","), std::string::npos) << variables;
    EXPECT_TRUE(variables.ends_with("\"ServerOSFamily\" : \"WINDOWS\",\"AltExitPrompt\" : false,"
                                    "\"RedirectFileName\" : \"arvoinit.htm\",\"RequestStatus\" : 0}"))
        << variables;

    // Three different answers: yes and no are both successful calls with status 0, while a call
    // from a window that does not own the session fails with status 1.
    const std::string yes = "{\"ValidSession\" : true,\"RequestStatus\" : 0}";
    const std::string no = "{\"ValidSession\" : false,\"RequestStatus\" : 0}";
    const std::string inUse = "{\"RequestStatus\" : 1,\"RequestError\" : \"STR_UI_SESSION_IN_USE\"}";
    // Each window calls under its own name, as the interface does.
    auto from = [this](const std::string& window, const std::string& target) {
        window_ = window;
        return Call(target);
    };
    // An empty name claims nothing, so a caller naming no window stays out.
    EXPECT_EQ(from("", "/StartApplication.json?PN0=WN&PV0="), no);
    EXPECT_EQ(from("A", "/StartApplication.json?PN0=WN&PV0=A"), yes);
    // While a claim is unconsumed any name is answered true.
    EXPECT_EQ(from("B", "/StartApplication.json?PN0=WN&PV0=B"), yes);
    // But only the owner gets further.
    EXPECT_EQ(from("B", "/ValidateSession.json"), inUse);
    EXPECT_EQ(from("A", "/ValidateSession.json"), yes);
    // The line above used up the claim, so the same call by the same window now gives false.
    EXPECT_EQ(from("A", "/ValidateSession.json"), no);
    // The claim is used up and A owns the session, so B is now told no, where the same call got
    // yes while the claim was still open.
    EXPECT_EQ(from("B", "/StartApplication.json?PN0=WN&PV0=B"), no);
    // The owner's tab keeps its claim across a reload.
    EXPECT_EQ(from("A", "/StartApplication.json?PN0=WN&PV0=A"), yes);
    EXPECT_EQ(from("A", "/ValidateSession.json"), yes);
    // Another window cannot end the owner's session either.
    EXPECT_EQ(from("B", "/ExitApplication.json"), inUse);
    // After the exit any name claims the session and becomes its owner.
    EXPECT_EQ(from("A", "/ExitApplication.json"), "{\"RequestStatus\" : 0}");
    EXPECT_EQ(from("C", "/StartApplication.json?PN0=WN&PV0=C"), yes);
    EXPECT_EQ(from("C", "/ValidateSession.json"), yes);
    // The former owner has no special standing after its exit; C owns the session now.
    EXPECT_EQ(from("A", "/StartApplication.json?PN0=WN&PV0=A"), no);
}

// One window owns the interface: another one (or a caller naming none)
// gets the refusal for every call but the claim and the texts, and changes
// neither the selection nor the open operation page.
TEST_F(RpcDispatcher, AnotherWindowChangesNothing)
{
    // The window's name is set before the first call, so that the controller is listed and the
    // session claimed under one name.
    window_ = "owner";
    const std::string controller = FirstController();
    ASSERT_EQ(Call("/StartApplication.json?PN0=WN&PV0=owner"), "{\"ValidSession\" : true,\"RequestStatus\" : 0}");
    // Opening the page makes it the current one, and the last check looks for it by name.
    const std::string page =
        Call("/GetOperationDetails.json?PV0=OPERATION_WRITE_CLEAR_CONFIGURATION&PV1=" + controller);
    ASSERT_NE(page.find("OPERATION_WRITE_CLEAR_CONFIGURATION"), std::string::npos) << page;
    const std::string selected = Call("/GetDeviceDetails.json?PV0=" + controller);

    const std::string inUse = "{\"RequestStatus\" : 1,\"RequestError\" : \"STR_UI_SESSION_IN_USE\"}";
    // A foreign name and no name at all must be treated alike.
    for (const char* window : {"other", ""}) {
        window_ = window;
        SCOPED_TRACE(window);
        for (const std::string& target : std::vector<std::string>{
                 "/SelectBaseDevice.json", "/ClearDeviceSelection.json", "/GetDeviceDetails.json?PV0=MR:0",
                 "/GetOperationDetails.json?PV0=OPERATION_WRITE_DEVICE_BLINK&PV1=" + controller,
                 "/ExecuteOperation.json?PN0=Button&PV0=x", "/CancelOperation.json", "/ValidateSession.json",
                 "/GetVariables.json"})
            EXPECT_EQ(Call(target), inUse) << target;
        EXPECT_TRUE(Call("/GetStringMap.json").ends_with("\"RequestStatus\" : 0}"));
        // Still true for a stranger, because the owner's claim has not been used up; the refused
        // ValidateSession above did not consume it. The answer gives no ownership, as the second
        // round of the loop shows.
        EXPECT_EQ(Call("/StartApplication.json?PN0=WN&PV0=other"), "{\"ValidSession\" : true,\"RequestStatus\" : 0}");
    }
    // The owner's page and selection are as it left them.
    window_ = "owner";
    EXPECT_EQ(Call("/GetDeviceDetails.json?PV0=" + controller), selected);
    // Read directly from the library's state, since asking for a page over HTTP would open one.
    EXPECT_EQ(VWDOPL_PRIVATE::GetOPLState().currentPage->Name, "OPERATION_WRITE_CLEAR_CONFIGURATION");
}

TEST_F(RpcDispatcher, DevicesOperationsAndSortListsOfTheMachine)
{
    // As the browser starts: the base device selected and the whole tree
    // recorded through a list below the controllers.
    EXPECT_EQ(Call("/SelectBaseDevice.json"), "{\"RequestStatus\" : 0}");
    Call("/EnumerateDevices.json?PV0=TypeUnassignedDrive");
    Call("/ClearDeviceSelection.json");
    const std::string controllers = Call("/EnumerateDevices.json?PV0=TypeOrrinArrayController");
    ASSERT_TRUE(controllers.starts_with("{\"RequestResult\" : [\"")) << controllers;
    // Cut at the closing bracket, so the list holds device ids and nothing else and its size can
    // be checked.
    const std::vector<std::string> ids = Ids(controllers.substr(18, controllers.find(']') - 18));
    ASSERT_GE(ids.size(), 2u) << controllers;

    // Uses the second controller, and the expected text belongs to exactly that one, so the order
    // of the controllers matters here.
    const std::string sortLists = Call("/GetDeviceSortLists.json?PROP=Lists&PV0=TypeUnassignedDrive&PV1=" + ids[1]);
    std::ifstream golden(SourcePath("app/webui/tests/data/unassigned_drive_sort_lists.json"));
    std::stringstream expected;
    expected << golden.rdbuf();
    // The stored file ends with a line end that the answer does not have.
    EXPECT_EQ(sortLists + "\n", expected.str());

    const std::string operations = Call("/EnumerateOperations.json?PV0=TypeOrrinArrayController&PV1=" + ids[0]);
    EXPECT_TRUE(operations.starts_with("{\"RequestResult\" : [{\"GroupName\" : ")) << operations;

    // The id alone is not enough: the level is missing, which is an error of the parameters and
    // not an empty result.
    EXPECT_EQ(Call("/GetDeviceDetails.json?PV0=" + ids[0]),
              "{\"RequestStatus\" : 1,\"RequestError\" : \"STR_ERROR_INVALID_PARAMS\"}");
    // A failed selection still carries its own member SelectStatus, before the status and the
    // error.
    EXPECT_EQ(Call("/SelectDevice.json"),
              "{\"SelectStatus\" : \"False\",\"RequestStatus\" : 1,\"RequestError\" : \"STR_ERROR_INVALID_PARAMS\"}");
    EXPECT_EQ(Call("/SelectDevice.json?PV0=" + ids[0]), "{\"SelectStatus\" : \"True\",\"RequestStatus\" : 0}");
    // An unknown method is an ordinary answer with an error text. The second name differs from an
    // existing method in its capital letters alone, so names are compared exactly.
    for (const char* unknown : {"/NoSuchMethod.json", "/beginkdxreport.json"})
        EXPECT_EQ(Call(unknown), "{\"RequestStatus\" : 1,\"RequestError\" : \"STR_ERROR_COMMAND_NOT_FOUND\"}");
    // A name that is not expected, a malformed PN index and a repeated PROP are refused with an
    // HTTP status instead of a JSON error, so it is the status line that is looked at.
    for (const char* refused :
         {"/GetVariables.json?_=17", "/GetVariables.json?PN01=a", "/GetVariables.json?PROP=a&PROP=b"}) {
        std::string status;
        Call(refused, &status);
        EXPECT_EQ(status, "HTTP/1.1 402 Forbidden") << refused;
    }
}

TEST_F(RpcDispatcher, DeviceDetailsOverHttp)
{
    const std::string controller = FirstController();
    const std::string array =
        Ids(Call("/EnumerateDevices.json?PV0=TypeLogicalArray&PV1=" + controller).substr(18)).front();
    // Collects everything into one text, 3 devices at 6 levels and one refresh, 19 answers in all,
    // and compares it once. The line with id and level before each answer shows where a difference
    // lies.
    std::string text;
    // The second id is the controller's own with ":CC" added; it is asked for without being listed
    // first.
    for (const std::string& id : {controller, controller + ":CC", array}) {
        for (const char* level : {"0", "1", "2", "10", "11", "12"})
            text += id + " " + level + "\n" + Call("/GetDeviceDetails.json?PV0=" + id + "&PV1=" + level) + "\n";
    }
    text += Call("/RefreshDeviceDetails.json?PV0=" + array + "&PV1=1") + "\n";
    WebUiTest::ExpectGolden(text, "data/device_details_http.txt");

    // The allowed tasks carry the name of the device's pane.
    const std::string tasks = Call("/EnumerateAllowedDeviceTasks.json?PV0=" + controller);
    EXPECT_NE(tasks.find("\"NAME\" : \""), std::string::npos) << tasks;
}

// The console command is sent while the report has just been started, and it must neither wait for
// the report nor disturb it.
TEST_F(RpcDispatcher, AReportRunsToItsEndAndTheConsoleAnswersAtOnce)
{
    EXPECT_EQ(Call("/BeginKDXReport.json?PV0=RPLClassHasConsole"), "{\"RequestStatus\" : 0}");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Call("/BeginCLICommand.json?PV0=show"), "{\"RequestStatus\" : 1,\"RequestError\" : \"\"}");
    // The limit is wide enough for a slow machine and still far below what waiting for a whole
    // report may take.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

    const nlohmann::json status = AwaitReportEnd();
    EXPECT_EQ(status["isKDXReportCancelled"], false);
    EXPECT_EQ(Call("/CheckDiagReportGeneratorBusy.json"), "{\"isGeneratorBusy\" : false,\"RequestStatus\" : 0}");
    // A start waits for a running report, so this one comes after the end.
    EXPECT_EQ(Call("/BeginKDXReportNow.json"),
              "{\"RequestStatus\" : 1,\"RequestError\" : \"STR_ERROR_INVALID_PARAMS\"}");
    EXPECT_NE(Call("/GetReportContentForDisplay.json?PV0=KDX").find("<table id=\"AC:1129520553\""), std::string::npos);
}

TEST_F(RpcDispatcher, AReportHeldAtADriveIsWatchedAndCancelled)
{
    using namespace std::chrono_literals;
    // The hold stops the job at a chosen command until Release is called. That makes the states in
    // the middle of a run repeatable instead of a matter of timing.
    auto hold = std::make_shared<Sim::CommandHold>();
    // Armed before the report starts, or the job could pass the command before it is held.
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0xA6, "slot1"), Sim::Fault::Hold(hold));
    EXPECT_EQ(Call("/BeginKDXReport.json?PV0=RPLClassKDXReport"), "{\"RequestStatus\" : 0}");
    // From here on the job is known to stand still, so the device names and counts below cannot
    // change between calls.
    ASSERT_TRUE(hold->WaitUntilReached(60s));

    const nlohmann::json status = nlohmann::json::parse(Call("/GetReportGenerationStatus.json"));
    EXPECT_EQ(status["isKDXReportDone"], false);
    EXPECT_EQ(status["isKDXReportCancelled"], false);
    EXPECT_EQ(status["currentDevice"], "Physical Drive (1.2 TB SAS HDD) 1I:1:1");
    EXPECT_EQ(status["currentTopLevelDevice"], "Orrin Array C110-8i in slot 1");
    EXPECT_LT(status["numDevicesProcessed"].get<int>(), status["numDevicesTotal"].get<int>());
    // Busy is true while the job runs and before it is cancelled; compare the same question after
    // the refused start below.
    EXPECT_EQ(Call("/CheckDiagReportGeneratorBusy.json"), "{\"isGeneratorBusy\" : true,\"RequestStatus\" : 0}");

    EXPECT_EQ(Call("/CancelReportGeneration.json"), "{\"RequestStatus\" : 0}");
    // The cancelled job still holds the generator: another start is refused
    // and leaves the dispatcher idle.
    EXPECT_EQ(Call("/BeginSSDReport.json?PV0=RPLClassSSDReport"), "{\"RequestStatus\" : 0}");
    EXPECT_EQ(Call("/CheckDiagReportGeneratorBusy.json"), "{\"isGeneratorBusy\" : false,\"RequestStatus\" : 0}");
    // Released only after the cancel and the refused start, so both meet a job that is still
    // holding the generator.
    hold->Release();
    EXPECT_EQ(AwaitReportEnd()["isKDXReportCancelled"], true);
    // The refused start ran nothing: the tree is the cancelled diagnostic one.
    EXPECT_EQ(VWDRPL_PRIVATE::GetReportRoot("")->GetName(), "KDXReport");
}

// The crash dump the machine describes for slot 1: numbered text lines, each
// ended by a NUL.
std::string DescribedCrashDump(std::size_t size)
{
    std::string dump;
    for (std::size_t at = 0; at < size; ++at) {
        // One line takes 14 bytes: the 13 characters of the text, with a "1" in place of the "0"
        // at position 6, then the NUL at position 13. For a size of 6000 that makes 428 whole
        // lines and 8 bytes of the next.
        const std::size_t column = at % 14;
        dump += column == 13 ? '\0' : column == 6 ? '1' : "LOG t=0 line\n"[column];
    }
    return dump;
}

TEST_F(RpcDispatcher, ZippedReportsOverHttp)
{
    // The event-notification files of the controllers, where that service
    // keeps them.
    const std::filesystem::path events = folder_ / "ProgramFiles" / "QS" / "Mirewatch";
    // One file per controller slot and with different endings, so that both kinds are looked for
    // in the archive below.
    std::filesystem::create_directories(events);
    std::ofstream(events / "Slot1.old", std::ios::binary) << "older events of slot 1\r\n";
    std::ofstream(events / "Slot2.txt", std::ios::binary) << "events of slot 2\r\n";
    ::setenv("ProgramFiles", (folder_ / "ProgramFiles").c_str(), 1);

    // Before any run there is no archive to fetch.
    EXPECT_FALSE(Call("/KDXReport.zip").starts_with("PK"));
    EXPECT_EQ(Call("/BeginKDXReport.json?PV0=RPLClassKDXReport"), "{\"RequestStatus\" : 0}");
    EXPECT_EQ(AwaitReportEnd()["isKDXReportCancelled"], false);
    // Fetched before the variable is unset. The checks between setting and unsetting it do not
    // leave the test when they fail, so the variable does not stay behind for later tests.
    const std::string archive = Call("/KDXReport.zip");
    ::unsetenv("ProgramFiles");
    const ZipTest::Members members = ZipTest::ReadMembers(archive);
    // The order is fixed too, and the checks below use the members by position: the reports first,
    // the events and the crash dump after them, the checksums last.
    ASSERT_EQ(ZipTest::Names(members),
              (std::vector<std::string>{"KDXReport.htm", "KDXReport.txt", "KDXReport.xml", "Slot1.old", "Slot2.txt",
                                        "LockupDetails_slot_1.bin", "report.checksum"}));
    // The checksum member is worked out again from the other members, so a change to any of them
    // after the sums were made would be noticed.
    EXPECT_EQ(members.back().second, ZipTest::ExpectedChecksums(members));
    std::string error;
    EXPECT_TRUE(ReportRunTest::ParseXml(members[2].second, error)) << error;
    EXPECT_NE(members[0].second.find("<table id=\"AC:1129520553\""), std::string::npos);
    EXPECT_EQ(members[3].second, "older events of slot 1\r\n");
    // Compared with EXPECT_TRUE, so a mismatch does not print 6000 raw bytes.
    EXPECT_TRUE(members[5].second == DescribedCrashDump(6000));
    // What a reader sees holds no untranslated key (the XML keeps the raw
    // offset attribute of structure members by design).
    for (std::size_t i : {0u, 1u})
        for (const char* leftover : {"ATTR_", "STR_"})
            EXPECT_EQ(members[i].second.find(leftover), std::string::npos) << members[i].first << " holds " << leftover;

    // The event logs of that run's text: slot 1's ring of five.
    const nlohmann::json risData = nlohmann::json::parse(Call("/GetRISEventLogs.json"));
    // Counts the areas of slot 1 where the stated number of events, a text, agrees with the length
    // of the list. Controllers without event logs are skipped, so at least one match is demanded
    // at the end.
    std::size_t fiveEventAreas = 0;
    for (const nlohmann::json& controller : risData["RISData"]["ControllerList"])
        if (controller["Name"].get<std::string>().ends_with("in slot 1") && controller.contains("EventLogs"))
            for (const nlohmann::json& area : controller["EventLogs"])
                fiveEventAreas += area["NumEvents"] == "5" && area["Events"].size() == 5u ? 1 : 0;
    EXPECT_GE(fiveEventAreas, 1u);

    // A second kind of report in the same session replaces the first, and has its own archive name
    // and member list.
    EXPECT_EQ(Call("/BeginSSDReport.json?PV0=RPLClassSSDReport"), "{\"RequestStatus\" : 0}");
    AwaitReportEnd();
    const ZipTest::Members ssd = ZipTest::ReadMembers(Call("/KDXSSDReport.zip"));
    ASSERT_EQ(ZipTest::Names(ssd),
              (std::vector<std::string>{"OrrinSSDWearGaugeReport.txt", "OrrinSSDWearGaugeReport.htm",
                                        "OrrinSSDWearGaugeReport.js", "report.checksum"}));
    EXPECT_EQ(ssd.back().second, ZipTest::ExpectedChecksums(ssd));
    EXPECT_TRUE(ssd[2].second.starts_with("var OrrinSSDWearGaugeReportJSON"));
}

// A complete SSD report is made first on purpose. After the cancelled run neither archive may be
// offered, so the earlier one has to exist before.
TEST_F(RpcDispatcher, ACancelledRunLeavesNoArchive)
{
    using namespace std::chrono_literals;
    EXPECT_EQ(Call("/BeginSSDReport.json?PV0=RPLClassSSDReport"), "{\"RequestStatus\" : 0}");
    AwaitReportEnd();
    ASSERT_FALSE(Call("/KDXSSDReport.zip").empty());

    auto hold = std::make_shared<Sim::CommandHold>();
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0xA6, "slot1"), Sim::Fault::Hold(hold));
    EXPECT_EQ(Call("/BeginKDXReport.json?PV0=RPLClassKDXReport"), "{\"RequestStatus\" : 0}");
    // The three Write functions are called while the job surely still runs, since it is stopped at
    // the held command.
    ASSERT_TRUE(hold->WaitUntilReached(60s));
    // While the job runs the Write functions refuse.
    Common::OutputStreamToBuffer logs;
    EXPECT_FALSE(VWDRPL::WriteControllerLogs(logs));
    Common::OutputStreamToBuffer events;
    VWDRPL::WriteRISEventLogs(events);
    // This function returns no result, so a refusal shows only in the untouched buffer; the same
    // holds for the archive below.
    EXPECT_EQ(events.GetLength(), 0u);
    Common::OutputStreamToBuffer zip;
    VWDRPL::WriteReportZip(zip);
    EXPECT_EQ(zip.GetLength(), 0u);

    // Cancel comes before Release. The other way round the job could run to its end before the
    // cancel arrives.
    EXPECT_EQ(Call("/CancelReportGeneration.json"), "{\"RequestStatus\" : 0}");
    hold->Release();
    EXPECT_EQ(AwaitReportEnd()["isKDXReportCancelled"], true);
    // Neither the cancelled run's nor the earlier run's archive is offered.
    EXPECT_FALSE(Call("/KDXReport.zip").starts_with("PK"));
    // Saving to the stick has no archive to take either, and says so in its own members and not
    // through an error of the call.
    const std::string saved = Call("/WriteReportToRemovableDevice.json?PV0=U");
    EXPECT_NE(saved.find("\"SaveSucceeded\" : false"), std::string::npos) << saved;
}

// Three runs write to one path: a cancelled one, one refused while the first is held, and one that
// completes. The old contents must outlive the first two and be gone after the third.
TEST_F(RpcDispatcher, TheCommandLineReportReplacesItsFileOnlyWhenComplete)
{
    using namespace std::chrono_literals;
    const std::filesystem::path path = folder_ / "report.zip";
    std::ofstream(path, std::ios::binary) << "an earlier report";
    auto hold = std::make_shared<Sim::CommandHold>();
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0xA6, "slot1"), Sim::Fault::Hold(hold));
    // The reasons for the two failures appear on the console alone, so the output of all runs is
    // captured and checked after the last one.
    testing::internal::CaptureStdout();
    // The call returns when its report has ended, so it needs a thread of its own while this one
    // goes on to cancel it.
    auto cancelled = std::async(std::launch::async,
                                [&] { return VWDCLIENT::RunDiagnosticReport(0, false, path.c_str(), false); });
    ASSERT_TRUE(hold->WaitUntilReached(60s));
    // A second run meanwhile is refused at once instead of saving the held one.
    EXPECT_EQ(VWDCLIENT::RunDiagnosticReport(1, false, path.c_str(), false), 1);
    VWDRPL::CancelReport();
    hold->Release();
    // Waits for the thread to end. The file is looked at afterwards, when the cancelled run can no
    // longer touch it.
    EXPECT_EQ(cancelled.get(), 1);
    {
        std::ifstream earlier(path, std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(earlier)), std::istreambuf_iterator<char>()),
                  "an earlier report");
    }
    // The cancelled job shows as cancelled before its thread has ended.
    AwaitReportEnd();
    // The same arguments that were refused above succeed once the generator is free.
    EXPECT_EQ(VWDCLIENT::RunDiagnosticReport(1, false, path.c_str(), false), 0);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Error: The report was cancelled."), std::string::npos) << printed;
    EXPECT_NE(printed.find("Error: The report could not be started."), std::string::npos) << printed;

    // The completed run replaced the file whole; no temporary file is left.
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(ZipTest::Names(ZipTest::ReadMembers(bytes)).front(), "OrrinSSDWearGaugeReport.txt");
    // The two entries are the report and the library's folder VWD1; a third would be a temporary
    // file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), std::filesystem::directory_iterator()), 2);
}

// The parameter ends up as the value of the one entry in the selection that the report code
// shares, with the id unchanged.
TEST_F(RpcDispatcher, GetErrorReportSelectsItsOneParameter)
{
    EXPECT_EQ(Call("/GetErrorReport.json?PV0=AC:1129520553"), "{\"RequestStatus\" : 0}");
    const auto& selection = VWDRPL_PRIVATE::ReportGlobals().selection;
    ASSERT_EQ(selection.Size(), 1u);
    EXPECT_EQ(selection.Begin()->second, "AC:1129520553");
    EXPECT_EQ(Call("/GetErrorReport.json"), "{\"RequestStatus\" : 1,\"RequestError\" : \"STR_ERROR_INVALID_PARAMS\"}");
}

TEST_F(RpcDispatcher, ExitApplicationEndsTheWaitUnlessARequestFollowsWithinThreeSeconds)
{
    // The pause after the exit is real time here: the browser's next request
    // races it.
    Common::SystemClock realTime;
    // Puts the real clock in place until the end of the test, because the pause cannot run out by
    // itself on a clock that a test moves by hand.
    Common::ScopedClock clock(realTime);
    auto waiting = std::async(std::launch::async, [] { VWDCLIENT::WaitForExitCommand(0); });
    // Gives the other thread time to start waiting before the exit arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Call("/ExitApplication.json");
    // This request follows the exit at once and so takes it back. The wait is then watched for 4
    // seconds, longer than the 3-second pause, and must not have ended.
    Call("/GetVariables.json");
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(4000)), std::future_status::timeout);
    Call("/ExitApplication.json");
    // No request follows this time, so the wait ends after the pause; 6 seconds leave room for a
    // slow machine. The future of std::async waits for its thread when it is destroyed, so the
    // test cannot finish before the wait has.
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(6000)), std::future_status::ready);
}

// The status is added to the texts when they are answered. If it were added to the stored table
// instead, the second answer would differ from the first.
TEST_F(RpcDispatcher, GetStringMapAnswersTheSameTwice)
{
    // The texts are looked for in a folder beside the library's root VWD1, so the file is placed
    // there and not inside it.
    const std::filesystem::path strings = folder_ / "strings";
    std::filesystem::create_directories(strings / "base");
    std::ofstream(strings / "base" / "StringMap_en.json") << "{\n\"STR_A\":\"a\"\n}\n";
    // Forgets the table loaded so far, so that the next call reads the file written just above.
    VWDCLIENT_PRIVATE::EmptyBaseStringTable();
    const std::string first = Call("/GetStringMap.json");
    EXPECT_EQ(first, "{\"STR_A\" : \"a\",\"RequestStatus\" : 0}");
    EXPECT_EQ(Call("/GetStringMap.json"), first);
}

// Each row once: its answer members and its result.
TEST_F(RpcDispatcher, EveryRowOfTheTableAnswers)
{
    // One call of a method with its parameters, the expected success and the expected members. The
    // status member is not in these answers, because the methods are called without the HTTP layer
    // that adds it.
    struct Case {
        const char* method;
        CommandParameters parameters;
        bool result;
        const char* answer; // the whole answer, or its start when it ends in "*"
    };
    const std::string& id = "MR:0";
    // The order is part of the table, since the calls share one session and one state. The session
    // is claimed, validated and left before anything else, a page is opened before the cancel is
    // submitted, and a report is begun before its status is asked for and it is cancelled. A new
    // row has to be put where its state exists.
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
        {"CLIFile", {}, true, "{}"},
        {"EnumerateAllowedDeviceTasks", {{"", id}, {"", id}}, true, "{\"K\" : []}"},
        {"GetEncryptionDashboard", {}, true, "{\"K\" : {\"Sections\" : []}}"},
    };
    // Every call comes from the window that claims the session first.
    VWDCLIENT_PRIVATE::SetCallingWindow("A");
    // Filled with each method called and compared with the library's own table at the end.
    std::set<std::string> called;
    for (const Case& c : cases) {
        std::string error;
        VWDCOMMON::JSONObject answer;
        Common::OutputStreamToBuffer raw;
        bool exitFlag = false;
        // "K" is the name under which the method puts its result. Methods that add members of
        // their own, such as ValidSession, ignore it.
        EXPECT_EQ(VWDCLIENT_PRIVATE::DispatchRpcMethod(c.method, c.parameters, "K", error, answer, raw, exitFlag),
                  c.result)
            << c.method;
        // ExitApplication is the one method that may raise the flag.
        EXPECT_EQ(exitFlag, std::string(c.method) == "ExitApplication") << c.method;
        const std::string expected = c.answer;
        const std::string text = answer.ToString();
        // An expected text of {"K" : [* asks only that the answer starts with {"K" : [. This is
        // for answers whose rest depends on the machine or the state.
        if (expected.ends_with("*"))
            EXPECT_TRUE(text.starts_with(expected.substr(0, expected.size() - 1))) << c.method << ": " << text;
        else
            EXPECT_EQ(text, expected) << c.method;
        called.insert(c.method);
    }
    std::size_t count = 0;
    const VWDCLIENT_PRIVATE::RpcMethodRow* table = VWDCLIENT_PRIVATE::RpcMethodTable(count);
    // A method added to the table changes this number, and the loop below then names it if it has
    // no case above.
    EXPECT_EQ(count, 37u);
    for (std::size_t i = 0; i < count; ++i) {
        EXPECT_EQ(called.count(table[i].name), 1u) << table[i].name;
        // Some rows answer to a second name as well, and that name needs a case of its own.
        if (table[i].otherName != nullptr) {
            EXPECT_EQ(called.count(table[i].otherName), 1u) << table[i].otherName;
        }
    }
}

TEST(RemovableReportFileName, TakesOnlyAPlainFileName)
{
    // Pairs of submitted name and resulting name, where a null pointer means that no name is sent.
    // Blanks around a name are cut off, but a blank inside, a quote, a separator, a colon, a
    // control character or a name made up of the extension alone lead to the default name.
    const std::pair<const char*, const char*> cases[] = {
        {nullptr, "KDXReport.zip"},     {"  mine.zip \t", "mine.zip"},   {"my report.zip", "KDXReport.zip"},
        {".zip", "KDXReport.zip"},      {"   ", "KDXReport.zip"},        {"../up.zip", "KDXReport.zip"},
        {"dir/x.zip", "KDXReport.zip"}, {"dir\\x.zip", "KDXReport.zip"}, {"C:x.zip", "KDXReport.zip"},
        {"x\x01.zip", "KDXReport.zip"}, {"it's.zip", "KDXReport.zip"},   {"report", "report"},
    };
    for (const auto& [name, expected] : cases) {
        // The drive is the first parameter and the name the second, so the drive has to be there
        // even though this function is only asked about the name.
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
    // The script describes what the operation offers, one level per indentation: an attribute, its
    // values below it, and below a value the attributes that depend on it. The page is built from
    // that tree.
    ScopedOperation<Schema::ArrayController> offered("OPERATION_WRITE_SCRIPTED_PAGE",
                                                     "ATTR_NAME_RAID string single\n"
                                                     "  ATTR_VALUE_RAID_5 default\n"
                                                     "    ATTR_NAME_PARITY_GROUP_COUNT numeric single\n"
                                                     "      1 current\n"
                                                     "  ATTR_VALUE_RAID_1\n"
                                                     "ATTR_NAME_LABEL string single open ATTR_NAME_MAXIMUM_VALUE=64\n");
    // With a third argument the operation is there but unavailable, and the page has to show that
    // reason instead of a form.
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
    // The ids are those of pages, which need not be names of operations. The rekey page carries
    // _CONTROLLER after the scripted operation's name, and the last page has no scripted operation
    // at all.
    for (const char* id : {"OPERATION_WRITE_SCRIPTED_PAGE", "OPERATION_WRITE_SCRIPTED_BUSY",
                           "OPERATION_WRITE_SET_ENCRYPTION_REKEY_CONTROLLER", "OPERATION_WRITE_SET_ENCRYPTION_LOGOUT",
                           "OPERATION_WRITE_SET_ENCRYPTION_MANAGE_PASSWORDS"}) {
        const std::string page = Call("/GetOperationDetails.json?PV0=" + std::string(id) + "&PV1=" + controller);
        // Checked apart from the stored text, so a page the library does not know cannot slip into
        // it when that text is made anew.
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
    const std::string array =
        Ids(Call("/EnumerateDevices.json?PV0=TypeLogicalArray&PV1=" + controller).substr(18)).front();
    // Turns a page's notes into lines of type and first content, so that a whole list can be
    // compared at once and in order.
    auto notes = [&](const char* id) {
        const nlohmann::json page =
            nlohmann::json::parse(Call("/GetOperationDetails.json?PV0=" + std::string(id) + "&PV1=" + array));
        std::vector<std::string> lines;
        for (const auto& note : page["RequestResult"]["Notes"])
            lines.push_back(note["NoteType"].get<std::string>() + " " + note["NoteContent"][0].get<std::string>());
        return lines;
    };

    const std::vector<std::string> created = notes("OPERATION_WRITE_CREATE_LOGICAL_DRIVE");
    // The same device the page was made from, read directly, so the expected notes follow from its
    // attributes and not from numbers copied out of the machine's description.
    const Core::DevicePtr device = VWDOPL_PRIVATE::GetOPLState().deviceManager.GetDevice(array);
    ASSERT_TRUE(device);
    long long freeBlocks = 0;
    Common::ParseInt64(device->GetValueFor("ATTR_NAME_FREE_BLOCKS"), freeBlocks);
    std::vector<std::string> expected = {"NOTE STR_NOTE_LD_ALIGNMENT"};
    // With blocks of 512 bytes, 1052770304 blocks are 502 GiB and the 4294967296 below are 2 TiB.
    // Both comparisons are strict, and an array above the second limit gets both notes.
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
    // Just the last two notes are fixed here; those before them may vary.
    EXPECT_EQ(spares[spares.size() - 2], "NOTE STR_NOTE_MIXED_1P_2P_SAS_DRIVES");
    EXPECT_EQ(spares.back(), "NOTE STR_NOTE_WASTE_PD");
}

// Submissions as the browser sends them: (name, value) pairs, the
// confirmation pair last, the answer's status telling what to ask next.
class OperationSubmission : public RpcDispatcher {
protected:
    using Pairs = std::vector<std::pair<std::string, std::string>>;

    // Percent-encoded as a browser sends a value: "|", blanks and signs too.
    static std::string Encoded(const std::string& text)
    {
        // Letters, digits and four signs pass as they are, and anything else becomes a percent
        // sign with two hex digits, so "|" gives "%7C". The casts to unsigned char matter for
        // bytes above 127: isalnum is undefined for negative values, and the hex form would grow
        // beyond the four bytes of the buffer.
        std::string out;
        for (char c : text) {
            if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == '~') {
                out += c;
            } else {
                char escaped[4];
                std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
                out += escaped;
            }
        }
        return out;
    }

    nlohmann::json Open(const std::string& id, const std::string& device)
    {
        // The page answered becomes the library's open page, and later submissions go to it. It
        // need not be the one asked for, so callers check its name.
        return nlohmann::json::parse(Call("/GetOperationDetails.json?PV0=" + id + "&PV1=" + device))["RequestResult"];
    }

    nlohmann::json Submit(const Pairs& pairs)
    {
        // Names and values are numbered together, so {{"a", "1"}, {"b", "2"}} becomes
        // ?PN0=a&PV0=1&PN1=b&PV1=2. An empty list sends no query at all. The operation is not
        // named, because the submission belongs to the page opened last.
        std::string query;
        for (std::size_t i = 0; i < pairs.size(); ++i)
            query += (i == 0 ? "?" : "&") + std::string("PN") + std::to_string(i) + "=" + Encoded(pairs[i].first) +
                     "&PV" + std::to_string(i) + "=" + Encoded(pairs[i].second);
        return nlohmann::json::parse(Call("/ExecuteOperation.json" + query))["RequestResult"];
    }

    static Pairs Confirmed(Pairs pairs)
    {
        // Works on a copy, so the caller's pairs stay unconfirmed and can be sent again.
        pairs.emplace_back("Confirmed", "Yes");
        return pairs;
    }

    static std::vector<std::string> Notes(const nlohmann::json& page, const char* member = "ValidationNotes")
    {
        // Gives lines such as "CONFIRM STR_WARNING_BOOT_DRIVE_IN_ARRAY", type and first content.
        // The page is const, so the member must be present: nlohmann's operator[] does not add a
        // missing one here. A page's own notes are under "Notes", those of a submission under
        // "ValidationNotes".
        std::vector<std::string> lines;
        for (const auto& note : page[member])
            lines.push_back(note["NoteType"].get<std::string>() + " " + note["NoteContent"][0].get<std::string>());
        return lines;
    }

    Core::DevicePtr Device(const std::string& id) { return VWDOPL_PRIVATE::GetOPLState().deviceManager.GetDevice(id); }

    // Writes into the device the library itself uses, so the next submission sees the value. The
    // id must be known, because the device is used without a check.
    void Set(const std::string& id, const char* name, const std::string& value)
    {
        Device(id)->SetAttribute(Core::NamedAttribute(name, value));
    }
};

constexpr const char* kOfficer = "Crypto-Officer1!";
// A login ends twenty minutes after its last command.
constexpr std::uint64_t kLoginLifetimeMilliseconds = 1200 * 1000;
// Submitted to the login page by several tests. The password has to be the one that the machines
// of the encryption fixtures hold for this role.
const std::vector<std::pair<std::string, std::string>> kOfficerLogin = {
    {"ATTR_NAME_ENCRYPTION_MYROLE", "ATTR_VALUE_ENCRYPTION_MYROLE_CRYPTO"}, {"ATTR_NAME_CURRENT_PASSWORD", kOfficer}};

// The encryption pages over HTTP on controllers whose engine checks every
// password; the library log runs at its most detailed level.
class EncryptionPages : public OperationSubmission {
protected:
    void SetUp() override
    {
        // The base class starts the library first and the level is raised afterwards. At the most
        // detailed level the log has the best chance of containing a password, which is what
        // ExpectNoSecretLogged looks for.
        OperationSubmission::SetUp();
        VWDCLIENT_PRIVATE::SetLibLogLevelValue(4);
    }

    // The controller in that slot, as the browser names it.
    std::string ControllerInSlot(const std::string& slot)
    {
        // FirstController is called for its effect, recording the tree so that the devices can be
        // looked up. The list read afterwards ends with an entry that is no device, which is why
        // each id is looked up before its slot is read. An unknown slot gives an empty text, and
        // the tests stop on that.
        FirstController();
        for (const std::string& id : Ids(Call("/EnumerateDevices.json?PV0=TypeOrrinArrayController").substr(18)))
            if (Device(id) && Device(id)->GetValueFor("ATTR_NAME_SLOT") == slot)
                return id;
        return std::string();
    }

    // Opens the page, submits the values and confirms when the page asks.
    nlohmann::json Perform(const std::string& id, const std::string& device, const Pairs& pairs)
    {
        const nlohmann::json page = Open(id, device);
        // Another page than the one asked for, a login for instance, is returned without
        // submitting anything. Its status is then not the one the test expects, and the values are
        // not sent to the wrong page.
        if (page["Name"] != id)
            return page;
        return Confirm(pairs);
    }

    nlohmann::json Confirm(const Pairs& pairs)
    {
        nlohmann::json answer = Submit(pairs);
        // Sends the same values a second time with the confirmation when the page asks for it; a
        // page that does not ask is submitted once. The answer that counts is kept in answers_ for
        // the search for secrets.
        if (answer["Status"] == "ConfirmNeeded")
            answer = Submit(Confirmed(pairs));
        answers_ += answer.dump();
        return answer;
    }

    // The encryption set commands the machine received, by sub-function.
    std::vector<std::uint32_t> EncryptionSubFunctions()
    {
        // Reads are left out, so the list shows what the pages changed and in which order. Tests
        // clear the log after the login to keep its commands out.
        std::vector<std::uint32_t> sent;
        for (const Sim::CommandRecord& record : sim_->machine().Log().Bmic(0x1E))
            if (record.write)
                sent.push_back(record.target32);
        return sent;
    }

    // Every secret a test typed is absent from the library log and from
    // the answers to its submissions.
    void ExpectNoSecretLogged(std::initializer_list<const char*> secrets)
    {
        const std::string log = LogText();
        // An empty log would contain no secret either, so the search means something only if there
        // is text to search.
        EXPECT_FALSE(log.empty());
        for (const char* secret : secrets) {
            EXPECT_EQ(log.find(secret), std::string::npos) << secret;
            EXPECT_EQ(answers_.find(secret), std::string::npos) << secret;
        }
    }

    // The answers that Confirm received, one after another. A fixture serves one test, so nothing
    // has to be cleared.
    std::string answers_;
};

class EncryptionRolePages : public EncryptionPages {
protected:
    std::string MachinePath() const override { return SourcePath("devicemodel/operations/tests/data/encryption_roles_machine.json"); }
};

// The page asked for is remembered across the login: the lock leads to the login page, and a
// correct login answers with the lock page itself, without opening it again.
TEST_F(EncryptionRolePages, AnExpiredLoginLeadsThroughTheLoginPageToTheLock)
{
    const std::string controller = ControllerInSlot("1");
    ASSERT_FALSE(controller.empty());
    EXPECT_EQ(Perform("OPERATION_WRITE_SET_ENCRYPTION_LOGIN", controller, kOfficerLogin)["Status"], "Executed");
    // The simulated clock moves by 1200000 ms, twenty minutes, so the login has just ended.
    sim_->clock().Advance(kLoginLifetimeMilliseconds);

    const nlohmann::json login = Open("OPERATION_WRITE_SET_ENCRYPTION_LOCK_FIRMWARE", controller);
    EXPECT_EQ(login["Name"], "OPERATION_WRITE_SET_ENCRYPTION_LOGIN");
    EXPECT_EQ(Notes(login, "Notes"), (std::vector<std::string>{"ERROR STR_ENCRYPTION_LOGIN_TIMEOUT_AND_RELOGIN"}));
    const nlohmann::json lock = Submit(kOfficerLogin);
    EXPECT_EQ(lock["Name"], "OPERATION_WRITE_SET_ENCRYPTION_LOCK_FIRMWARE");
    // Cleared between the second login and the lock, so that the one number expected below belongs
    // to the lock.
    sim_->machine().Log().Clear();
    // Confirm and not Perform, because the lock page is already open; opening it again would skip
    // what this test is about.
    EXPECT_EQ(Confirm({})["Status"], "Executed");
    EXPECT_EQ(EncryptionSubFunctions(), (std::vector<std::uint32_t>{17}));
    EXPECT_EQ(Device(controller)->GetValueFor("ATTR_NAME_ENCRYPTION_FW_LOCKED"), "ATTR_VALUE_ENCRYPTION_FW_LOCKED_TRUE");
    ExpectNoSecretLogged({kOfficer});
}

TEST_F(EncryptionRolePages, PasswordBootPasswordAndLogoutPagesRun)
{
    const std::string controller = ControllerInSlot("1");
    ASSERT_FALSE(controller.empty());
    EXPECT_EQ(Perform("OPERATION_WRITE_SET_ENCRYPTION_LOGIN", controller, kOfficerLogin)["Status"], "Executed");
    // The login's own commands are dropped, and the list below starts with the first page.
    sim_->machine().Log().Clear();
    EXPECT_EQ(Perform("OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS_USER", controller,
                      {{"ATTR_NAME_ENCRYPTION_ROLE_TO_CHANGE", "ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_USER"},
                       {"ATTR_NAME_NEW_PASSWORD", "Fresh-User-55!"}})["Status"],
              "Executed");
    EXPECT_EQ(Perform("OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD", controller,
                      {{"ATTR_NAME_NEW_PASSWORD", "Fresh-Boot-2030"}})["Status"],
              "Executed");
    EXPECT_EQ(Perform("OPERATION_WRITE_SET_ENCRYPTION_LOGOUT", controller, {})["Status"], "Executed");
    // Three pages have run but only two set commands were sent, so not each page leads to one.
    EXPECT_EQ(EncryptionSubFunctions(), (std::vector<std::uint32_t>{12, 25}));
    // The attribute is removed on logout and not set to some other value, so it is its presence
    // that counts.
    EXPECT_FALSE(Device(controller)->HasAttribute("ATTR_NAME_ENCRYPTION_LOGIN_STATUS"));
    // The user's new password is the one the controller takes.
    EXPECT_EQ(Perform("OPERATION_WRITE_SET_ENCRYPTION_LOGIN", controller,
                      {{"ATTR_NAME_ENCRYPTION_MYROLE", "ATTR_VALUE_ENCRYPTION_MYROLE_USER"},
                       {"ATTR_NAME_CURRENT_PASSWORD", "Fresh-User-55!"}})["Status"],
              "Executed");
    // Shows that the password changed above reached the controller: the login with it gives the
    // user's role.
    EXPECT_EQ(Device(controller)->GetValueFor("ATTR_NAME_ENCRYPTION_LOGIN_STATUS"), "ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_USER");
    ExpectNoSecretLogged({kOfficer, "Fresh-User-55!", "Fresh-Boot-2030"});
}

class EncryptionSettingPages : public EncryptionPages {
protected:
    std::string MachinePath() const override { return SourcePath("devicemodel/operations/tests/data/encryption_machine.json"); }
};

TEST_F(EncryptionSettingPages, RecoveryKeyCacheAndSkipPagesRun)
{
    const std::string controller = ControllerInSlot("1");
    ASSERT_FALSE(controller.empty());
    // Typed twice in this test, first when the recovery question is set and later to prove who is
    // asking. Both times it must match and must stay out of the log.
    const char* answer = "The first rack was blue";
    EXPECT_EQ(Perform("OPERATION_WRITE_SET_ENCRYPTION_LOGIN", controller, kOfficerLogin)["Status"], "Executed");
    sim_->machine().Log().Clear();
    EXPECT_EQ(Perform("OPERATION_WRITE_SET_ENCRYPTION_RECOVERY_PARAMS", controller,
                      {{"ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION", "Which rack came first?"},
                       {"ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER", answer}})["Status"],
              "Executed");
    EXPECT_EQ(Perform("OPERATION_WRITE_SET_ENCRYPTION_LOCAL_KEK_CACHE", controller,
                      {{"ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE", "ATTR_VALUE_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE_TRUE"},
                       {"ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS", "5"},
                       {"ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_INTERVAL", "30"}})["Status"],
              "Executed");
    EXPECT_EQ(Perform("OPERATION_WRITE_SET_ENCRYPTION_ENABLE_CONTROLLER_PASSWORD_SKIP", controller, {})["Status"],
              "Executed");
    EXPECT_EQ(Perform("OPERATION_WRITE_SET_ENCRYPTION_LOGOUT", controller, {})["Status"], "Executed");
    // Runs after the logout on purpose. The recovery answer takes the place of a login.
    EXPECT_EQ(Perform("OPERATION_WRITE_SET_ENCRYPTION_RECOVER_PASSWORD", controller,
                      {{"ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER", answer},
                       {"ATTR_NAME_NEW_PASSWORD", "Recovered-Pass7!"}})["Status"],
              "Executed");
    EXPECT_EQ(EncryptionSubFunctions(), (std::vector<std::uint32_t>{21, 14, 14, 22, 20}));
    // Recovering the password also logs the crypto officer in, though the session was ended just
    // before.
    EXPECT_EQ(Device(controller)->GetValueFor("ATTR_NAME_ENCRYPTION_LOGIN_STATUS"),
              "ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_CRYPTO");
    ExpectNoSecretLogged({kOfficer, answer, "Recovered-Pass7!"});
}

class EncryptionSetupPages : public EncryptionPages {
protected:
    std::string MachinePath() const override { return SourcePath("devicemodel/operations/tests/data/encryption_setup_machine.json"); }
};

TEST_F(EncryptionSetupPages, ExpressSetupEndsEncrypted)
{
    const std::string controller = ControllerInSlot("4");
    ASSERT_FALSE(controller.empty());
    ASSERT_EQ(Open("OPERATION_WRITE_SET_ENCRYPTION_MODE", controller)["Name"], "OPERATION_WRITE_SET_ENCRYPTION_MODE");
    sim_->machine().Log().Clear();
    const Pairs pairs = {{"ATTR_NAME_ENCRYPTION_SETUP_TYPE", "ATTR_VALUE_ENCRYPTION_SETUP_TYPE_AUTO"}};
    // The three submissions follow the two questions of the express setup. The first is asked to
    // confirm, the second sends ConfirmSetup back and is asked for the agreement, and the third,
    // without ConfirmSetup, runs.
    EXPECT_EQ(Submit(pairs)["Status"], "ConfirmNeeded");
    Pairs again = pairs;
    again.emplace_back("ConfirmSetup", "");
    EXPECT_EQ(Submit(Confirmed(again))["Status"], "AgreementNeeded");
    EXPECT_EQ(Submit(Confirmed(pairs))["Status"], "Executed");
    // The log was cleared before the first submission, so the six commands are all that the three
    // submissions sent together. The order is checked as well.
    EXPECT_EQ(EncryptionSubFunctions(), (std::vector<std::uint32_t>{12, 20, 21, 19, 13, 17}));
    EXPECT_EQ(Device(controller)->GetValueFor("ATTR_NAME_ENCRYPTION_ENABLED"), "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE");
    EXPECT_EQ(Device(controller)->GetValueFor("ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE"),
              "ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_TRUE");
}

TEST_F(EncryptionSetupPages, KeyNameKeyManagerDisableAndMixedVolumePagesRun)
{
    const std::string controller = ControllerInSlot("2");
    ASSERT_FALSE(controller.empty());
    EXPECT_EQ(Perform("OPERATION_WRITE_SET_ENCRYPTION_LOGIN", controller, kOfficerLogin)["Status"], "Executed");
    sim_->machine().Log().Clear();
    const char* key = "Vault-Key-One";
    // The steps build on one another on the same controller: the key gets its name before
    // encryption is switched on, and the switch to the local key comes after encryption has been
    // disabled again. They cannot be reordered freely.
    const struct {
        const char* page;
        Pairs pairs;
    } steps[] = {
        {"OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_NAME", {{"ATTR_NAME_KEK_NAME", key}}},
        {"OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE_ENCRYPTION", {}},
        {"OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS_ALLOW", {}},
        {"OPERATION_WRITE_SET_ENCRYPTION_MODE_DISABLE_ENCRYPTION", {}},
        {"OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_MANAGER",
         {{"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE"},
          {"ATTR_NAME_KEK_NAME", "Local-Master-Key-01"}}},
    };
    for (const auto& step : steps) {
        nlohmann::json answer = Perform(step.page, controller, step.pairs);
        // Switching encryption on asks for the agreement first.
        if (answer["Status"] == "AgreementNeeded")
            answer = Submit(Confirmed(step.pairs));
        EXPECT_EQ(answer["Status"], "Executed") << step.page;
    }
    // Five pages, six commands: one of the pages needs more than one.
    EXPECT_EQ(EncryptionSubFunctions(), (std::vector<std::uint32_t>{10, 13, 13, 13, 19, 13}));
    EXPECT_EQ(Device(controller)->GetValueFor("ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED"),
              "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE");
    ExpectNoSecretLogged({kOfficer, key, "Local-Master-Key-01"});
}

TEST_F(EncryptionSetupPages, ReturnToFactoryOfflineAsksForTheMasterKey)
{
    const std::string controller = ControllerInSlot("9");
    ASSERT_FALSE(controller.empty());
    // A process-wide switch, put back further down. The checks in between do not leave the test on
    // a failure, so the later tests find it off.
    Schema::SetOfflineCapabilityMaskEnabled(true);
    sim_->machine().Log().Clear();
    const char* page = "OPERATION_WRITE_SET_ENCRYPTION_RETURN_TO_FACTORY_MODE";
    EXPECT_NE(Perform(page, controller, {{"ATTR_NAME_KEK_NAME", "Wrong-Master-Key"}})["Status"], "Executed");
    EXPECT_EQ(Perform(page, controller, {{"ATTR_NAME_KEK_NAME", "Local-Master-Key-01"}})["Status"], "Executed");
    Schema::SetOfflineCapabilityMaskEnabled(false);
    // Two commands for two attempts: the wrong key was sent too, and the controller turned it
    // down, not the page.
    EXPECT_EQ(EncryptionSubFunctions(), (std::vector<std::uint32_t>{18, 18}));
    // The visible sign that the controller is back at its first state: no password is set for the
    // crypto officer any more.
    EXPECT_EQ(Device(controller)->GetValueFor("ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET"),
              "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_FALSE");
    ExpectNoSecretLogged({"Local-Master-Key-01"});
}

// Volumes moved in, a key manager to fetch from, a start-up waiting for the
// boot password.
class KeyRecoveryPages : public EncryptionPages {
protected:
    std::string MachinePath() const override
    {
        return SourcePath("devicemodel/operations/tests/data/key_recovery_machine.json");
    }
};

TEST_F(KeyRecoveryPages, ImportRescanAndUnlockPagesRun)
{
    // Three controllers in different states, one with volumes moved in, one locked at start-up and
    // one that fetches its keys from a manager. ControllerInSlot returns an empty text for a slot
    // that is not there.
    const std::string local = ControllerInSlot("1");
    const std::string locked = ControllerInSlot("2");
    const std::string remote = ControllerInSlot("3");
    ASSERT_FALSE(local.empty() || locked.empty() || remote.empty());
    const char* foreignKey = "Moved-In-Master-7";
    const char* bootPassword = "Boot-Secret-2025";
    EXPECT_EQ(Perform("OPERATION_WRITE_SET_ENCRYPTION_LOGIN", local, kOfficerLogin)["Status"], "Executed");
    // The login on the first controller is over; the list below then has one command per page,
    // across all three controllers.
    sim_->machine().Log().Clear();
    EXPECT_EQ(Perform("OPERATION_WRITE_SET_ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT", local,
                      {{"ATTR_NAME_KEK_NAME", foreignKey}})["Status"],
              "Executed");
    // Neither needs a login.
    EXPECT_EQ(Perform("OPERATION_WRITE_SET_ENCRYPTION_RESCAN_KEYS", remote, {})["Status"], "Executed");
    EXPECT_EQ(Perform("OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_VOLUMES", locked,
                      {{"ATTR_NAME_ENCRYPTION_BOOT_PASSWORD", bootPassword}})["Status"],
              "Executed");
    EXPECT_EQ(EncryptionSubFunctions(), (std::vector<std::uint32_t>{23, 24, 26}));
    EXPECT_EQ(Device(locked)->GetValueFor("ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED"),
              "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_FALSE");
    ExpectNoSecretLogged({kOfficer, foreignKey, bootPassword});
}

using WebUiTest::RecordedArgument;
using WebUiTest::ScopedOperation;
using Recorded = std::vector<RecordedArgument>;

// The scripted operations record their runs and change nothing, so the first half can check the
// arguments and the second still finds the array as the machine describes it.
TEST_F(OperationSubmission, CreateArrayConfirmsThenRunsAndAMoveWithoutChangeIsRefused)
{
    ScopedOperation<Schema::ArrayController> create("OPERATION_WRITE_CREATE_ARRAY", "");
    ScopedOperation<Schema::Array> move("OPERATION_WRITE_MOVE_ARRAY", "");
    const std::string controller = FirstController();
    // The second controller has unassigned drives only.
    const std::string spare = Ids(Call("/EnumerateDevices.json?PV0=TypeOrrinArrayController").substr(18))[1];
    // The last entry is the name "RequestStatus" and no drive. That is why the first two are
    // looked up before they are used, besides the check on the size.
    const std::vector<std::string> unassigned =
        Ids(Call("/EnumerateDevices.json?PV0=TypeUnassignedDrive&PV1=" + spare).substr(18));
    Open("OPERATION_WRITE_CREATE_ARRAY", spare);
    ASSERT_GE(unassigned.size(), 2u);
    ASSERT_TRUE(Device(unassigned[0]) && Device(unassigned[1])) << ::testing::PrintToString(unassigned);
    const std::string a = unassigned[0], b = unassigned[1];
    // Both drives get the same harmless values here, so that the warnings asked for below come
    // from the two differences set afterwards and from nothing else.
    for (const std::string& id : {a, b}) {
        Set(id, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK");
        Set(id, "ATTR_NAME_DRIVE_EXPOSED_TO_OS", "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_FALSE");
        Set(id, "ATTR_NAME_MASKED_FROM_HBA_HAS_RIS", "ATTR_VALUE_MASKED_FROM_HBA_HAS_RIS_FALSE");
    }
    // 500 against 600 blocks causes the warning about mixed capacities, and the boot target on one
    // drive the second warning.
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
    // The page carries the submitted values back, since the browser has to send them again with
    // the confirmation.
    EXPECT_EQ(asked["GUIParams"]["ATTR_NAME_UNIQUE_ID"], a + "|" + b);
    // A question must not run anything; the operation is started by the confirmed submission
    // alone.
    EXPECT_TRUE(create->runs.empty());

    const std::string interface = Device(a)->GetValueFor("ATTR_NAME_INTERFACE");
    const nlohmann::json ran = Submit(Confirmed(pairs));
    EXPECT_NE(ran["Status"], "ConfirmNeeded");
    ASSERT_EQ(create->runs.size(), 1u);
    // The one submitted text with "|" has become one argument per drive, in the order chosen, and
    // the drives' interface has been added although the browser did not send it.
    EXPECT_EQ(create->runs[0], (Recorded{{8, "ATTR_NAME_UNIQUE_ID", a},
                                         {8, "ATTR_NAME_UNIQUE_ID", b},
                                         {8, "ATTR_NAME_INTERFACE", interface}}));

    // The array's own drives in another order change nothing, confirmed or
    // not.
    const std::string array =
        Ids(Call("/EnumerateDevices.json?PV0=TypeLogicalArray&PV1=" + controller).substr(18)).front();
    Open("OPERATION_WRITE_MOVE_ARRAY", array);
    std::vector<std::string> data = VWDOPL::GetDataDriveIds(Device(array));
    ASSERT_GE(data.size(), 2u);
    // The order is the one thing that differs from the array's own drives, so the comparison has
    // to ignore it.
    std::reverse(data.begin(), data.end());
    std::string joined;
    for (const std::string& id : data)
        joined += (joined.empty() ? "" : "|") + id;
    // Sent once plain and once confirmed: this is an error and not a question, so a confirmation
    // must not get past it.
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
    const std::string array =
        Ids(Call("/EnumerateDevices.json?PV0=TypeLogicalArray&PV1=" + controller).substr(18)).front();

    // The page offers the strip in KiB; the operation takes blocks.
    Open("OPERATION_WRITE_CREATE_LOGICAL_DRIVE", array);
    // 256 KiB are 512 blocks of 512 bytes, and 512 is what the operation receives.
    Submit(Confirmed({{"ATTR_NAME_STRIPE_SIZE", "256"}}));
    ASSERT_EQ(logical->runs.size(), 1u);
    EXPECT_EQ(logical->runs[0], (Recorded{{8, "ATTR_NAME_STRIPE_SIZE", "512"}}));

    const nlohmann::json page = Open("OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE", array);
    ASSERT_EQ(page["Controls"].size(), 1u);
    // The script nests the write policy below the level, but the page offers one control whose
    // values name both. Submitting such a value gives the operation two separate arguments again,
    // the level first.
    EXPECT_EQ(page["Controls"][0]["Name"], "STR_RAID_AND_CACHE_WRITE_POLICY");
    EXPECT_EQ(page["Controls"][0]["Values"][0], "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK_WITH_ATTR_VALUE_RAID_0");
    Submit(Confirmed({{"STR_RAID_AND_CACHE_WRITE_POLICY", "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK_WITH_ATTR_VALUE_RAID_0"}}));
    ASSERT_EQ(caching->runs.size(), 1u);
    EXPECT_EQ(caching->runs[0], (Recorded{{8, "ATTR_NAME_RAID", "ATTR_VALUE_RAID_0"},
                                          {8, "ATTR_NAME_CACHE_WRITE_POLICY", "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK"}}));

    Open("OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS", controller);
    // The name b comes twice and its last value is the one used, so the run has two arguments and
    // not three. This page runs without a confirmation.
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
    // The member is present with an empty value: its presence marks the first question, not its
    // content.
    EXPECT_EQ(first["GUIParams"]["ConfirmSetup"], "");
    // The browser sends back what the page carried, then confirms.
    Pairs again = pairs;
    again.emplace_back("ConfirmSetup", "");
    const nlohmann::json second = Submit(Confirmed(again));
    EXPECT_EQ(second["Status"], "AgreementNeeded");
    // Gone from the second answer, so what the browser sends next no longer contains it, and the
    // third submission counts as the agreement.
    EXPECT_FALSE(second["GUIParams"].contains("ConfirmSetup"));
    EXPECT_TRUE(mode->runs.empty());

    Submit(Confirmed(pairs));
    // One run after three submissions, with the setup type as the only argument; ConfirmSetup and
    // Confirmed are not passed on.
    ASSERT_EQ(mode->runs.size(), 1u);
    EXPECT_EQ(mode->runs[0], (Recorded{{8, "ATTR_NAME_ENCRYPTION_SETUP_TYPE", "ATTR_VALUE_ENCRYPTION_SETUP_TYPE_AUTO"}}));
}

// Runs the real operation with the scripted run's arguments, so that the
// tree changes as it would.
template <class Real>
Core::OperationReturn RunReal(Core::Device& device, const Recorded& arguments)
{
    // The result of the real operation is returned, so the scripted one reports the true outcome.
    // The arguments are set one by one on a new object, which keeps nothing from an earlier run.
    Common::shared_ptr<Core::DeviceOperation> real(new Real);
    for (const RecordedArgument& argument : arguments)
        real->AddArgument(Core::DeviceOperation::ActionSet, argument.name, Core::AttributeValue(argument.value));
    return static_cast<Core::VisitorDevice&>(*real).visit(device);
}

// Follows the browser from the choice of drives to the finished logical drive. The scripted
// operations give fixed forms, while their effects run the real operations, so that each page
// meets the tree the step before has left.
TEST_F(OperationSubmission, CreatingAnArrayLeadsToItsFirstLogicalDriveAndOn)
{
    FirstController();
    // The second controller has unassigned drives only, of two interfaces.
    const std::string controller = Ids(Call("/EnumerateDevices.json?PV0=TypeOrrinArrayController").substr(18))[1];
    const nlohmann::json unassigned = nlohmann::json::parse(
        Call("/EnumerateDevices.json?PV0=TypeUnassignedDrive&PV1=" + controller))["RequestResult"];
    // The map sorts by interface, and both the script and the list of offered drives are filled
    // from it in one loop. That is why the page's values can be compared in order.
    std::map<std::string, std::vector<std::string>> byInterface;
    for (const std::string id : unassigned) {
        ASSERT_TRUE(Device(id)) << id;
        byInterface[Device(id)->GetValueFor("ATTR_NAME_INTERFACE")].push_back(id);
    }
    const std::vector<std::string> sata = byInterface["ATTR_VALUE_INTERFACE_SATA"];
    ASSERT_EQ(sata.size(), 4u);
    ASSERT_EQ(byInterface.size(), 2u);
    std::string capability;
    std::vector<std::string> offered;
    for (const auto& [interface, ids] : byInterface) {
        const bool sataDrives = interface == "ATTR_VALUE_INTERFACE_SATA";
        // The heading line is written for the first interface alone. Below it stand the interface,
        // indented by 2, its selector by 4 and the drives by 6. SATA is the default and is limited
        // to between 1 and 4 drives.
        capability += (capability.empty() ? "ATTR_NAME_INTERFACE string single\n" : "") + std::string("  ") +
                      interface + (sataDrives ? " default" : "") + "\n    ATTR_NAME_UNIQUE_ID device multiple" +
                      (sataDrives ? " ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM=4 ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM=1"
                                  : "") +
                      "\n";
        for (const std::string& id : ids) {
            capability += "      " + id + "\n";
            offered.push_back(id);
        }
    }
    ScopedOperation<Schema::ArrayController> createArray("OPERATION_WRITE_CREATE_ARRAY", capability);
    createArray->effect = RunReal<Operations::WriteCreateArray>;
    ScopedOperation<Schema::Array> createLogical("OPERATION_WRITE_CREATE_LOGICAL_DRIVE",
                                                 "ATTR_NAME_RAID string single\n"
                                                 "  ATTR_VALUE_RAID_0\n"
                                                 "    ATTR_NAME_STRIPE_SIZE numeric single\n"
                                                 "      128\n"
                                                 "  ATTR_VALUE_RAID_5 default\n"
                                                 "    ATTR_NAME_STRIPE_SIZE numeric single\n"
                                                 "      64\n"
                                                 "      128 default\n"
                                                 "ATTR_NAME_VOLUMES_TO_CREATE numeric single\n"
                                                 "  1 default");
    // The real creation of the chosen level and strip, 10 GiB large.
    createLogical->effect = [](Core::Device& array, Recorded arguments) {
        // 20971520 blocks of 512 bytes are 10 GiB. The arguments are a copy, so this one does not
        // show up among the recorded arguments that are checked later.
        arguments.push_back({8, "ATTR_NAME_USEABLE_BLOCKS", "20971520"});
        return RunReal<Operations::WriteCreateLogicalDrive>(array, arguments);
    };

    // One selector: the default interface and every interface's drives.
    const nlohmann::json page = Open("OPERATION_WRITE_CREATE_ARRAY", controller);
    // The two levels of the script, interface and drives, have become one control. The limit of 4
    // comes from the default interface, and the values are the drives of both.
    ASSERT_EQ(page["Controls"].size(), 1u);
    const nlohmann::json& selector = page["Controls"][0];
    EXPECT_EQ(selector["Name"], "STR_MSG_SEL_PDRIVES_FOR_ARRAY");
    EXPECT_EQ(selector["OperationAttributes"]["DEFAULT_VALUE"], "ATTR_VALUE_INTERFACE_SATA");
    EXPECT_EQ(selector["OperationAttributes"]["MAXIMUM_SELECTION"], "4");
    EXPECT_EQ(selector["OperationAttributes"]["CARDINALITY"], "Multiple");
    EXPECT_EQ(selector["Values"].get<std::vector<std::string>>(), offered);

    // The new array's page follows, with its stripe rows and a cancel that
    // removes the still empty array.
    const std::string drives = sata[0] + "|" + sata[1] + "|" + sata[2] + "|" + sata[3];
    const nlohmann::json logical = Submit(Confirmed({{"STR_MSG_SEL_PDRIVES_FOR_ARRAY", drives}}));
    ASSERT_EQ(createArray->runs.size(), 1u);
    EXPECT_EQ(logical["Name"], "OPERATION_WRITE_CREATE_LOGICAL_DRIVE") << logical.dump();
    const std::vector<std::string> arrays =
        nlohmann::json::parse(Call("/EnumerateDevices.json?PV0=TypeLogicalArray&PV1=" + controller))["RequestResult"];
    ASSERT_EQ(arrays.size(), 1u);
    // The open page now belongs to the new array and no longer to the controller, so the next
    // submission is carried out on the array.
    EXPECT_EQ(VWDOPL_PRIVATE::GetOPLState().operationDevices, std::vector<std::string>{arrays[0]});
    ASSERT_EQ(logical["Controls"].size(), 1u);
    const nlohmann::json& raid = logical["Controls"][0];
    EXPECT_EQ(raid["Name"], "ATTR_NAME_RAID");
    EXPECT_EQ(raid["OperationAttributes"]["DEFAULT_VALUE"], "ATTR_VALUE_RAID_5");
    const nlohmann::json stripes = raid["ValuesAndChildren"]["ATTR_VALUE_RAID_5"][0];
    // Strip and full stripe in KiB. 64 blocks are 32 KiB, and RAID 5 over four drives has three
    // with data, which gives 96; 128 blocks give 64 and 192.
    EXPECT_EQ(stripes["Values"].get<std::vector<std::string>>(), (std::vector<std::string>{"32|96", "64|192"}));
    EXPECT_EQ(stripes["OperationAttributes"]["DEFAULT_VALUE"], "64|192");
    EXPECT_EQ(stripes["OperationAttributes"]["CONTROL_TYPE"], "SelectTable");
    ASSERT_EQ(logical["Buttons"].size(), 2u);
    const nlohmann::json& cancel = logical["Buttons"][1];
    // This button does something on the server, unlike the Dismiss that the same page has once the
    // array holds a logical drive.
    EXPECT_EQ(cancel["Action"], "ConfirmExecute");
    EXPECT_EQ(cancel["Operation"], "OPERATION_WRITE_DELETE_ARRAY");
    EXPECT_EQ(Notes(cancel, "ButtonNotes"),
              (std::vector<std::string>{"CONFIRM STR_WARNING_DELETE_NEW_ARRAY_NO_LOGICAL_DRIVE",
                                        "CONFIRMNOTE STR_WARNING_DELETE_NEW_ARRAY_NO_LOGICAL_DRIVE_QUESTION"}));

    // The logical drive is made on the new array; the array's next steps
    // are offered.
    const nlohmann::json done =
        Submit(Confirmed({{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_5"}, {"ATTR_NAME_STRIPE_SIZE", "64"}}));
    ASSERT_EQ(createLogical->runs.size(), 1u);
    // The 64 KiB chosen arrive as 128 blocks. The number of volumes in the script is not shown as
    // a control and is not passed on either.
    EXPECT_EQ(createLogical->runs[0], (Recorded{{8, "ATTR_NAME_RAID", "ATTR_VALUE_RAID_5"},
                                                {8, "ATTR_NAME_STRIPE_SIZE", "128"}}));
    EXPECT_EQ(createLogical->devices, std::vector<std::string>{arrays[0]});
    EXPECT_EQ(done["Status"], "ExecutedWithMessage") << done.dump();
    EXPECT_EQ(Notes(done, "Notes"), std::vector<std::string>{"NOTE STR_CREATE_LOGICAL_DRIVE_SUCCESSFUL"});
    EXPECT_EQ(done["ReturnDevice"], arrays[0]);
    std::vector<std::string> followUps;
    // Buttons with other actions, such as one that just closes the page, are left out; the
    // follow-ups are those that start an operation.
    for (const auto& button : done["Buttons"]) {
        if (button["Action"] == "Execute")
            followUps.push_back(button["Operation"]);
    }
    ASSERT_FALSE(followUps.empty());
    EXPECT_EQ(followUps.front(), "OPERATION_WRITE_CREATE_LOGICAL_DRIVE");
    EXPECT_EQ(
        nlohmann::json::parse(Call("/EnumerateDevices.json?PV0=TypeLogicalDrive&PV1=" + arrays[0]))["RequestResult"]
            .size(),
        1u);

    // A follow-up answers its page; the array has a logical drive now, so
    // cancelling only closes it.
    const nlohmann::json next = Submit({{"Button", "OPERATION_WRITE_CREATE_LOGICAL_DRIVE"}});
    EXPECT_EQ(next["Name"], "OPERATION_WRITE_CREATE_LOGICAL_DRIVE");
    ASSERT_EQ(next["Buttons"].size(), 2u);
    EXPECT_EQ(next["Buttons"][1]["Action"], "Dismiss");
}

// A refused first logical drive leaves the new array's page open as the
// browser keeps it, reason beside the form: its OK tries again, and its
// Cancel still deletes the array and closes the page; unless the refusal
// took the array back itself.
TEST_F(OperationSubmission, ARefusedFirstLogicalDriveKeepsItsPageWorking)
{
    FirstController();
    const std::string controller = Ids(Call("/EnumerateDevices.json?PV0=TypeOrrinArrayController").substr(18))[1];
    const std::vector<std::string> unassigned = nlohmann::json::parse(
        Call("/EnumerateDevices.json?PV0=TypeUnassignedDrive&PV1=" + controller))["RequestResult"];
    ASSERT_FALSE(unassigned.empty());
    // Asks the library each time instead of remembering a list, so each use shows the number of
    // arrays at that moment.
    const auto arrays = [&] {
        return nlohmann::json::parse(
                   Call("/EnumerateDevices.json?PV0=TypeLogicalArray&PV1=" + controller))["RequestResult"]
            .size();
    };
    Open("OPERATION_WRITE_CREATE_ARRAY", controller);
    const nlohmann::json logical = Submit(Confirmed({{"STR_MSG_SEL_PDRIVES_FOR_ARRAY", unassigned[0]}}));
    ASSERT_EQ(logical["Name"], "OPERATION_WRITE_CREATE_LOGICAL_DRIVE") << logical.dump();
    ASSERT_EQ(arrays(), 1u);

    // What the page offers first, at every depth, as the browser sends it (a
    // strip without the full stripe shown beside it).
    Pairs chosen;
    // A std::function, because a lambda cannot call itself by its own name. The children are
    // looked up by the whole default value, "64|192" for example, while the value sent is cut at
    // the "|" to "64". Without a "|" the cut leaves the text as it is.
    const std::function<void(const nlohmann::json&)> take = [&](const nlohmann::json& controls) {
        for (const auto& control : controls) {
            const std::string value = control["OperationAttributes"].value("DEFAULT_VALUE", "");
            chosen.emplace_back(control["Name"], value.substr(0, value.find('|')));
            if (control.contains("ValuesAndChildren") && control["ValuesAndChildren"].contains(value))
                take(control["ValuesAndChildren"][value]);
        }
    };
    take(logical["Controls"]);
    // The fault stays armed, so the second attempt fails like the first. Each time the form must
    // still take a submission, which it would not if the first refusal had closed the page.
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0x51, "slot2"), Sim::Fault::CommandStatus(4, 2));
    for (int attempt = 0; attempt < 2; ++attempt) {
        const nlohmann::json refused = Submit(Confirmed(chosen));
        EXPECT_EQ(refused["Status"], "ExecutedWithError") << refused.dump();
        EXPECT_EQ(Notes(refused, "Notes"),
                  std::vector<std::string>{"ERROR ATTR_VALUE_OPERATION_FAILURE_REASON_UNKNOWN_ERROR"})
            << attempt;
    }

    // Sends what the form's Cancel button stands for, its action and its operation. The array is
    // deleted although a refused drive came before it.
    const nlohmann::json cancelled =
        Submit({{"Button", "ConfirmExecute"}, {"Operation", "OPERATION_WRITE_DELETE_ARRAY"}});
    EXPECT_EQ(cancelled["Status"], "ExecutedDelete") << cancelled.dump();
    EXPECT_EQ(arrays(), 0u);

    // A refusal that took the new array back (a wrong password) asks for a
    // Refresh: its page replaces the form, whose Cancel would find nothing
    // left to delete.
    Open("OPERATION_WRITE_CREATE_ARRAY", controller);
    ASSERT_EQ(Submit(Confirmed({{"STR_MSG_SEL_PDRIVES_FOR_ARRAY", unassigned[0]}}))["Name"],
              "OPERATION_WRITE_CREATE_LOGICAL_DRIVE");
    ASSERT_EQ(arrays(), 1u);
    // Made only now, after the new array's page is open, so that it answers the next submission in
    // place of the real creation.
    ScopedOperation<Schema::Array> wrongPassword("OPERATION_WRITE_CREATE_LOGICAL_DRIVE", "");
    Core::OperationReturn refusal("ATTR_VALUE_STATUS_FAILURE");
    // This reason is the case where the library takes the array back itself; the unknown error
    // above left it in place.
    refusal.SetAttribute(
        Core::NamedAttribute("ATTR_NAME_OPERATION_FAILURE_REASON", "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD"));
    wrongPassword->result = refusal;
    const nlohmann::json refused = Submit(Confirmed(chosen));
    EXPECT_EQ(refused["Status"], "ExecutedWithError") << refused.dump();
    // One button is left. The form is replaced, because both its OK and its Cancel refer to an
    // array that no longer exists.
    ASSERT_EQ(refused["Buttons"].size(), 1u) << refused.dump();
    EXPECT_EQ(refused["Buttons"][0]["Action"], "Refresh");
    EXPECT_EQ(arrays(), 0u);
    // The open page is the refusal's: the form's Cancel, sent all the same,
    // is not taken for one that found the array deleted at the console.
    const nlohmann::json after = Submit({{"Button", "ConfirmExecute"}, {"Operation", "OPERATION_WRITE_DELETE_ARRAY"}});
    EXPECT_EQ(after["Status"], "ExecutedWithError") << after.dump();
    // The array is missing because of the refusal, so the message for an array deleted elsewhere
    // would mislead.
    EXPECT_EQ(after.dump().find("STR_ARRAY_DELETED_BEFORE_YES"), std::string::npos) << after.dump();
}

// Stopping a drive's erase from the browser, on a controller where one
// drive erases by pattern; the state is kept so that a new process can look.
class StopEraseSubmission : public OperationSubmission {
protected:
    std::string MachinePath() const override
    {
        return SourcePath("devicemodel/operations/tests/data/maintenance_machine.json");
    }
    std::string StateDirectory() const override { return state_; }

    // Set when the fixture is built, which is before SetUp asks for the directory through
    // StateDirectory. Set any later, the machine would start without it.
    std::string state_ = SimTest::FreshStateDirectory();
};

TEST_F(StopEraseSubmission, TheStopIsAskedThenSentAndTheDriveStaysInUse)
{
    const std::string controller = FirstController();
    std::string erasing;
    const std::string drives = Call("/EnumerateDevices.json?PV0=TypeUnassignedDrive&PV1=" + controller);
    // The min keeps substr from throwing when the answer is shorter than 18 characters. Ids that
    // are no devices are passed over, and the drive is recognised by its device number.
    for (const std::string& id : Ids(drives.substr(std::min<std::size_t>(18, drives.size()))))
        if (Device(id) && Device(id)->GetValueFor("ATTR_NAME_DEVICE_NUMBER") == "5")
            erasing = id;
    ASSERT_FALSE(erasing.empty()) << controller << "\n" << drives;

    // The page is the question itself: a pop-up whose Yes runs the stop.
    const nlohmann::json page = Open("OPERATION_WRITE_STOP_DRIVE_ERASE", erasing);
    EXPECT_EQ(page["DisplayType"], "POPUP");
    EXPECT_EQ(Notes(page, "Notes"), (std::vector<std::string>{"CONFIRMNOTE STR_WARNING_ERASE_STOP_DRIVE_QUESTION"}));
    ASSERT_EQ(page["Buttons"].size(), 2u);
    EXPECT_EQ(page["Buttons"][0]["Label"], "STR_YES");
    EXPECT_EQ(page["Buttons"][0]["Action"], "Execute");
    EXPECT_EQ(page["Buttons"][1]["Action"], "Dismiss");
    // Checked after the page has been opened: showing the question has not stopped the erase, and
    // there is one to stop.
    ASSERT_TRUE(sim_->machine().Snapshot().adapters.at(0).controller->FindDrive(5)->details.erase);

    // No confirmation pair is needed, since the page was the question already.
    const nlohmann::json ran = Submit({});
    EXPECT_EQ(ran["Status"], "ExecutedWithMessage");
    EXPECT_FALSE(sim_->machine().Snapshot().adapters.at(0).controller->FindDrive(5)->details.erase);

    // What the next process loads.
    std::string error;
    // Opens a second machine from the same description and the same state directory. The
    // description alone would have the drive erasing, so the next check can only hold if the stop
    // was written to the state.
    const std::unique_ptr<Sim::SimulatedMachine> next =
        Sim::SimulatedMachine::OpenFile(MachinePath(), state_, error);
    ASSERT_TRUE(next) << error;
    EXPECT_FALSE(next->Snapshot().adapters.at(0).controller->FindDrive(5)->details.erase);
}

class CryptoErasePages : public EncryptionPages {
protected:
    std::string MachinePath() const override
    {
        return SourcePath("devicemodel/operations/tests/data/crypto_erase_machine.json");
    }

    // The browser's id of a logical drive of the controller.
    std::string VolumeOf(const std::string& controller, const std::string& number)
    {
        // Goes through the arrays and the logical drives below each, as the browser's tree does,
        // and compares the drive number as text. The entries that are no device are harmless: a
        // short answer is caught by the min and an unknown id by the look-up. Nothing found gives
        // an empty text.
        const std::string arrays = Call("/EnumerateDevices.json?PV0=TypeLogicalArray&PV1=" + controller);
        for (const std::string& array : Ids(arrays.substr(std::min<std::size_t>(18, arrays.size())))) {
            const std::string volumes = Call("/EnumerateDevices.json?PV0=TypeLogicalDrive&PV1=" + array);
            for (const std::string& id : Ids(volumes.substr(std::min<std::size_t>(18, volumes.size()))))
                if (Device(id) && Device(id)->GetValueFor("ATTR_NAME_DRIVE_NUMBER") == number)
                    return id;
        }
        return std::string();
    }
};

TEST_F(CryptoErasePages, ThePopUpWarnsOfTheLossThenChangesTheKey)
{
    const std::string controller = ControllerInSlot("1");
    ASSERT_FALSE(controller.empty());
    EXPECT_EQ(Perform("OPERATION_WRITE_SET_ENCRYPTION_LOGIN", controller, kOfficerLogin)["Status"], "Executed");
    const std::string volume = VolumeOf(controller, "0");
    ASSERT_FALSE(volume.empty());

    const nlohmann::json page = Open("OPERATION_WRITE_SET_ENCRYPTION_CRYPTO_ERASE", volume);
    ASSERT_EQ(page["Name"], "OPERATION_WRITE_SET_ENCRYPTION_CRYPTO_ERASE") << page.dump();
    EXPECT_EQ(page["DisplayType"], "POPUP");
    EXPECT_EQ(Notes(page, "Notes"), (std::vector<std::string>{"CONFIRMCRITICAL STR_WARNING_ENCRYPTION_CRYPTO_ERASE",
                                                              "CONFIRMNOTE STR_WARNING_ENCRYPTION_CRYPTO_ERASE_QUESTION"}));
    // Cleared after the page is open, so that the first submission can be shown to send no set
    // command at all.
    sim_->machine().Log().Clear();
    // A bare submission only brings the question back; nothing is sent.
    const nlohmann::json question = Submit({});
    EXPECT_EQ(question["Status"], "ConfirmNeeded");
    // The question comes back with the same texts as the page, under the member for a submission's
    // notes.
    EXPECT_EQ(Notes(question, "ValidationNotes"), Notes(page, "Notes"));
    EXPECT_TRUE(EncryptionSubFunctions().empty());
    const std::string status = Submit(Confirmed({}))["Status"];
    // Tests for a beginning, so that "Executed" and a longer form such as "ExecutedWithMessage"
    // both count.
    EXPECT_EQ(status.rfind("Executed", 0), 0u) << status;
    EXPECT_EQ(EncryptionSubFunctions(), (std::vector<std::uint32_t>{16}));
    EXPECT_EQ(sim_->machine().Log().Bmic(0x51).size(), 2u) << "hidden, then shown again";
    ExpectNoSecretLogged({kOfficer});
}

} // namespace
