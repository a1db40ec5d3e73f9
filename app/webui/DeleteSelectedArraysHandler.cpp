// Deleting the arrays chosen together, one after another in the order they
// were chosen, each as its own delete is run: the master device read again
// before and after it. The arrays are held from the start: a controller
// names its arrays by their place, so deleting one renames those after it,
// and an id taken after a delete may name another array.
#include "app/webui/DeviceDetailSections.h"
#include "app/webui/OPLState.h"
#include "app/webui/OperationHandlers.h"
#include "app/webui/OperationLists.h"
#include "app/webui/OperationOutcome.h"
#include "devicemodel/core/DeviceOperation.h"

namespace VWDOPL {

namespace {

using VWDOPL_PRIVATE::GetOPLState;

struct ChosenArray {
    Core::DevicePtr device;
    // Its name when it was chosen, which the page showed.
    std::string name;
};

// The name the page showed, and the name it has now when a delete before it
// renamed it.
std::string NameNow(const ChosenArray& array)
{
    const std::string now = VWDOPL_PRIVATE::ArrayDisplayName(array.device);
    return now == array.name ? array.name : "STR_ARRAY_RENAMED|[" + array.name + "]|[" + now + "]";
}

// A list of names as the lines of a note.
void AppendNameList(std::vector<std::string>& lines, const std::vector<std::string>& names)
{
    lines.push_back("HTML_BEGIN_UL");
    lines.insert(lines.end(), names.begin(), names.end());
    lines.push_back("HTML_END_UL");
}

} // namespace

Common::shared_ptr<OperationDetails> OPLDeleteSelectedArraysHandler::GetDetails()
{
    return BuildDeleteSelectedArraysPage(operationId_);
}

Common::shared_ptr<OperationDetails> OPLDeleteSelectedArraysHandler::Perform(int phase)
{
    OperationPage page = MakeOperationPage(operationId_);
    page->Phase = phase;
    VWDOPL_PRIVATE::_OPLDeviceManager& manager = GetOPLState().deviceManager;
    std::vector<ChosenArray> chosen;
    for (const std::string& id : GetOPLState().operationDevices) {
        const Core::DevicePtr array = manager.GetDevice(id);
        chosen.push_back({array, array ? VWDOPL_PRIVATE::ArrayDisplayName(array) : "LABEL|" + id});
    }
    const Core::DevicePtr master = manager.GetMasterDevice();
    std::vector<std::string> deleted;
    std::vector<std::string> refusal;
    std::size_t next = 0;
    for (; next < chosen.size() && refusal.empty(); ++next) {
        const ChosenArray& array = chosen[next];
        manager.ReenumerateBeforeOperation(array.device);
        std::string reason;
        if (!array.device || !array.device->IsPresent()) {
            reason = "STR_ERROR_DEVICE_NO_LONGER_VALID";
        } else {
            array.device->RebuildOperationLists();
            if (!array.device->HasOperation(deviceOperationName_)) {
                reason = VWDOPL_PRIVATE::UnavailableReason(array.device, deviceOperationName_);
            } else {
                const Core::OperationReturn result =
                    array.device->PerformOperation(array.device->GetOperation(deviceOperationName_));
                manager.ReenumerateAfterOperation(array.device, deviceOperationName_);
                const VWDOPL_PRIVATE::RunOutcome outcome = VWDOPL_PRIVATE::JudgeRun(result, reason);
                if (outcome == VWDOPL_PRIVATE::RunOutcome::NoStatus)
                    reason = "STR_ERROR_VERIFY_STATUS";
                // Whatever the answer, an array the controller still reports
                // was not deleted.
                if (outcome == VWDOPL_PRIVATE::RunOutcome::Success && !array.device->IsPresent()) {
                    deleted.push_back(array.name);
                    continue;
                }
                if (reason.empty())
                    reason = "STR_ERROR_VERIFY_STATUS";
            }
        }
        refusal = {"STR_SELECTED_ARRAY_NOT_DELETED|[" + (array.device ? NameNow(array) : array.name) + "]", reason};
    }
    OperationMessages notes;
    if (!deleted.empty()) {
        std::vector<std::string> lines = {"STR_SELECTED_ARRAYS_DELETED"};
        AppendNameList(lines, deleted);
        notes.emplace_back("NOTE", lines);
    }
    if (refusal.empty()) {
        page->Notes = std::move(notes);
        page->Status = "ExecutedDelete";
        page->Buttons = {OperationButton("STR_DISMISS", 1, "Dismiss")};
        page->InvalidateAllTypes();
        // The arrays are gone: their controller is shown.
        page->ReturnDevice = VWDOPL_PRIVATE::UniqueIdOf(master);
        return page;
    }
    std::vector<std::string> untried;
    for (std::size_t i = next; i < chosen.size(); ++i)
        untried.push_back(chosen[i].device ? NameNow(chosen[i]) : chosen[i].name);
    if (!untried.empty()) {
        refusal.push_back("STR_SELECTED_ARRAYS_NOT_TRIED");
        AppendNameList(refusal, untried);
    }
    notes.emplace_back("ERROR", refusal);
    VWDOPL_PRIVATE::SetErrorOutcome(*page, std::move(notes), deleted.empty() ? "Dismiss" : "Refresh");
    // The array refused is shown, under the name it has now.
    const ChosenArray& refused = chosen[next - 1];
    if (refused.device && refused.device->IsPresent())
        page->ReturnDevice = VWDOPL_PRIVATE::UniqueIdOf(refused.device);
    return page;
}

} // namespace VWDOPL
