// Handlers that change one step of the generic one: what the accelerator and
// delete pages hand to their device operation, what the agreement page
// shows, and how a spare or join success is reported.
#include "app/webui/OPLState.h"
#include "app/webui/OperationExecution.h"
#include "app/webui/OperationHandlers.h"
#include "devicemodel/core/DeviceFinder.h"

#include <algorithm>
#include <iterator>

namespace VWDOPL {

using VWDOPL_PRIVATE::GetOPLState;

Common::shared_ptr<OperationDetails> OPLManageArrayAcceleratorHandler::Perform(int phase)
{
    // The operation keeps the arrays it is not handed; the ones left out are
    // therefore passed too, marked as complementary.
    const OperationPage fresh = GetDetails();
    const OperationControl* chooser = fresh ? fresh->FindControl("ATTR_NAME_UNIQUE_ID", false) : nullptr;
    offered_.clear();
    if (chooser) {
        offered_ = chooser->Values;
        std::vector<std::string> offered = chooser->Values;
        std::vector<std::string> chosen;
        for (const auto& [name, value] : arguments_) {
            if (name == "ATTR_NAME_UNIQUE_ID")
                chosen.push_back(value);
        }
        std::sort(offered.begin(), offered.end());
        std::sort(chosen.begin(), chosen.end());
        std::vector<std::string> left;
        std::set_difference(offered.begin(), offered.end(), chosen.begin(), chosen.end(), std::back_inserter(left));
        for (std::string& id : left)
            extraArguments_.emplace_back("ATTR_NAME_UNIQUE_ID", std::move(id));
    }
    return OPLOperationHandler::Perform(phase);
}

void OPLManageArrayAcceleratorHandler::ReportResult(Core::OperationReturn result,
                                                    Common::shared_ptr<OperationDetails> page)
{
    OPLOperationHandler::ReportResult(result, page);
    // Said from the drives as the controller now reports them, not from the
    // boxes ticked: only what the device took is success.
    std::vector<std::string> cached, uncached;
    VWDOPL_PRIVATE::_OPLDeviceManager& manager = GetOPLState().deviceManager;
    for (const std::string& id : offered_) {
        const Core::DevicePtr drive = manager.GetDevice(id);
        if (!drive || !drive->HasAttribute("ATTR_NAME_ARRAY_ACCELERATOR"))
            continue;
        if (drive->HasAttributeWithValue("ATTR_NAME_ARRAY_ACCELERATOR", "ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED"))
            cached.push_back("STR_LOGICAL_DRIVE_USES_CONTROLLER_CACHE|LABEL|" + id);
        else
            uncached.push_back("STR_LOGICAL_DRIVE_DOES_NOT_USE_CONTROLLER_CACHE|LABEL|" + id);
    }
    if (cached.empty() && uncached.empty())
        return;
    const auto note = std::find_if(page->Notes.begin(), page->Notes.end(),
                                   [](const OperationMessage& message) { return message.NoteType == "NOTE"; });
    if (note == page->Notes.end())
        return;
    std::vector<std::string>& lines = note->NoteContent;
    lines.push_back("HTML_BEGIN_UL");
    lines.insert(lines.end(), cached.begin(), cached.end());
    lines.insert(lines.end(), uncached.begin(), uncached.end());
    lines.push_back("HTML_END_UL");
}

Common::shared_ptr<OperationDetails> OPLDeleteLogicalDriveHandler::Perform(int phase)
{
    // An array lives only with a logical drive: deleting its last one
    // deletes the array. A drive gone since the page opened has no array.
    const Core::DevicePtr array = device_ && device_->IsPresent() ? device_->GetParent() : Core::DevicePtr();
    if (array) {
        Core::DeviceList drives;
        Core::DeviceFinder finder(array);
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
        finder.Find(drives, Core::DeviceFinder::Subtree);
        if (drives.Size() == 1) {
            deviceOperationName_ = "OPERATION_WRITE_DELETE_ARRAY";
            device_ = array;
        }
    }
    return OPLOperationHandler::Perform(phase);
}

OperationControls OPLShowEULAHandler::BuildControls(CapabilityPtr)
{
    return OperationControls();
}

std::vector<OperationButton> OPLShowEULAHandler::BuildButtons()
{
    return {OperationButton("STR_CLOSE", 0, "Dismiss")};
}

void OPLSpareManageOperationHandler::ReportResult(Core::OperationReturn, Common::shared_ptr<OperationDetails> page)
{
    AddCreateFollowUpButtons(page, "STR_SPARE_MANAGEMENT_SUCCESSFUL");
    page->ReturnDevice = VWDOPL_PRIVATE::FirstOperationDeviceIdNow();
    page->Status = "ExecutedWithMessage";
    page->InvalidateAllTypes();
}

void OPLJoinArrayOperationHandler::ReportResult(Core::OperationReturn result, Common::shared_ptr<OperationDetails> page)
{
    // The array shows its state after the join, and the page returns to it
    // whatever else was selected.
    if (device_) {
        device_->Refresh();
        VWDOPL_PRIVATE::SetOperationDevices({device_->GetValueFor("ATTR_NAME_UNIQUE_ID")});
    }
    OPLOperationHandler::ReportResult(result, page);
}

} // namespace VWDOPL
