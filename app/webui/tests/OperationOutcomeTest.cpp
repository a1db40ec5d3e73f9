// Running a submitted page on the default machine with scripted device
// operations: the arguments the operation receives, the error lines of its
// failures, the encryption login cycle and the result pages of successes.
#include "app/webui/OperationOutcome.h"
#include "app/webui/OperationExecution.h"
#include "app/webui/OperationHandler.h"
#include "app/webui/OutcomeTables.h"
#include "app/webui/tests/DefaultMachineFixture.h"
#include "app/webui/tests/ScriptedOperation.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/ArrayController.h"

#include <optional>

namespace WebUiTest {
namespace {

using VWDOPL::TextPairs;
using VWDOPL_PRIVATE::GetOPLState;

class OperationOutcome : public DefaultMachineFixture {
protected:
    // Opens the page of the id on the device and submits the pairs.
    VWDOPL::OperationPage Run(const std::string& id, const std::string& device, TextPairs pairs)
    {
        EXPECT_TRUE(VWDOPL::SelectDevice(device));
        VWDOPL::SelectOperation(id);
        VWDOPL::GetOperationDetails(id);
        return VWDOPL::ExecuteOperation(std::move(pairs));
    }

    static std::vector<std::string> Lines(const VWDOPL::OperationPage& page)
    {
        std::vector<std::string> lines;
        for (const VWDOPL::OperationMessage& note : page->Notes) {
            for (const std::string& line : note.NoteContent)
                lines.push_back(note.NoteType + " " + line);
        }
        return lines;
    }

    static Core::OperationReturn Failure(const std::string& status, const std::string& reason = {})
    {
        Core::OperationReturn result(status);
        if (!reason.empty())
            result.SetAttribute(Core::NamedAttribute("ATTR_NAME_OPERATION_FAILURE_REASON", reason));
        return result;
    }

    // The page ReportResult leaves for a successful run of the id.
    VWDOPL::OperationPage Report(const std::string& id, const Core::OperationReturn& result = Core::OperationReturn())
    {
        GetOPLState().operationDevices = {controllers_[0]};
        const VWDOPL::OperationPage page = VWDOPL::MakeOperationPage(id);
        page->Status = "Executed";
        VWDOPL::CreateOperationHandler(id)->ReportResult(result, page);
        return page;
    }
};

TEST_F(OperationOutcome, ArgumentsReachTheOperationAndTheTreeIsReadAgain)
{
    ScopedOperation<Schema::ArrayController> scripted("OPERATION_WRITE_SCRIPTED_RUN", "ATTR_NAME_X string single open");
    ASSERT_TRUE(VWDOPL::SelectDevice(controllers_[0]));
    VWDOPL::SelectOperation("OPERATION_WRITE_SCRIPTED_RUN");
    VWDOPL::GetOperationDetails("OPERATION_WRITE_SCRIPTED_RUN");
    sim_->machine().Log().Clear();
    const VWDOPL::OperationPage page = VWDOPL::ExecuteOperation({{"ATTR_NAME_X", "1"}, {"Other", "2"}});
    EXPECT_EQ(page->Status, "ExecutedWithMessage");
    EXPECT_EQ(Lines(page), (std::vector<std::string>{"NOTE STR_EXECUTE_SUCCESS"}));
    EXPECT_EQ(page->ReturnDevice, controllers_[0]);
    EXPECT_FALSE(page->InvalidateTypes.empty());
    ASSERT_EQ(scripted->runs.size(), 1u);
    EXPECT_EQ(scripted->runs[0], (std::vector<RecordedArgument>{{8, "ATTR_NAME_X", "1"}, {8, "Other", "2"}}));
    // The controller is read again after the run.
    EXPECT_GT(sim_->machine().Log().Bmic(0x11).size(), 0u);
}

TEST_F(OperationOutcome, FailuresBecomeErrorLines)
{
    ScopedOperation<Schema::ArrayController> scripted("OPERATION_WRITE_SCRIPTED_RUN", "");
    Core::OperationReturn noStatus;
    noStatus.RemoveAttribute("ATTR_NAME_STATUS");
    struct Case {
        Core::OperationReturn result;
        const char* line;
    };
    Core::OperationReturn refused = Failure("ATTR_VALUE_STATUS_FAILURE", "ATTR_VALUE_OPERATION_FAILURE_REASON_UNKNOWN_ERROR");
    refused.SetAttribute(Core::NamedAttribute("ATTR_NAME_OPERATION_FAILURE_REASON_TEXT",
                                              "another process (id 42) is changing this machine"));
    // A refused argument is named with the value given for it, a device by
    // its label.
    const auto argumentInvalid = [](const char* name) {
        Core::OperationReturn result("ATTR_VALUE_STATUS_ARGUMENT_INVALID");
        result.SetAttribute(Core::NamedAttribute("ATTR_NAME_ARGUMENT_NAME", name));
        return result;
    };
    const std::string refusedDevice = "ERROR STR_ARGUMENT_VALUE_REFUSED|ATTR_NAME_Y|LABEL|" + controllers_[1];
    const Case cases[] = {
        {argumentInvalid("ATTR_NAME_X"), "ERROR STR_ARGUMENT_VALUE_REFUSED|ATTR_NAME_X|s/t"},
        {argumentInvalid("ATTR_NAME_Y"), refusedDevice.c_str()},
        {argumentInvalid("ATTR_NAME_Z"), "ERROR STR_ARGUMENT_REFUSED|ATTR_NAME_Z"},
        {Failure("ATTR_VALUE_STATUS_ARGUMENT_INVALID"), "ERROR ATTR_VALUE_STATUS_ARGUMENT_INVALID"},
        {noStatus, "ERROR STR_ERROR_VERIFY_STATUS"},
        // The machine's own words come before the operation's general reason.
        {refused, "ERROR STR_MACHINE_REFUSED_CHANGE|another process (id 42) is changing this machine"},
        {Failure("ATTR_VALUE_STATUS_FAILURE"), "ERROR ATTR_VALUE_OPERATION_FAILURE_REASON_UNKNOWN_ERROR"},
        {Failure("ATTR_VALUE_STATUS_ARGUMENT_MISSING"), "ERROR ATTR_VALUE_STATUS_ARGUMENT_MISSING"},
        {Failure("ATTR_VALUE_STATUS_FAILURE", "ATTR_VALUE_OPERATION_FAILURE_REASON_BUSY"),
         "ERROR ATTR_VALUE_OPERATION_FAILURE_REASON_BUSY"},
    };
    for (const Case& c : cases) {
        scripted->result = c.result;
        const VWDOPL::OperationPage page =
            Run("OPERATION_WRITE_SCRIPTED_RUN", controllers_[0], {{"ATTR_NAME_X", "s|t"}, {"ATTR_NAME_Y", controllers_[1]}});
        EXPECT_EQ(page->Status, "ExecutedWithError") << c.line;
        EXPECT_EQ(Lines(page), std::vector<std::string>{c.line});
        ASSERT_EQ(page->Buttons.size(), 1u);
        EXPECT_EQ(page->Buttons[0].Action, "Dismiss");
        EXPECT_EQ(page->ReturnDevice, "");
    }
}

// Done, but a setting did not follow: the page says so beside the outcome.
TEST_F(OperationOutcome, ADoneRunWithAWarningShowsIt)
{
    ScopedOperation<Schema::ArrayController> scripted("OPERATION_WRITE_SCRIPTED_RUN", "");
    scripted->result = Core::OperationReturn("ATTR_VALUE_STATUS_SUCCESS");
    scripted->result.SetAttribute(
        Core::NamedAttribute("ATTR_NAME_OPERATION_WARNING_TEXT", "not all of its settings could be stored"));
    const VWDOPL::OperationPage page = Run("OPERATION_WRITE_SCRIPTED_RUN", controllers_[0], {{"ATTR_NAME_X", "s"}});
    EXPECT_EQ(page->Status, "ExecutedWithMessage");
    const std::vector<std::string> lines = Lines(page);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "WARNING STR_OPERATION_DONE_WITH_WARNING|not all of its settings could be stored");
}

TEST_F(OperationOutcome, AFailedLogicalDriveLeavesAnArrayWithLogicalDrivesAlone)
{
    ScopedOperation<Schema::Array> create("OPERATION_WRITE_CREATE_LOGICAL_DRIVE", "");
    ScopedOperation<Schema::Array> remove("OPERATION_WRITE_DELETE_ARRAY", "");
    create->result = Failure("ATTR_VALUE_STATUS_FAILURE", "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD");
    const VWDOPL::OperationPage page =
        Run("OPERATION_WRITE_CREATE_LOGICAL_DRIVE", IdOf(array_), {{"ATTR_NAME_ENCRYPTION_PASSWORD", "pw"}});
    EXPECT_EQ(page->Status, "ExecutedWithError");
    ASSERT_EQ(page->Buttons.size(), 1u);
    EXPECT_EQ(page->Buttons[0].Action, "Dismiss");
    EXPECT_TRUE(remove->runs.empty());
    // No counters on this controller: the reason alone, never the password.
    EXPECT_EQ(Lines(page), (std::vector<std::string>{"ERROR ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD"}));
}

TEST_F(OperationOutcome, LoginFailuresCountAttemptsAndLockOuts)
{
    const Core::DevicePtr master = controller_;
    ASSERT_TRUE(VWDOPL::SelectDevice(controllers_[0]));
    auto set = [&](const char* name, const char* value) { master->SetAttribute(Core::NamedAttribute(name, value)); };
    const std::string invalid = "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD";
    auto lines = [&](const std::string& reason, const TextPairs& arguments) {
        std::vector<std::string> out;
        VWDOPL::AddEncryptionLoginFailureMessages(out, reason, arguments);
        return out;
    };
    // A password before any role is the crypto officer's.
    const TextPairs crypto = {{"ATTR_NAME_ENCRYPTION_PASSWORD", "secret"},
                              {"ATTR_NAME_ENCRYPTION_MYROLE", "ATTR_VALUE_ENCRYPTION_MYROLE_USER"}};
    set("ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO", "2");
    EXPECT_EQ(lines(invalid, crypto), (std::vector<std::string>{invalid, "STR_ENCRYPTION_LOGIN_ATTEMP_REMAIN|2"}));
    set("ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO", "0");
    set("ATTR_NAME_ENCRYPTION_LOCKOUT_SECONDS_REMAINING_CRYPTO", "61");
    EXPECT_EQ(lines(invalid, crypto), (std::vector<std::string>{"STR_ENCRYPTION_LOGIN_LOCKED_OUT|2"}));
    // The time-out says nothing of attempts; no role, no counters.
    EXPECT_EQ(lines("ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT", crypto),
              (std::vector<std::string>{"ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT"}));
    EXPECT_EQ(lines(invalid, {{"ATTR_NAME_X", "1"}}), (std::vector<std::string>{invalid}));

    for (const auto& [seconds, minutes] : {std::pair{"61", "2"}, {"60", "1"}, {"0", "0"}, {"x", "0"}, {"", "0"}})
        EXPECT_EQ(VWDOPL_PRIVATE::LockoutMinutes(seconds), minutes) << seconds;
}

TEST_F(OperationOutcome, ALoginTimeOutLeadsThroughTheLoginBackToThePage)
{
    const std::string id = "OPERATION_WRITE_SCRIPTED_RUN";
    ScopedOperation<Schema::ArrayController> login("OPERATION_WRITE_SET_ENCRYPTION_LOGIN",
                                                   "ATTR_NAME_ENCRYPTION_PASSWORD string single open");
    std::optional<ScopedOperation<Schema::ArrayController>> scripted;
    scripted.emplace(id, "ATTR_NAME_X string single open");
    ASSERT_TRUE(VWDOPL::SelectDevice(controllers_[0]));
    VWDOPL::SelectOperation(id);
    VWDOPL::GetOperationDetails(id);

    // Between the page and its submission the login timed out.
    scripted.reset();
    scripted.emplace(id, "", "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOGIN_TIMEOUT");
    const VWDOPL::OperationPage loginPage = VWDOPL::ExecuteOperation({{"ATTR_NAME_X", "1"}});
    EXPECT_EQ(loginPage->Name, "OPERATION_WRITE_SET_ENCRYPTION_LOGIN");
    EXPECT_EQ(loginPage->Status, "ExecutedWithNewPage");
    EXPECT_EQ(Lines(loginPage), (std::vector<std::string>{"ERROR STR_ENCRYPTION_LOGIN_TIMEOUT_AND_RELOGIN"}));

    // Logged in, the page that needed the login comes back.
    scripted.reset();
    scripted.emplace(id, "ATTR_NAME_X string single open");
    const VWDOPL::OperationPage back = VWDOPL::ExecuteOperation({{"ATTR_NAME_ENCRYPTION_PASSWORD", "pw"}});
    EXPECT_EQ(back->Name, id);
    EXPECT_EQ(back->Status, "ExecutedWithNewPage");
    EXPECT_EQ(back->ReturnDevice, controllers_[0]);
    ASSERT_EQ(back->Controls.size(), 1u);
    ASSERT_EQ(login->runs.size(), 1u);
    EXPECT_EQ(login->runs[0], (std::vector<RecordedArgument>{{8, "ATTR_NAME_ENCRYPTION_PASSWORD", "pw"}}));
}

TEST_F(OperationOutcome, SuccessPagesByOperation)
{
    struct Case {
        const char* id;
        const char* status;
        std::vector<std::string> lines;
        std::string returnDevice;
    };
    const std::string id = controllers_[0];
    const Case cases[] = {
        {"OPERATION_WRITE_DELETE_LOGICAL_DRIVE", "ExecutedDelete", {"NOTE STR_DELETE_LOGICAL_DRIVE_SUCCESS"}, ""},
        {"OPERATION_WRITE_EXPAND_ARRAY", "ExecutedDelete", {"NOTE STR_EXPAND_ARRAY_SUCCESS"}, ""},
        {"OPERATION_WRITE_SET_ENCRYPTION_LOGIN", "Executed", {}, id + ":EM"},
        // Pages that share an encryption device operation return alike.
        {"OPERATION_WRITE_SET_ENCRYPTION_LOCK_FIRMWARE", "Executed", {}, id + ":EM"},
        {"OPERATION_WRITE_SET_ENCRYPTION_SUSPEND_BOOT_PASSWORD", "Executed", {}, id + ":EM"},
        {"OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS",
         "ExecutedWithMessage",
         {"NOTE STR_CONTROLLER_SETTING_SUCCESS"},
         id},
        {"OPERATION_WRITE_SET_POWER_MODE", "ExecutedWithMessage", {"NOTE STR_SET_POWER_MODE_SUCCESS"}, id},
        {"OPERATION_WRITE_ANYTHING_ELSE", "ExecutedWithMessage", {"NOTE STR_EXECUTE_SUCCESS"}, id},
    };
    for (const Case& c : cases) {
        const VWDOPL::OperationPage page = Report(c.id);
        EXPECT_EQ(page->Status, c.status) << c.id;
        EXPECT_EQ(Lines(page), c.lines) << c.id;
        EXPECT_EQ(page->ReturnDevice, c.returnDevice) << c.id;
        ASSERT_EQ(page->Buttons.size(), 1u);
        EXPECT_EQ(page->Buttons[0].Action, "Dismiss");
        EXPECT_FALSE(page->InvalidateTypes.empty()) << c.id;
    }

    GetOPLState().operationDevices = {id + ":CM"};
    const VWDOPL::OperationPage cache = VWDOPL::MakeOperationPage("OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR");
    VWDOPL::CreateOperationHandler("OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR")
        ->ReportResult(Core::OperationReturn(), cache);
    EXPECT_EQ(cache->ReturnDevice, id + ":CC");

    for (const auto& [count, line] : {std::pair{"1", "NOTE STR_CREATE_SINGLE_ARRAY_AND_RAID0_SUCCESS"},
                                      {"4", "NOTE STR_CREATE_MULTIPLE_ARRAYS_AND_RAID0_SUCCESS|4"}}) {
        Core::OperationReturn result;
        result.SetAttribute(Core::NamedAttribute("ATTR_NAME_ARRAYS_CREATED_COUNT", count));
        EXPECT_EQ(Lines(Report("OPERATION_WRITE_CREATE_ARRAY_AND_RAID0", result)), std::vector<std::string>{line});
    }
    EXPECT_TRUE(Report("OPERATION_WRITE_CREATE_ARRAY_AND_RAID0")->Notes.empty());
}

TEST_F(OperationOutcome, CacheStatisticsRoundTheirRates)
{
    Core::OperationReturn result;
    result.SetAttribute(Core::NamedAttribute("ATTR_NAME_READ_CACHE_HITS", "7"));
    result.SetAttribute(Core::NamedAttribute("ATTR_NAME_READ_CACHE_HIT_RATE", "49.5"));
    result.SetAttribute(Core::NamedAttribute("ATTR_NAME_WRITE_CACHE_MISSES_TOTAL", "3"));
    const VWDOPL::OperationPage page = Report("OPERATION_READ_SSD_CACHE_STATS", result);
    EXPECT_EQ(page->ReturnAttributes, (TextPairs{{"ATTR_NAME_READ_CACHE_HITS", "7"},
                                                 {"ATTR_NAME_READ_CACHE_HIT_RATE", "50%"},
                                                 {"ATTR_NAME_WRITE_CACHE_MISSES_TOTAL", "3"},
                                                 {"ATTR_NAME_WRITE_CACHE_HIT_RATE", "0"}}));
    EXPECT_TRUE(page->InvalidateTypes.empty());
    result.SetAttribute(Core::NamedAttribute("ATTR_NAME_READ_CACHE_HIT_RATE", "49.49"));
    EXPECT_EQ(Report("OPERATION_READ_SSD_CACHE_STATS", result)->ReturnAttributes[1].second, "49%");
}

TEST(OutcomeTables, CountsAndRows)
{
    std::size_t count = 0;
    const VWDOPL_PRIVATE::SuccessMessageRow* messages = VWDOPL_PRIVATE::SuccessMessageRows(count);
    EXPECT_EQ(count, 55u);
    std::size_t silent = 0;
    for (std::size_t i = 0; i < count; ++i)
        silent += std::string(messages[i].line).empty() ? 1 : 0;
    EXPECT_EQ(silent, 28u);
    EXPECT_STREQ(messages[17].line, "STR_MSG_ERASE_STARTED");

    const VWDOPL_PRIVATE::ReturnViewRow* views = VWDOPL_PRIVATE::ReturnViewRows(count);
    EXPECT_EQ(count, 17u);
    EXPECT_EQ(views[5].view, VWDOPL_PRIVATE::ReturnView::Deleted);
    EXPECT_STREQ(views[16].operationName, "OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_STATE");
}

} // namespace
} // namespace WebUiTest
