// Deleting the arrays chosen together, one after another in the order they
// were chosen, each as its own delete is run: the master device read again
// before and after it. The arrays are those held when the page opened, with
// the controller's and the names it showed: a controller names its arrays by
// their place, so deleting one (here or at the console) renames those after
// it, and an id looked up later may name another array. What the page says
// comes from the controller's last reading: an array may have gone before
// Yes, an array chosen may have gone with one deleted before it (a data
// array takes the controller's cache array along), and one not chosen may
// have gone too.
#include "app/webui/HeldArrays.h"
#include "app/webui/OPLState.h"
#include "app/webui/OperationHandlers.h"
#include "app/webui/OperationLists.h"
#include "app/webui/OperationOutcome.h"
#include "devicemodel/core/DeviceOperation.h"

#include <algorithm>

namespace VWDOPL {

namespace {

using VWDOPL_PRIVATE::GetOPLState;
using VWDOPL_PRIVATE::HeldArray;
using VWDOPL_PRIVATE::HeldArrays;
using VWDOPL_PRIVATE::IsListed;
using VWDOPL_PRIVATE::NameNow;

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
    const Core::DevicePtr master = manager.GetMasterDevice();
    const HeldArrays controllerArrays = VWDOPL_PRIVATE::OperationArraysOr(master);
    HeldArrays chosen;
    for (const Core::DevicePtr& array : VWDOPL_PRIVATE::OperationObjects()) {
        // An id that named nothing when the page opened was not shown.
        if (array)
            chosen.push_back({array, VWDOPL_PRIVATE::HeldName(controllerArrays, array),
                              array->GetValueFor("ATTR_NAME_ARRAY_LABEL")});
    }
    if (!chosen.empty())
        manager.ReenumerateBeforeOperation(chosen.front().device);
    // Gone before Yes: said so, and never counted as this delete's.
    const std::vector<Core::DevicePtr> goneBefore = VWDOPL_PRIVATE::ArraysGone(controllerArrays);
    const std::vector<std::string> goneBeforeLines =
        VWDOPL_PRIVATE::ArraysGoneLines(controllerArrays, {}, "STR_ARRAYS_DELETED_BEFORE_YES");
    std::vector<Core::DevicePtr> excluded = goneBefore;
    std::vector<std::string> refusal;
    std::size_t next = 0;
    for (; next < chosen.size() && refusal.empty(); ++next) {
        const HeldArray& array = chosen[next];
        manager.ReenumerateBeforeOperation(array.device);
        std::string reason;
        if (!IsListed(array)) {
            // Gone already: with an array deleted before it, or elsewhere.
            continue;
        } else {
            array.device->RebuildOperationLists();
            if (!array.device->HasOperation(deviceOperationName_)) {
                reason = VWDOPL_PRIVATE::UnavailableReason(array.device, deviceOperationName_);
            } else {
                const Core::OperationReturn result =
                    array.device->PerformOperation(array.device->GetOperation(deviceOperationName_));
                manager.ReenumerateAfterOperation(array.device, deviceOperationName_);
                // Whatever the answer, an array the controller no longer
                // lists is deleted, and one it still lists is not.
                if (!IsListed(array))
                    continue;
                if (VWDOPL_PRIVATE::JudgeRun(result, reason) != VWDOPL_PRIVATE::RunOutcome::Failure)
                    reason = "STR_ERROR_VERIFY_STATUS";
            }
        }
        refusal = {"STR_SELECTED_ARRAY_NOT_DELETED|[" + NameNow(array) + "]", reason};
    }
    std::vector<std::string> deleted;
    std::vector<std::string> untried;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        const bool wentBefore = std::find(goneBefore.begin(), goneBefore.end(), chosen[i].device) != goneBefore.end();
        if (!IsListed(chosen[i]) && !wentBefore)
            deleted.push_back(chosen[i].name);
        else if (i >= next && !wentBefore)
            untried.push_back(NameNow(chosen[i]));
        excluded.push_back(chosen[i].device);
    }
    OperationMessages notes;
    if (!deleted.empty()) {
        std::vector<std::string> lines = {"STR_SELECTED_ARRAYS_DELETED"};
        VWDOPL_PRIVATE::AppendNameList(lines, deleted);
        notes.emplace_back("NOTE", lines);
    }
    const std::vector<std::string> alsoDeleted =
        VWDOPL_PRIVATE::ArraysGoneLines(controllerArrays, excluded, "STR_UNCHOSEN_ARRAYS_ALSO_DELETED");
    if (!alsoDeleted.empty())
        notes.emplace_back("NOTE", alsoDeleted);
    // Nothing went now: the page did nothing, and says so.
    const bool nothingDeleted = notes.empty();
    if (!goneBeforeLines.empty())
        notes.emplace_back("WARNING", goneBeforeLines);
    if (refusal.empty() && nothingDeleted) {
        VWDOPL_PRIVATE::SetErrorOutcome(*page, std::move(notes), "Refresh");
        page->ReturnDevice = VWDOPL_PRIVATE::UniqueIdOf(master);
        return page;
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
    if (!untried.empty()) {
        refusal.push_back("STR_SELECTED_ARRAYS_NOT_TRIED");
        VWDOPL_PRIVATE::AppendNameList(refusal, untried);
    }
    const bool changed = !notes.empty();
    notes.emplace_back("ERROR", refusal);
    VWDOPL_PRIVATE::SetErrorOutcome(*page, std::move(notes), changed ? "Refresh" : "Dismiss");
    // The array refused is shown, under the name it has now.
    const HeldArray& refused = chosen[next - 1];
    if (IsListed(refused))
        page->ReturnDevice = VWDOPL_PRIVATE::UniqueIdOf(refused.device);
    return page;
}

} // namespace VWDOPL
