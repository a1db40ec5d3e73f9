#pragma once
// The long-running background work of the devices below the master device:
// logical drives expanding (or re-keying, or migrating to encryption),
// rebuilding, initialising parity or being erased, and physical drives being
// erased, and arrays still transforming where none of their volumes shows
// the work. Derived from the attributes the tree holds, as the controllers
// answered at their last reading, and from nothing this process saw before;
// nothing is sent to a controller. Controllers never appear, whatever their
// status.
#include "devicemodel/core/Device.h"

#include <string>
#include <vector>

namespace VWDOPL {

// Task-type texts.
inline constexpr const char* kTaskTypeExpansion = "OPLTaskTypeExpansion";
inline constexpr const char* kTaskTypeInitialization = "OPLTaskTypeInitialization";
inline constexpr const char* kTaskTypeErasing = "OPLTaskTypeErasing";
inline constexpr const char* kTaskTypeRebuild = "OPLTaskTypeRebuild";
inline constexpr const char* kTaskTypeTransformation = "OPLTaskTypeTransformation";

struct ActiveTask {
    // Truncates (never rounds) the number in the text to hundredths and keeps
    // exactly two decimals: "37.509" gives "37.50", "0.29" gives "0.28", a
    // text that is no number "0.00".
    void SetCompletionPercentage(const std::string& text);
    // "ICON_OVERLAY_ACTIVITY_..." of the task type; "..._NONE" for others.
    std::string GetIconOverlay() const;
    // "STR_MSG_DEVICE_..." with "|LABEL|", the id and, when known, the
    // percentage; empty for an unknown task type.
    std::string GetStatusMessage() const;

    std::string DeviceId;
    std::string TaskType;
    bool HasCompletionPercentage = false;
    std::string CompletionPercentage;
    // An array's transformation whose figure is that of one of its volumes
    // (a degraded one at work): that volume's id.
    std::string WorkingVolumeId;
};

using ActiveTasks = std::vector<ActiveTask>;

// The activities below the master device, in depth-first order; empty
// without a master device.
ActiveTasks GetControllerActivities();

} // namespace VWDOPL

namespace VWDOPL_PRIVATE {

// Appends the device's activity and, with `descend`, those of its subtree
// (parent before children). The children of a ":CC" pseudo device are not
// visited: the id names a view of its controller, not a device of its own.
void CollectDeviceActivities(const std::string& id, Core::DevicePtr device, VWDOPL::ActiveTasks& tasks, bool descend);
// Appends at most one activity for this device alone, listed under `id`.
void BuildControllerActivities(const std::string& id, Core::DevicePtr device, VWDOPL::ActiveTasks& tasks);

} // namespace VWDOPL_PRIVATE
