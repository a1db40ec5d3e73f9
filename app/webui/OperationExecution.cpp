#include "app/webui/OperationExecution.h"

#include "app/webui/ControllerModeSwitches.h"
#include "app/webui/DriveSelectionOperations.h"
#include "app/webui/HandlerPredicates.h"
#include "app/webui/OPLState.h"
#include "app/webui/OperationHandler.h"
#include "app/webui/OperationLists.h"
#include "app/webui/TextSets.h"

#include <algorithm>
#include <iterator>

namespace VWDOPL {

namespace {

using VWDOPL_PRIVATE::IsOneOf;

using VWDOPL_PRIVATE::GetOPLState;

constexpr const char* kCreateFamily[] = {
    "OPERATION_WRITE_CREATE_ARRAY",
    "OPERATION_WRITE_CREATE_CACHING_ARRAY",
    "OPERATION_WRITE_CREATE_LOGICAL_DRIVE",
    "OPERATION_WRITE_MANAGE_SPARE_DRIVE",
    "OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE",
};
// The create-family operations that a result page offers next.
constexpr const char* kFollowUps[] = {
    "OPERATION_WRITE_CREATE_LOGICAL_DRIVE",
    "OPERATION_WRITE_MANAGE_SPARE_DRIVE",
    "OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE",
};
constexpr const char* kEraseDrives = "OPERATION_WRITE_ERASE_DRIVES";

// A pair that was not submitted reads as empty. Not a copy: a value may be
// a password.
const std::pair<std::string, std::string>& PairAt(const TextPairs& pairs, std::size_t index)
{
    static const std::pair<std::string, std::string> none;
    return index < pairs.size() ? pairs[index] : none;
}

OperationPage DetailsOf(const std::string& id)
{
    return CreateOperationHandler(id)->GetDetails();
}

OperationPage RefusedSubmission(const std::string& name)
{
    return MakeOperationErrorPage(name, OperationMessage("ERROR", "STR_ERROR_INVALID_PARAMS"), "Refresh");
}

// A create-family page runs through "ConfirmExecute" only an operation that
// one of its own buttons offers; any other id named by the client is
// refused.
bool OffersConfirmExecute(const OperationDetails& page, const std::string& operation)
{
    return std::any_of(page.Buttons.begin(), page.Buttons.end(), [&](const OperationButton& button) {
        return button.Action == "ConfirmExecute" && button.Operation == operation;
    });
}

// Whether the submission runs the page's own operation, rather than asking
// for another page or running a button's operation.
bool RunsOwnOperation(const std::string& name, const TextPairs& pairs)
{
    const std::string firstName = PairAt(pairs, 0).first;
    if (IsOneOf(name, kCreateFamily) && firstName == "Button")
        return false;
    return !(name == kEraseDrives && firstName != "STR_SEL_ERASE_TYPE_GROUP0");
}

bool HasCriticalNote(const OperationDetails& page)
{
    return std::any_of(page.Notes.begin(), page.Notes.end(),
                       [](const OperationMessage& note) { return note.NoteType == "CONFIRMCRITICAL"; });
}

// A page with a critical confirmation note runs only after its question was
// answered: a bare submission gets the page back as that question, and the
// browser submits again with ("Confirmed", "Yes").
OperationPage CriticalQuestion(const OperationDetails& page)
{
    OperationPage question(new OperationDetails(page));
    question->Status = "ConfirmNeeded";
    question->ValidationNotes.clear();
    for (const OperationMessage& note : page.Notes)
        if (note.NoteType == "CONFIRMCRITICAL" || note.NoteType == "CONFIRMNOTE")
            question->ValidationNotes.push_back(note);
    question->GUIParams.clear();
    return question;
}

// A refusal without a form of its own leaves the submitted form on the
// screen, its reason beside it (operations.js): the form stays the open page,
// so that its buttons, its Cancel too, go on answering. A refusal that asks
// for a Refresh changed what the form was made of (a wrong password takes
// the new array back): its own page replaces the form.
bool KeepsFormOpen(const OperationDetails& submitted, const OperationDetails& answer)
{
    const bool asksRefresh = std::any_of(answer.Buttons.begin(), answer.Buttons.end(),
                                         [](const OperationButton& button) { return button.Action == "Refresh"; });
    return answer.Status == "ExecutedWithError" && answer.Controls.empty() && !submitted.Controls.empty() &&
           !asksRefresh;
}

} // namespace

bool SelectOperation(const std::string& id)
{
    VWDOPL_PRIVATE::OPLState& state = GetOPLState();
    state.currentOperationId = id;
    if (!state.selection.empty()) {
        VWDOPL_PRIVATE::SetOperationDevices(state.selection);
    } else if (state.deviceManager.GetMasterDevice()) {
        const std::string masterId = state.deviceManager.GetMasterDeviceId();
        VWDOPL_PRIVATE::SetOperationDevices({masterId});
        state.selection.push_back(masterId);
    }
    return true;
}

OperationPage GetOperationDetails(const std::string& id)
{
    VWDOPL_PRIVATE::OPLState& state = GetOPLState();
    // The page holds its devices once, as it draws them: after a new array
    // left behind is gone.
    LeaveNewArrayPage();
    SelectOperation(id);
    // A selection of unassigned drives, one drive too, is offered "Create
    // array", which no drive carries: its page is the selection's, the same
    // page several drives open.
    if (id == "OPERATION_WRITE_CREATE_ARRAY" && (ClassifySelection(false) & kAllUnassignedDrives)) {
        OperationPage page = GetDriveSelectionOperationDetails(id);
        state.currentPage = page;
        state.currentOperationId = id;
        return page;
    }
    OperationPage page = DetailsOf(id);
    state.currentPage = page;
    return page;
}

namespace {

// The submission; the caller wipes what was submitted.
OperationPage ExecuteSubmission(TextPairs& pairs)
{
    VWDOPL_PRIVATE::OPLState& state = GetOPLState();
    // Kept alive through the call, although the answer replaces it.
    const OperationPage submitted = state.currentPage;
    if (!submitted) {
        // No page is open (none yet, or it was cancelled): nothing may run,
        // and no page is opened either.
        return RefusedSubmission(state.currentOperationId);
    }
    const std::string name = submitted->Name;
    const std::string returnPage = submitted->PageName;
    const auto& [firstName, firstValue] = PairAt(pairs, 0);
    if (IsOneOf(name, kCreateFamily) && firstName == "Button" && firstValue == "ConfirmExecute" &&
        !OffersConfirmExecute(*submitted, PairAt(pairs, 1).second))
        return RefusedSubmission(name);
    const bool confirmed =
        !pairs.empty() && pairs.back() == std::make_pair(std::string("Confirmed"), std::string("Yes"));
    if (RunsOwnOperation(name, pairs) && HasCriticalNote(*submitted) && !confirmed)
        return CriticalQuestion(*submitted);
    OperationPage result = ExecutePageOperation(name, pairs, returnPage);
    state.currentPage = KeepsFormOpen(*submitted, *result) ? submitted : result;
    state.currentOperationId = name;
    return result;
}

} // namespace

OperationPage ExecuteOperation(TextPairs pairs)
{
    OperationPage page = ExecuteSubmission(pairs);
    WipeTextPairs(pairs);
    return page;
}

OperationPage ExecutePageOperation(const std::string& name, TextPairs& pairs, const std::string& returnPage)
{
    std::string operation = name;
    // Read before any change to the pairs below.
    const auto& [firstName, firstValue] = PairAt(pairs, 0);
    if (IsOneOf(name, kCreateFamily) && firstName == "Button") {
        if (IsOneOf(firstValue, kFollowUps))
            return DetailsOf(firstValue);
        if (firstValue == "ConfirmExecute")
            operation = PairAt(pairs, 1).second;
    } else if (name == kEraseDrives && firstName != "STR_SEL_ERASE_TYPE_GROUP0") {
        // Another drive group's erase type changed: the page is built again
        // for the same drives.
        return DetailsOf(kEraseDrives);
    } else if (const std::string value = VWDOPL_PRIVATE::ModeSwitchValue(name); !value.empty()) {
        if (pairs.empty())
            pairs.emplace_back(std::string(), value);
        else
            pairs.front().second = value;
    }
    OperationHandlerPtr handler = CreateOperationHandler(operation);
    handler->SetPageName(returnPage);
    return handler->Execute(pairs);
}

OperationPage ExecuteCombineOperation()
{
    VWDOPL_PRIVATE::OPLState& state = GetOPLState();
    LeaveNewArrayPage();
    const std::string id = state.currentOperationId;
    OperationPage result = BuildCombineOperationPage(id);
    state.currentPage = result;
    state.currentOperationId = id;
    return result;
}

OperationPage BuildCombineOperationPage(const std::string& id)
{
    VWDOPL_PRIVATE::OPLState& state = GetOPLState();
    const int classes = ClassifySelection(true);
    if (((classes & kAllUnassignedDrives) && id == "OPERATION_WRITE_CREATE_ARRAY") ||
        id == "OPERATION_WRITE_DEVICE_BLINK" || id == kEraseDrives)
        return GetDriveSelectionOperationDetails(id);
    if (state.selection.size() == 1)
        return GetOperationDetails(id);
    if (classes & kAllArrays)
        return BuildDeleteSelectedArraysPage(id);
    return MakeOperationPage(id);
}

void CancelOperation()
{
    LeaveNewArrayPage();
    GetOPLState().currentPage = OperationPage();
}

void AddCreateFollowUpButtons(OperationPage page, std::string message)
{
    if (!page)
        return;
    page->Notes = {OperationMessage("NOTE", std::move(message))};
    const OperationButton dismiss("STR_DISMISS", 1, "Dismiss");
    // Without a device to continue on, the note is all there is to say. The
    // device is the one the page held, under its id now.
    const Core::DevicePtr device = VWDOPL_PRIVATE::FirstOperationObject();
    if (!device || !device->IsPresent()) {
        page->Buttons = {dismiss};
        return;
    }
    const std::string id = VWDOPL_PRIVATE::FirstOperationDeviceIdNow();
    Operations operations;
    AppendDeviceOperations(id, operations);
    page->ReturnDevice = id;
    std::vector<OperationButton> buttons;
    for (const Operation& entry : operations) {
        if (IsOneOf(entry.Name, kFollowUps))
            buttons.emplace_back(entry.Name, 0, "Execute", entry.Name);
    }
    if (HasLogicalDriveBelow(device) || buttons.empty())
        buttons.push_back(dismiss);
    page->Buttons = std::move(buttons);
}

} // namespace VWDOPL
