// Running a submitted operation between two reenumerations of the tree, and
// the page that reports its outcome: a completion, a success note, a
// deletion, an error with its reason, or another operation's page (the
// encryption login, and after it the page that needed the login).
#include "app/webui/OperationOutcome.h"

#include "app/webui/HeldArrays.h"
#include "app/webui/OPLState.h"
#include "app/webui/OperationHandler.h"
#include "app/webui/OutcomeTables.h"
#include "app/webui/ParameterTransfer.h"
#include "app/webui/TextSets.h"
#include "common/TextConversion.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/DeviceOperation.h"

#include <algorithm>
#include <cmath>

namespace VWDOPL_PRIVATE {

namespace {

// Failures of these operations are worded by AddEncryptionLoginFailureMessages, which can add the
// login attempts left or the lockout time.
constexpr const char* kLoginFailureOperations[] = {
    "OPERATION_WRITE_SET_ENCRYPTION_LOGIN",
    "OPERATION_WRITE_SET_ENCRYPTION_ENCODE",
    "OPERATION_WRITE_SET_ENCRYPTION_REKEY",
    "OPERATION_WRITE_SET_ENCRYPTION_REKEY_CONTROLLER",
};

// JudgeRun gives this reason when the result carries nothing more than a plain failure status.
// BootPasswordLines and RecoveryLines replace it with a text of their own, while a more specific
// reason is shown as it came.
constexpr const char* kUnknownError = "ATTR_VALUE_OPERATION_FAILURE_REASON_UNKNOWN_ERROR";

// The attempts left are read from the device, not from the result. With "3" left the page shows
// the reason and then the attempts line with 3; with "0" the lockout line stands alone, and
// without the attribute only the reason is shown.
std::vector<std::string> BootPasswordLines(const Core::DevicePtr& device, const std::string& reason)
{
    const std::string first = reason == kUnknownError ? "STR_ENCRYPTION_CONTROLLER_PASSWORD_LOGIN_ERROR" : reason;
    if (!device || !device->HasAttribute("ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_UNLOCK_ATTEMPTS"))
        return {first};
    const std::string attempts = device->GetValueFor("ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_UNLOCK_ATTEMPTS");
    if (attempts == "0")
        return {"STR_ENCRYPTION_BOOT_PASSWORD_LOGIN_LOCKED_OUT"};
    return {first, "STR_ENCRYPTION_BOOT_PASSWORD_LOGIN_ATTEMP_REMAIN|" + attempts};
}

// Works like BootPasswordLines but with the crypto role's counter, where an empty text means there
// is no count to show. At "0" the reason is dropped for the lockout line, which carries the
// remaining time in minutes.
std::vector<std::string> RecoveryLines(const Core::DevicePtr& device, const std::string& reason)
{
    const std::string first = reason == kUnknownError ? "STR_ENCRYPTION_RECOVER_PASSWORD_ERROR" : reason;
    const std::string attempts = TextOf(device, "ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO");
    if (attempts.empty())
        return {first};
    if (attempts == "0")
        return {"STR_ENCRYPTION_LOGIN_LOCKED_OUT|" +
                LockoutMinutes(TextOf(device, "ATTR_NAME_ENCRYPTION_LOCKOUT_SECONDS_REMAINING_CRYPTO"))};
    return {first, "STR_ENCRYPTION_LOGIN_ATTEMP_REMAIN|" + attempts};
}

// An array reaches the controller with its first logical drive; when that
// one could not be made, the array is not left behind empty.
bool RemoveEmptyArray(const Core::DevicePtr& array)
{
    // One logical drive anywhere below the array is enough to keep it.
    Core::DeviceFinder finder(array);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
    if (finder.FindFirst(Core::DeviceFinder::Subtree))
        return false;
    _OPLDeviceManager& manager = GetOPLState().deviceManager;
    // The tree is refreshed first so that the question whether deletion is offered is asked of the
    // current state. An array that does not offer it stays, and the caller is told nothing was
    // removed.
    manager.ReenumerateBeforeOperation(array);
    if (!array->HasOperation("OPERATION_WRITE_DELETE_ARRAY"))
        return false;
    // The controller is fetched before the deletion because the reenumeration afterwards starts
    // from it and not from the deleted array.
    const Core::DevicePtr controller = array->GetParent();
    array->PerformOperation(array->GetOperation("OPERATION_WRITE_DELETE_ARRAY"));
    manager.ReenumerateAfterOperation(controller, "OPERATION_WRITE_DELETE_ARRAY");
    return true;
}

// The error lines of a failed run; true when an empty array was removed
// with it.
bool FailureLines(const std::string& operationId, const Core::DevicePtr& device, const VWDOPL::TextPairs& arguments,
                  const std::string& reason, std::vector<std::string>& lines)
{
    // The branches differ in which counter they read: the role's on the master device, the boot
    // password's, or the crypto role's on the operation's own device. An operation without a
    // branch reports the reason unchanged.
    if (IsOneOf(operationId, kLoginFailureOperations)) {
        VWDOPL::AddEncryptionLoginFailureMessages(lines, reason, arguments);
    } else if (operationId == "OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_VOLUMES") {
        lines = BootPasswordLines(device, reason);
    } else if (operationId == "OPERATION_WRITE_SET_ENCRYPTION_RECOVER_PASSWORD") {
        lines = RecoveryLines(device, reason);
    } else if (operationId == "OPERATION_WRITE_CREATE_LOGICAL_DRIVE" &&
               (reason == "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD" ||
                reason == "ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT")) {
        // Only an invalid password or an encryption timeout leads here. A logical drive that fails
        // for another reason takes the last branch, and its array is left alone. The returned flag
        // later makes the page's button refresh instead of merely dismiss.
        const bool removed = RemoveEmptyArray(device);
        VWDOPL::AddEncryptionLoginFailureMessages(lines, reason, arguments);
        return removed;
    } else {
        lines.push_back(reason);
    }
    return false;
}

std::string HitRate(const Core::OperationReturn& result, const char* name)
{
    if (!result.HasAttribute(name))
        return "0";
    // Adding 0.5 before taking the floor rounds to the nearest whole percent: 87.5 becomes 88 and
    // gives "88%", while 87.4 gives "87%".
    double rate = 0;
    Common::StringToDouble(result.GetValueFor(name), rate);
    return std::to_string(static_cast<long long>(Common::Floor(rate + 0.5))) + "%";
}

// Builds attribute names such as ATTR_NAME_READ_CACHE_HITS from the kind. Hits and misses are
// listed only when the result has them, but a hit rate is listed for both reads and writes, since
// HitRate supplies a value for a missing one.
VWDOPL::TextPairs CacheStatistics(const Core::OperationReturn& result)
{
    VWDOPL::TextPairs pairs;
    for (const char* kind : {"READ", "WRITE"}) {
        const std::string prefix = std::string("ATTR_NAME_") + kind + "_CACHE_";
        for (const std::string& name : {prefix + "HITS", prefix + "MISSES_TOTAL"}) {
            if (result.HasAttribute(name))
                pairs.emplace_back(name, result.GetValueFor(name));
        }
        const std::string rate = prefix + "HIT_RATE";
        pairs.emplace_back(rate, HitRate(result, rate.c_str()));
    }
    return pairs;
}

// The reboot warning is read from the device, not from the result, so it depends on Perform having
// reenumerated the device after the run. A missing or unlisted warning gives the plain success
// line.
std::string PowerModeLine(const Core::DevicePtr& device)
{
    const std::string warning = TextOf(device, "ATTR_NAME_POWER_MODE_WARNING_REBOOT");
    if (warning == "ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_NO_REASON")
        return "STR_SET_POWER_MODE_SUCCESS_REBOOT_NO_REASON";
    if (warning == "ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_POWER_SAVINGS")
        return "STR_SET_POWER_MODE_SUCCESS_REBOOT_POWER_SAVINGS";
    if (warning == "ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_PERFORMANCE")
        return "STR_SET_POWER_MODE_SUCCESS_REBOOT_REQUIRED_PERFORMANCE";
    return "STR_SET_POWER_MODE_SUCCESS";
}

// Without a count the line is empty, and ReportResult then adds no note. A count of 1 has its own
// text without an argument; a count of 3 gives the plural text followed by "|3".
std::string ArraysCreatedLine(const Core::OperationReturn& result)
{
    if (!result.HasAttribute("ATTR_NAME_ARRAYS_CREATED_COUNT"))
        return std::string();
    long long count = 0;
    Common::ParseInt64(result.GetValueFor("ATTR_NAME_ARRAYS_CREATED_COUNT"), count);
    if (count == 1)
        return "STR_CREATE_SINGLE_ARRAY_AND_RAID0_SUCCESS";
    return "STR_CREATE_MULTIPLE_ARRAYS_AND_RAID0_SUCCESS|" +
           Common::UInt64ToString(static_cast<unsigned long long>(count));
}

// Empty when the operation succeeds without a message.
std::string SuccessLine(const std::string& operationId, const Core::DevicePtr& device,
                        const Core::OperationReturn& result)
{
    if (operationId == "OPERATION_WRITE_SET_POWER_MODE")
        return PowerModeLine(device);
    if (operationId == "OPERATION_WRITE_CREATE_ARRAY_AND_RAID0")
        return ArraysCreatedLine(result);
    // The wording follows the setting the device shows after the run, not the argument that was
    // submitted.
    if (operationId == "OPERATION_WRITE_SET_ENCRYPTION_DRIVE_OPTIONS")
        return TextOf(device, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE") ==
                       "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE"
                   ? "STR_MSG_VOLATILE_ENABLED_SUCCESS"
                   : "STR_EXECUTE_SUCCESS";
    // The three operations above depend on the device or the result; the rest have fixed lines in
    // the table. An id without a row gets the general success line.
    std::size_t count = 0;
    const SuccessMessageRow* rows = SuccessMessageRows(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (operationId == rows[i].operationId)
            return rows[i].line;
    }
    return "STR_EXECUTE_SUCCESS";
}

// Returns the first matching row, so the order of the table matters when a page's id and its
// device operation match different rows. Null means no special view, and ReportResult then returns
// to the operation's own device.
const ReturnViewRow* FindReturnView(const std::string& operationId, const std::string& deviceOperation)
{
    std::size_t count = 0;
    const ReturnViewRow* rows = ReturnViewRows(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Pages that share an encryption device operation return where it
        // does.
        if (operationId == rows[i].operationName ||
            (rows[i].view == ReturnView::EncryptionManager && deviceOperation == rows[i].operationName))
            return &rows[i];
    }
    return nullptr;
}

// A value the device refused, with the setting it was given for: the
// status alone ("Argument invalid") says neither. A device id is named by
// its label.
std::string ArgumentRefusal(const Core::OperationReturn& result, const VWDOPL::TextPairs& arguments)
{
    const std::string name = result.GetValueFor("ATTR_NAME_ARGUMENT_NAME");
    // Only an argument that was given a value counts. When the refused name was not submitted, or
    // was submitted empty, the line names the setting alone.
    const auto given = std::find_if(arguments.begin(), arguments.end(),
                                    [&](const auto& pair) { return pair.first == name && !pair.second.empty(); });
    if (given == arguments.end())
        return "STR_ARGUMENT_REFUSED|" + name;
    std::string value = given->second;
    // A bar separates a line's arguments, so one inside the value would be read as the start of
    // another. The bar in front of a device id is added after this step and therefore survives.
    std::replace(value.begin(), value.end(), '|', '/');
    if (GetOPLState().deviceManager.GetDevice(value))
        value = "LABEL|" + value;
    return "STR_ARGUMENT_VALUE_REFUSED|" + name + "|" + value;
}

} // namespace

// Sorts a result into no status, success or failure, and sets the reason only for a failure. The
// most specific source wins: the machine's own text, then the failure reason, then a refused
// argument, then the status itself. The arguments are needed only to show the value that was
// refused.
RunOutcome JudgeRun(const Core::OperationReturn& result, std::string& reason, const VWDOPL::TextPairs& arguments)
{
    if (!result.HasAttribute("ATTR_NAME_STATUS"))
        return RunOutcome::NoStatus;
    if (result.IsSuccess())
        return RunOutcome::Success;
    const std::string status = result.GetValueFor("ATTR_NAME_STATUS");
    std::string refusal = result.GetValueFor("ATTR_NAME_OPERATION_FAILURE_REASON_TEXT");
    if (!refusal.empty()) {
        // The machine's own words, as the one argument of the line: a bar
        // would split them.
        std::replace(refusal.begin(), refusal.end(), '|', '/');
        reason = "STR_MACHINE_REFUSED_CHANGE|" + refusal;
    } else if (result.HasAttribute("ATTR_NAME_OPERATION_FAILURE_REASON"))
        reason = result.GetValueFor("ATTR_NAME_OPERATION_FAILURE_REASON");
    else if (status == "ATTR_VALUE_STATUS_ARGUMENT_INVALID" && result.HasAttribute("ATTR_NAME_ARGUMENT_NAME"))
        reason = ArgumentRefusal(result, arguments);
    else
        reason = status != "ATTR_VALUE_STATUS_FAILURE" ? status : kUnknownError;
    return RunOutcome::Failure;
}

// Gives the reason the device lists for not offering the operation. An operation without a status
// entry, or with an entry that has no reason, is reported as no longer supported. The device must
// not be null, as it is used at once.
std::string UnavailableReason(const Core::DevicePtr& device, const std::string& operationName)
{
    const Core::OperationStatusPtr status =
        device->HasOperationStatus(operationName) ? device->GetOperationStatus(operationName) : Core::OperationStatusPtr();
    const std::string reason = status ? status->GetValueFor("ATTR_NAME_UNAVAILABLE_REASON") : std::string();
    return reason.empty() ? "STR_ERROR_OPERATION_NO_LONGER_SUPPORTED" : reason;
}

// Turns the page into an error page: the given notes replace the old ones, and a single button
// carries the action. No return device is kept, and all types are invalidated, so data shown
// before the failed run is not relied on.
void SetErrorOutcome(VWDOPL::OperationDetails& page, VWDOPL::OperationMessages notes, const std::string& action)
{
    page.Notes = std::move(notes);
    page.Buttons = {VWDOPL::OperationButton("STR_DISMISS", 1, action)};
    page.Status = "ExecutedWithError";
    page.ReturnDevice.clear();
    page.InvalidateAllTypes();
}

// Rounds up, so that the user is not told a shorter wait than the real one: 61 seconds become 2
// minutes, and 60 seconds stay 1.
std::string LockoutMinutes(const std::string& seconds)
{
    const float minutes = static_cast<float>(Common::DecimalTextToInt(seconds)) / 60.0f;
    return std::to_string(static_cast<int>(std::ceil(minutes)));
}

} // namespace VWDOPL_PRIVATE

namespace VWDOPL {

using VWDOPL_PRIVATE::GetOPLState;

void AddEncryptionLoginFailureMessages(std::vector<std::string>& lines, const std::string& reason,
                                       const TextPairs& arguments)
{
    // Only a wrong password or used-up attempts have a counter worth showing. Any other reason,
    // such as a timeout, is passed on as the single line.
    if (reason != "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD" &&
        reason != "ATTR_VALUE_OPERATION_FAILURE_REASON_LOGIN_ATTEMPTS_EXCEEDED") {
        lines.push_back(reason);
        return;
    }
    std::string role;
    // The first of these two arguments in the list decides whose counter is read. A named role is
    // taken as given, while a password met before any role stands for the crypto role.
    for (const auto& [name, value] : arguments) {
        if (name == "ATTR_NAME_ENCRYPTION_MYROLE") {
            role = value;
            break;
        }
        if (name == "ATTR_NAME_ENCRYPTION_PASSWORD") {
            role = "ATTR_VALUE_ENCRYPTION_MYROLE_CRYPTO";
            break;
        }
    }
    const char* attemptsName = nullptr;
    const char* secondsName = nullptr;
    if (role == "ATTR_VALUE_ENCRYPTION_MYROLE_CRYPTO") {
        attemptsName = "ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO";
        secondsName = "ATTR_NAME_ENCRYPTION_LOCKOUT_SECONDS_REMAINING_CRYPTO";
    } else if (role == "ATTR_VALUE_ENCRYPTION_MYROLE_USER") {
        attemptsName = "ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_USER";
        secondsName = "ATTR_NAME_ENCRYPTION_LOCKOUT_SECONDS_REMAINING_USER";
    }
    // The counters are read from the master device, whichever device the operation ran on.
    const Core::DevicePtr master = GetOPLState().deviceManager.GetMasterDevice();
    const std::string attempts = attemptsName != nullptr ? VWDOPL_PRIVATE::TextOf(master, attemptsName) : std::string();
    // No attempts text covers both an unknown role and a device without the counter. Past this
    // test secondsName is set as well, because the two names are assigned together.
    if (attempts.empty()) {
        lines.push_back(reason);
    } else if (attempts == "0") {
        lines.push_back("STR_ENCRYPTION_LOGIN_LOCKED_OUT|" +
                        VWDOPL_PRIVATE::LockoutMinutes(VWDOPL_PRIVATE::TextOf(master, secondsName)));
    } else {
        lines.push_back(reason);
        lines.push_back("STR_ENCRYPTION_LOGIN_ATTEMP_REMAIN|" + attempts);
    }
}

// Runs the operation and returns the page with its outcome. The tree is refreshed first, then the
// device and the operation are checked again, because either may have changed since the page was
// opened. Problems are collected in lines: if it is still empty at the end, the page stands as the
// run left it, otherwise it becomes an error page.
Common::shared_ptr<OperationDetails> OPLOperationHandler::Perform(int phase)
{
    OperationPage page = MakeOperationPage(operationId_);
    page->Phase = phase;
    std::vector<std::string> lines;
    bool arrayRemoved = false;
    VWDOPL_PRIVATE::_OPLDeviceManager& manager = GetOPLState().deviceManager;
    // This must come before the presence checks below, which would otherwise judge the device by
    // an outdated tree.
    if (device_)
        manager.ReenumerateBeforeOperation(device_);
    // A delete may take other arrays along: the page names every array that
    // went, by the names it showed when it opened.
    const VWDOPL_PRIVATE::HeldArrays arrays =
        device_ && VWDOPL_PRIVATE::MayDeleteArrays(deviceOperationName_)
            ? VWDOPL_PRIVATE::OperationArraysOr(VWDOPL_PRIVATE::MasterDeviceOf(device_))
            : VWDOPL_PRIVATE::HeldArrays();
    // Gone before Yes (at the console, or by another program): said so, and
    // never counted as this delete's.
    std::vector<Core::DevicePtr> goneBefore = VWDOPL_PRIVATE::ArraysGone(arrays);
    const std::vector<std::string> goneBeforeLines =
        VWDOPL_PRIVATE::ArraysGoneLines(arrays, {device_}, "STR_ARRAYS_DELETED_BEFORE_YES");
    // Nothing is run for an array that is already gone. The user is told by the name the page held
    // for it, together with any other arrays that went early, and the button refreshes the view.
    if (device_ && !device_->IsPresent() && deviceOperationName_ == "OPERATION_WRITE_DELETE_ARRAY") {
        OperationMessages notes = {OperationMessage(
            "WARNING", "STR_ARRAY_DELETED_BEFORE_YES|[" + VWDOPL_PRIVATE::HeldName(arrays, device_) + "]")};
        if (!goneBeforeLines.empty())
            notes.emplace_back("WARNING", goneBeforeLines);
        VWDOPL_PRIVATE::SetErrorOutcome(*page, std::move(notes), "Refresh");
        return page;
    }
    if (!device_ || !device_->IsPresent()) {
        lines.push_back("STR_ERROR_DEVICE_NO_LONGER_VALID");
    } else {
        // The operation lists are rebuilt on the refreshed device before they are asked, so that
        // an operation that became unavailable in the meantime is not run.
        device_->RebuildOperationLists();
        if (device_->HasOperation(deviceOperationName_)) {
            const Core::DeviceOperationPtr operation = device_->GetOperation(deviceOperationName_);
            // Both lists go to the same operation and differ in the action: these values are set,
            // and the extra ones below are excluded.
            for (const auto& [name, value] : arguments_)
                operation->AddArgument(Core::DeviceOperation::ActionSet, name, Core::AttributeValue(value));
            for (const auto& [name, value] : extraArguments_)
                operation->AddArgument(Core::DeviceOperation::ActionExclude, name, Core::AttributeValue(value));
            const Core::OperationReturn result = device_->PerformOperation(operation);
            // Reenumeration has to precede the reading of the result, since the success and
            // failure texts look at attributes of the device and its remaining attempts.
            manager.ReenumerateAfterOperation(device_, deviceOperationName_);
            std::string reason;
            // A true return means a failure with its reason set but not yet worded. A result
            // without a status has already added its own line and returns false.
            if (TakeRunResult(result, page, lines, reason))
                arrayRemoved = VWDOPL_PRIVATE::FailureLines(operationId_, device_, arguments_, reason, lines);
            // Deleting a data array may delete the controller's cache array
            // first, and a cached logical drive its cache array: named on
            // the result, or among the error's lines.
            const bool failed = !lines.empty();
            // Must run after TakeRunResult, because reporting a success clears the page's notes.
            // After a success the lines become a note of their own; after a failure they join the
            // error, and the button then refreshes, since arrays have disappeared even though the
            // run failed.
            const auto tell = [&](const char* type, const std::vector<std::string>& note) {
                if (note.empty())
                    return;
                if (!failed)
                    page->Notes.emplace_back(type, note);
                else
                    lines.insert(lines.end(), note.begin(), note.end());
                arrayRemoved = arrayRemoved || failed;
            };
            // The operation's own device joins the arrays that went earlier, so that the "also
            // deleted" note names only further arrays.
            goneBefore.push_back(device_);
            tell("NOTE", VWDOPL_PRIVATE::ArraysGoneLines(arrays, goneBefore, "STR_ARRAYS_ALSO_DELETED"));
            tell("WARNING", goneBeforeLines);
        } else if (!device_->HasOperationStatus(deviceOperationName_)) {
            lines.push_back("STR_ERROR_OPERATION_NO_LONGER_SUPPORTED");
        } else {
            const Core::OperationStatusPtr entry = device_->GetOperationStatus(deviceOperationName_);
            const std::string reason = entry ? entry->GetValueFor("ATTR_NAME_UNAVAILABLE_REASON") : std::string();
            // A controller whose encryption login has expired gets the login page instead of an
            // error. The arguments are wiped here because this return skips the wipe further down.
            if (reason == "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOGIN_TIMEOUT" &&
                device_->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER")) {
                VWDOPL::WipeTextPairs(arguments_);
                VWDOPL::WipeTextPairs(extraArguments_);
                return EncryptionLoginPage();
            }
            // Logging out when nobody is logged in any more gets its own text, which explains that
            // the login had timed out.
            if (operationId_ == "OPERATION_WRITE_SET_ENCRYPTION_LOGOUT" &&
                reason == "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_LOGGED_IN")
                lines.push_back("STR_ENCRYPTION_LOGIN_TIMEOUT_AND_LOGOUT");
            else
                lines.push_back(reason);
        }
    }
    // The arguments may hold passwords and are wiped once the run is over. It cannot be done
    // sooner, because the failure texts still look up the role and the refused value in them.
    VWDOPL::WipeTextPairs(arguments_);
    VWDOPL::WipeTextPairs(extraArguments_);
    if (lines.empty())
        return page;
    // The button refreshes when arrays have gone along with the failure, and otherwise only closes
    // the message.
    VWDOPL_PRIVATE::SetErrorOutcome(*page, {OperationMessage("ERROR", lines)}, arrayRemoved ? "Refresh" : "Dismiss");
    return page;
}

// Returns true only for a failure, whose lines the caller still has to write. The page is a shared
// pointer, so what is set here shows on the caller's page too.
bool OPLOperationHandler::TakeRunResult(const Core::OperationReturn& result, OperationPage page,
                                        std::vector<std::string>& lines, std::string& reason)
{
    const VWDOPL_PRIVATE::RunOutcome outcome = VWDOPL_PRIVATE::JudgeRun(result, reason, arguments_);
    if (outcome == VWDOPL_PRIVATE::RunOutcome::NoStatus) {
        lines.push_back("STR_ERROR_VERIFY_STATUS");
    } else if (outcome == VWDOPL_PRIVATE::RunOutcome::Success) {
        // Set before the report, which may replace it with a more specific status. A success
        // without a message keeps this one.
        page->Status = "Executed";
        ReportResult(result, page);
        // Done, but not all of it as asked: said beside the outcome.
        std::string warning = result.GetValueFor("ATTR_NAME_OPERATION_WARNING_TEXT");
        // A page that reports a deletion or has become another operation's page does not take the
        // warning. Elsewhere the warning raises the status to one with a message, and bars in its
        // text are replaced so that it stays one argument.
        if (!warning.empty() && (page->Status == "Executed" || page->Status == "ExecutedWithMessage")) {
            std::replace(warning.begin(), warning.end(), '|', '/');
            page->Notes.emplace_back("WARNING", "STR_OPERATION_DONE_WITH_WARNING|" + warning);
            page->Status = "ExecutedWithMessage";
            if (page->Buttons.empty())
                page->Buttons = {OperationButton("STR_DISMISS", 1, "Dismiss")};
        }
    }
    return outcome == VWDOPL_PRIVATE::RunOutcome::Failure;
}

// Fills the page after a success. If another operation is to follow, its page is taken over whole;
// otherwise the page gets a success note, the device to return to and a dismiss button.
void OPLOperationHandler::ReportResult(Core::OperationReturn result, Common::shared_ptr<OperationDetails> page)
{
    const std::string target = VWDOPL_PRIVATE::FirstOperationDeviceIdNow();
    const Operation entry = MakeOperationEntry();
    if (!entry.Name.empty()) {
        // The fields below are set after the copy, so that nothing taken over from the other page
        // replaces them.
        page->CopyFrom(CreateOperationHandler(entry.Name)->GetDetails());
        page->ReturnDevice = target;
        page->Status = "ExecutedWithNewPage";
        page->InvalidateAllTypes();
        return;
    }
    const std::string line = VWDOPL_PRIVATE::SuccessLine(operationId_, device_, result);
    page->Notes.clear();
    if (!line.empty()) {
        page->Notes.emplace_back("NOTE", line);
        page->Status = "ExecutedWithMessage";
    }
    const VWDOPL_PRIVATE::ReturnViewRow* view = VWDOPL_PRIVATE::FindReturnView(operationId_, deviceOperationName_);
    // The deleted status replaces the one with a message, but the success note stays on the page.
    // There is no device left to return to.
    if (view && view->view == VWDOPL_PRIVATE::ReturnView::Deleted) {
        page->Status = "ExecutedDelete";
        page->ReturnDevice.clear();
    } else if (view && view->view == VWDOPL_PRIVATE::ReturnView::ControllerCache) {
        std::string id = target;
        // The length is tested first because the subtraction is unsigned and would wrap for
        // shorter ids. An id ending in ":CM" returns to the same id ending in ":CC"; any other id
        // is kept.
        if (id.size() >= 3 && id.compare(id.size() - 3, 3, ":CM") == 0)
            id.replace(id.size() - 3, 3, ":CC");
        page->ReturnDevice = id;
    } else if (view) {
        // The remaining view is reached by adding a suffix to the device's id, not by replacing
        // one.
        page->ReturnDevice = target + ":EM";
    } else {
        page->ReturnDevice = target;
    }
    const bool statistics = operationId_ == "OPERATION_READ_SSD_CACHE_STATS";
    page->ReturnAttributes = statistics ? VWDOPL_PRIVATE::CacheStatistics(result) : TextPairs();
    page->Buttons = {OperationButton("STR_DISMISS", 1, "Dismiss")};
    // Reading the statistics changes nothing on the devices, so what has been loaded stays valid.
    // After any other operation that gets this far, all types are invalidated.
    if (!statistics)
        page->InvalidateAllTypes();
}

} // namespace VWDOPL
