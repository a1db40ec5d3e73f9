/*
 * Assembles the detail sections of one device, or a short summary when no single device is meant.
 * GetDeviceDetails settles the target from the given id or the shared selection in OPLState,
 * refreshes it if asked, and lets a builder chosen by device type produce the sections. The
 * activity rows then go into the first of those sections, and the status section is added last.
 * The refresh has to come before the builders, because they read the device's attributes as they
 * stand.
 */
#include "app/webui/DeviceDetails.h"

#include "app/webui/CachePseudoDevices.h"
#include "app/webui/ControllerActivities.h"
#include "app/webui/ControllerDetails.h"
#include "app/webui/DeviceDetailSections.h"
#include "app/webui/DriveSelectionOperations.h"
#include "app/webui/EnclosureTapePartitionDetails.h"
#include "app/webui/EncryptionDashboard.h"
#include "app/webui/OPLEvents.h"
#include "app/webui/OPLState.h"
#include "app/webui/OperationLists.h"
#include "app/webui/PhysicalDriveDetails.h"
#include "app/webui/PortDetails.h"
#include "common/TextConversion.h"

namespace VWDOPL_PRIVATE {

namespace {

using Builder = DetailSections (*)(Core::DevicePtr, int);

struct BuilderRow {
    const char* type;
    Builder build;
};

// By ATTR_NAME_TYPE; controllers are chosen apart, by their pseudo-device
// suffix.
constexpr BuilderRow kBuilders[] = {
    {"ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER", BuildControllerDetails},
    {"ATTR_VALUE_TYPE_HBA", BuildHostBusAdapterDetails},
    {"ATTR_VALUE_TYPE_ARRAY", BuildArrayDetails},
    {"ATTR_VALUE_TYPE_LOGICAL_DRIVE", BuildLogicalDriveDetails},
    {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", BuildPhysicalDriveDetails},
    {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN", BuildPhysicalDriveDetails},
    {"ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE", BuildPhysicalDriveDetails},
    {"ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", BuildStorageEnclosureDetails},
    {"ATTR_VALUE_TYPE_TAPE_DRIVE", BuildTapeDriveDetails},
    {"ATTR_VALUE_TYPE_DISK_EXTENT", BuildPartitionDetails},
    {"ATTR_VALUE_TYPE_PORT", BuildPortDetails},
};

// Looks only at the last three characters of the id, so an id ending in ":CM" gets the cache
// manager pane whatever precedes it. Any other ending falls through to the plain controller pane.
Builder ControllerBuilder(const std::string& id)
{
    // The length test matters: with a shorter id, size() - 3 would wrap around to a huge unsigned
    // offset and substr would throw.
    const std::string suffix = id.size() >= 3 ? id.substr(id.size() - 3) : std::string();
    if (suffix == ":CC")
        return BuildControllerCacheDetails;
    if (suffix == ":CM")
        return BuildCacheManagerDetails;
    if (suffix == ":EM")
        return BuildEncryptionDashboardSections;
    return BuildControllerDetails;
}

// A type found neither here nor in kBuilders gives an empty list, so callers must test for that
// before they use front().
DetailSections KindSections(const std::string& id, const Core::DevicePtr& device, int level)
{
    const std::string type = device->GetValueFor("ATTR_NAME_TYPE");
    if (type == "ATTR_VALUE_TYPE_ARRAY_CONTROLLER")
        return ControllerBuilder(id)(device, level);
    for (const BuilderRow& row : kBuilders)
        if (type == row.type)
            return row.build(device, level);
    return {};
}

// Only the front task decides the overlay and the percentage; later tasks have no effect here. The
// percentage row is left out when that task reports none, while the overlay row is added in either
// case.
void AddActivityOverlay(const std::string& id, const Core::DevicePtr& device, DetailSection& first)
{
    VWDOPL::ActiveTasks tasks;
    CollectDeviceActivities(id, device, tasks, false);
    std::string overlay = "ICON_OVERLAY_ACTIVITY_NONE";
    if (!tasks.empty()) {
        overlay = tasks.front().GetIconOverlay();
        if (!tasks.front().CompletionPercentage.empty())
            first.rows.emplace_back("COMPLETION_PERCENTAGE", tasks.front().CompletionPercentage);
    }
    first.rows.emplace_back("ICON_OVERLAY_ACTIVITY", overlay);
}

std::string Count(std::uint64_t value)
{
    return Common::UInt64ToString(value);
}

// Counts and texts come from two sources: tasks from CollectDeviceActivities and messages from
// GenerateDeviceStatusMessages. Both get the same children flag, so the two halves cover the same
// scope.
DetailSection StatusSection(const std::string& id, const Core::DevicePtr& device, bool children)
{
    VWDOPL::ActiveTasks tasks;
    CollectDeviceActivities(id, device, tasks, children);
    std::string taskCodes;
    std::string taskMessages;
    std::uint64_t kept = 0;
    for (const VWDOPL::ActiveTask& task : tasks) {
        const std::string message = task.GetStatusMessage();
        // A task without a message gets no code or text but still counts in STATUS_COUNT_TASKS.
        // With three tasks of which the second is silent, the count is 3 and the codes are "1|2".
        if (message.empty())
            continue;
        if (kept > 0) {
            taskCodes += "|";
            taskMessages += "||";
        }
        ++kept;
        taskCodes += Count(kept);
        taskMessages += message;
    }
    StatusMessageSet set;
    GenerateDeviceStatusMessages(id, device, set, children);
    std::uint64_t counts[4] = {0, 0, 0, 0};
    // levelCounts may hold fewer than four entries; the levels it lacks keep their 0.
    for (std::size_t level = 0; level < 4 && level < set.levelCounts.Size(); ++level)
        counts[level] = set.levelCounts[level];
    const StatusRows rows = set.StatusMessagesToRows();

    DetailSection section{"STATUS", {}};
    // The total adds tasks to messages: two infos, one warning and three tasks give 6.
    section.rows.emplace_back("STATUS_COUNT_TOTAL",
                              Count(counts[0] + counts[1] + counts[2] + counts[3] + tasks.size()));
    section.rows.emplace_back("STATUS_COUNT_TASKS", Count(tasks.size()));
    section.rows.emplace_back("STATUS_COUNT_INFO", Count(counts[0]));
    section.rows.emplace_back("STATUS_COUNT_WARN", Count(counts[1]));
    section.rows.emplace_back("STATUS_COUNT_FAIL", Count(counts[2]));
    section.rows.emplace_back("STATUS_COUNT_FATAL", Count(counts[3]));
    // The position in this array is the message level, in the same order as counts above: 0 is
    // INFO and 3 is FATAL. Reordering it would put messages under the wrong keys.
    static const char* const kLevels[] = {"INFO", "WARN", "FAIL", "FATAL"};
    for (int level = 0; level < 4; ++level)
        AppendStatusCodesAndMessages(section, rows, level, std::string("STATUS_CODES_") + kLevels[level],
                                     std::string("STATUS_MESSAGES_") + kLevels[level]);
    section.rows.emplace_back("STATUS_CODES_TASKS", taskCodes);
    section.rows.emplace_back("STATUS_MESSAGES_TASKS", taskMessages);
    return section;
}

// Reached when no id was given and the selection does not hold exactly one device; an empty
// selection yields no sections.
DetailSections SelectionSummary(bool refresh)
{
    OPLState& state = GetOPLState();
    DetailSections sections;
    if (state.selection.empty())
        return sections;
    // The lowest bit of the classification chooses the drive summary. That branch refreshes from
    // the master device, and does so before the summary is built.
    if (VWDOPL::ClassifySelection(false) & 1) {
        if (refresh && state.deviceManager.GetMasterDevice())
            state.deviceManager.RefreshDevice(state.deviceManager.GetMasterDevice());
        VWDOPL::AddDriveSelectionSummary(sections);
    } else if (refresh) {
        // The page's activity poll reads its devices at work in one call.
        std::vector<Core::DevicePtr> devices;
        for (const std::string& id : state.selection)
            devices.push_back(state.deviceManager.GetDevice(id));
        state.deviceManager.RefreshDevices(devices);
    }
    // Serves as the fallback for both branches, so it also applies when the drive summary added
    // nothing. Three selected devices then give a single STR_SELECTED row with "3".
    if (sections.empty())
        sections.push_back({"STR_LESS_INFO", {{"STR_SELECTED", Common::UInt64ToString(state.selection.size())}}});
    return sections;
}

} // namespace

void AppendStatusCodesAndMessages(DetailSection& section, const StatusRows& rows, int level,
                                  const std::string& codesKey, const std::string& messagesKey)
{
    std::string codes;
    std::string messages;
    for (const auto& [index, levelRows] : rows) {
        if (index != static_cast<unsigned long long>(level))
            continue;
        for (const auto& entry : levelRows) {
            // Testing both strings keeps codes and messages in step even when a text is empty.
            // Entries (12, "a") and (15, "") give "12|15" and "a||", so the second code still has
            // its own, empty, text slot.
            if (!codes.empty() || !messages.empty()) {
                codes += "|";
                messages += "||";
            }
            codes += Common::IntToString(entry.second.first);
            messages += entry.second.second;
        }
    }
    section.rows.emplace_back(codesKey, codes);
    section.rows.emplace_back(messagesKey, messages);
}

} // namespace VWDOPL_PRIVATE

namespace VWDOPL {

VWDOPL_PRIVATE::DetailSections GetDeviceDetails(const std::string& id, int level, bool refresh)
{
    using namespace VWDOPL_PRIVATE;
    OPLState& state = GetOPLState();
    // A level of 10 or more carries a refresh request in addition to the level itself: 12 means
    // refresh and show level 2, whatever the refresh argument says.
    if (level >= 10) {
        refresh = true;
        level -= 10;
    }
    std::string target = id;
    // With several devices selected the target stays empty, which leads to the summary below.
    if (target.empty() && state.selection.size() == 1)
        target = state.selection.front();

    DetailSections sections;
    if (target.empty()) {
        sections = SelectionSummary(refresh);
    } else if (const Core::DevicePtr device = state.deviceManager.GetDevice(target)) {
        if (refresh)
            state.deviceManager.RefreshDevice(device);
        sections = KindSections(target, device, level);
        // The overlay needs an existing section to write into. It must also be finished before the
        // push_back below, which may reallocate the vector and invalidate the reference to its
        // front.
        if (!sections.empty())
            AddActivityOverlay(target, device, sections.front());
        // Level 1 covers the device alone, level 2 and up its children too. This does not depend
        // on the builder, so a device of unknown type still gets its status section.
        if (level >= 1)
            sections.push_back(StatusSection(target, device, level >= 2));
    }
    // Logged on each call that gets this far, even when the id named no device and the result is
    // empty.
    LogOPLEvent({}, kDetailsRequested);
    return sections;
}

} // namespace VWDOPL
