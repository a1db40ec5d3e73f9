#include "app/webui/ControllerActivities.h"

#include "app/webui/OPLState.h"
#include "common/TextConversion.h"
#include "devicemodel/operations/read/ProgressPercent.h"
#include "devicemodel/operations/read/ReadArrayInfo.h"

#include <cmath>
#include <cstdint>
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

// A degraded volume's transformation as the controller answers it: the
// blocks it has left, set against the volume's size as for an expansion.
struct DegradedWork {
    const Core::Device* volume = nullptr;
    std::uint64_t size = 0;
    std::uint64_t left = 0;

    bool Moved() const { return left < size; }
};

DegradedWork DegradedWorkOf(const Core::Device& volume)
{
    return {&volume, Common::StringToUInt64(volume.GetValueFor("ATTR_NAME_USEABLE_BLOCKS")),
            Common::StringToUInt64(volume.GetValueFor("ATTR_NAME_BLOCKS_LEFT_TO_EXPAND"))};
}

// Work the array carries that none of its volumes shows of its own: work
// queued or under way without a figure, or a transformation whose volume
// went degraded midway. Such a volume answers interim recovery, no activity
// of its own, but the controller still answers the blocks its
// transformation has left, and none once it has ended (or when only a
// rebuild stopped): degraded alone is no work, though the library marks its
// array transforming all the same. A degraded transformation is the array's
// work whatever its other volumes show (a rebuild onto a spare beside it).
// Only the volumes' own answers count, as the controller last gave them:
// not what this process saw before (the page says the same after a
// restart), nor the array's transient drives, which are read only with the
// whole controller and so still list the drives a move left after its
// volumes have answered its end.
std::optional<ActiveTask> ArrayActivity(const std::string& id, Core::Device& array)
{
    bool waitingOrUnfigured = false;
    bool transformationShown = false;
    std::optional<DegradedWork> running;
    for (const Core::DevicePtr& child : array.ChildrenSnapshot()) {
        if (!child || child->GetValueFor("ATTR_NAME_TYPE") != "ATTR_VALUE_TYPE_LOGICAL_DRIVE")
            continue;
        if (const std::optional<ActiveTask> own = LogicalDriveActivity({}, *child)) {
            transformationShown = transformationShown || own->TaskType == kTaskTypeExpansion;
            continue;
        }
        const std::string status = child->GetValueFor("ATTR_NAME_STATUS");
        if (status == "ATTR_VALUE_STATUS_INTERIM_RECOVERY") {
            if (!child->HasAttribute("ATTR_NAME_BLOCKS_LEFT_TO_EXPAND"))
                continue;
            // The volumes queued behind the running one answer all their
            // blocks left: the figure is the one whose blocks have moved.
            const DegradedWork work = DegradedWorkOf(*child);
            if (!running || (!running->Moved() && work.Moved()))
                running = work;
        } else if (::Operations::IsTransformingStatus(status)) {
            waitingOrUnfigured = true;
        }
    }
    const bool transforming =
        array.HasAttributeWithValue("ATTR_NAME_IS_ARRAY_TRANSFORMING", "ATTR_VALUE_IS_ARRAY_TRANSFORMING_TRUE");
    // Waiting work is the one of a volume that shows its transformation.
    if (!transforming || (!running && (!waitingOrUnfigured || transformationShown)))
        return std::nullopt;
    ActiveTask task = MakeTask(id, kTaskTypeTransformation);
    if (running) {
        if (const std::optional<double> done = ::Operations::PercentDoneFromBlocksLeft(*running->volume)) {
            task.SetCompletionPercentage(Common::DoubleToString(*done));
            task.HasCompletionPercentage = true;
            task.WorkingVolumeId = running->volume->GetValueFor("ATTR_NAME_UNIQUE_ID");
        }
    }
    return task;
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
    if (TaskType == kTaskTypeExpansion || TaskType == kTaskTypeTransformation)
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
    else if (TaskType == kTaskTypeTransformation)
        key = "STR_MSG_DEVICE_TRANSFORMING";
    if (key == nullptr)
        return {};
    // Several volumes of an array may take their turn in one transformation:
    // the figure is the volume's, which is named.
    if (TaskType == kTaskTypeTransformation && HasCompletionPercentage && !WorkingVolumeId.empty())
        return "STR_MSG_ARRAY_TRANSFORMING_VOLUME_WITH_PROGRESS" + plain + "|LABEL|" + WorkingVolumeId + "|" +
               CompletionPercentage;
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
    else if (type == "ATTR_VALUE_TYPE_ARRAY")
        task = VWDOPL::ArrayActivity(id, *device);
    if (task)
        tasks.push_back(*task);
}

} // namespace VWDOPL_PRIVATE
