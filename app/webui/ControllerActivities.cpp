#include "app/webui/ControllerActivities.h"

#include "app/webui/OPLState.h"
#include "common/TextConversion.h"

#include <cmath>
#include <optional>

namespace VWDOPL {

namespace {

ActiveTask MakeTask(const std::string& id, const char* type)
{
    ActiveTask task;
    task.DeviceId = id;
    task.TaskType = type;
    return task;
}

// The task with its percentage from the attribute when the device has it.
ActiveTask TaskWithOptionalPercent(const std::string& id, const char* type, const Core::Device& device,
                                   const char* percentName)
{
    ActiveTask task = MakeTask(id, type);
    if (device.HasAttribute(percentName)) {
        task.SetCompletionPercentage(device.GetValueFor(percentName));
        task.HasCompletionPercentage = true;
    }
    return task;
}

ActiveTask TaskWithPercent(const std::string& id, const char* type, const Core::Device& device, const char* percentName)
{
    ActiveTask task = MakeTask(id, type);
    task.SetCompletionPercentage(device.GetValueFor(percentName));
    task.HasCompletionPercentage = true;
    return task;
}

std::optional<ActiveTask> LogicalDriveActivity(const std::string& id, const Core::Device& drive)
{
    // Empty when absent, which no rule names.
    const std::string status = drive.GetValueFor("ATTR_NAME_STATUS");
    if (status == "ATTR_VALUE_STATUS_EXPANDING" || status == "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEYING" ||
        status == "ATTR_VALUE_STATUS_ENCRYPTION_MIGRATION") {
        // Without a percentage there is nothing to show, and the drive is
        // not looked at further.
        if (!drive.HasAttribute("ATTR_NAME_EXPAND_PERCENT_COMPLETE"))
            return std::nullopt;
        return TaskWithPercent(id, kTaskTypeExpansion, drive, "ATTR_NAME_EXPAND_PERCENT_COMPLETE");
    }
    if (status == "ATTR_VALUE_STATUS_RECOVERING")
        return TaskWithOptionalPercent(id, kTaskTypeRebuild, drive,
                                       "ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE");
    if (drive.HasAttribute("ATTR_NAME_ERASE_STATUS")) {
        // An erase state other than erasing hides a parity initialisation.
        if (!drive.HasAttributeWithValue("ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_ERASING"))
            return std::nullopt;
        return TaskWithPercent(id, kTaskTypeErasing, drive, "ATTR_NAME_ERASE_PERCENT_COMPLETE");
    }
    const bool rapid = status == "ATTR_VALUE_STATUS_RPI_IN_PROGRESS";
    if (!rapid && !drive.HasAttributeWithValue("ATTR_NAME_PARITY_INITIALIZATION_STATUS",
                                               "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS"))
        return std::nullopt;
    if (rapid && drive.HasAttribute("ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED"))
        return TaskWithPercent(id, kTaskTypeInitialization, drive,
                               "ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED");
    return TaskWithOptionalPercent(id, kTaskTypeInitialization, drive, "ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE");
}

std::optional<ActiveTask> PhysicalDriveActivity(const std::string& id, const Core::Device& drive)
{
    if (!drive.HasAttributeWithValue("ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_ERASING"))
        return std::nullopt;
    return TaskWithOptionalPercent(id, kTaskTypeErasing, drive, "ATTR_NAME_ERASE_PERCENT_COMPLETE");
}

} // namespace

void ActiveTask::SetCompletionPercentage(const std::string& text)
{
    double value = 0;
    const std::string fixed = Common::DoubleToString(std::floor(Common::StringToDouble(text, value) * 100) / 100);
    const std::size_t point = fixed.find('.');
    // "%f" always writes the point for a finite value; infinity and
    // not-a-number keep their first two characters.
    CompletionPercentage = fixed.substr(0, point == std::string::npos ? 2 : point + 3);
}

std::string ActiveTask::GetIconOverlay() const
{
    if (TaskType == kTaskTypeExpansion)
        return "ICON_OVERLAY_ACTIVITY_EXPANDING";
    if (TaskType == kTaskTypeInitialization)
        return "ICON_OVERLAY_ACTIVITY_INITIALIZING";
    if (TaskType == kTaskTypeErasing)
        return "ICON_OVERLAY_ACTIVITY_ERASING";
    if (TaskType == kTaskTypeRebuild)
        return "ICON_OVERLAY_ACTIVITY_REBUILD";
    return "ICON_OVERLAY_ACTIVITY_NONE";
}

std::string ActiveTask::GetStatusMessage() const
{
    const std::string progress = "|LABEL|" + DeviceId + "|" + CompletionPercentage;
    const std::string plain = "|LABEL|" + DeviceId;
    // An expansion is listed only with its percentage.
    if (TaskType == kTaskTypeExpansion)
        return "STR_MSG_DEVICE_EXPANDING_WITH_PROGRESS" + progress;
    const char* key = nullptr;
    if (TaskType == kTaskTypeInitialization)
        key = "STR_MSG_DEVICE_INITIALIZING";
    else if (TaskType == kTaskTypeErasing)
        key = "STR_MSG_DEVICE_ERASING";
    else if (TaskType == kTaskTypeRebuild)
        key = "STR_MSG_DEVICE_REBUILDING";
    if (key == nullptr)
        return {};
    return HasCompletionPercentage ? std::string(key) + "_WITH_PROGRESS" + progress : key + plain;
}

ActiveTasks GetControllerActivities()
{
    ActiveTasks tasks;
    const Core::DevicePtr master = VWDOPL_PRIVATE::GetOPLState().deviceManager.GetMasterDevice();
    if (master)
        VWDOPL_PRIVATE::CollectDeviceActivities(master->GetValueFor("ATTR_NAME_UNIQUE_ID"), master, tasks, true);
    return tasks;
}

} // namespace VWDOPL

namespace VWDOPL_PRIVATE {

namespace {

bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

void CollectDeviceActivities(const std::string& id, Core::DevicePtr device, VWDOPL::ActiveTasks& tasks, bool descend)
{
    BuildControllerActivities(id, device, tasks);
    if (!device || !descend || EndsWith(id, ":CC"))
        return;
    for (const Core::DevicePtr& child : device->ChildrenSnapshot())
        CollectDeviceActivities(child->GetValueFor("ATTR_NAME_UNIQUE_ID"), child, tasks, descend);
}

void BuildControllerActivities(const std::string& id, Core::DevicePtr device, VWDOPL::ActiveTasks& tasks)
{
    if (!device)
        return;
    const std::string type = device->GetValueFor("ATTR_NAME_TYPE");
    std::optional<VWDOPL::ActiveTask> task;
    if (type == "ATTR_VALUE_TYPE_LOGICAL_DRIVE")
        task = VWDOPL::LogicalDriveActivity(id, *device);
    else if (type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE")
        task = VWDOPL::PhysicalDriveActivity(id, *device);
    if (task)
        tasks.push_back(*task);
}

} // namespace VWDOPL_PRIVATE
