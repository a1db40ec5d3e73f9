// The report library's start-up and the choice of the devices to report.
#include "app/reports/ReportGlobals.h"

#include "app/reports/ReportGenerator.h"
#include "app/reports/ReportJob.h"
#include "app/startup/LibraryStartup.h"
#include "app/startup/LibraryVersionText.h"
#include "app/startup/ReadCacheControl.h"
#include "app/startup/ReenumeratePredicates.h"
#include "devicemodel/core/DeviceFactory.h"
#include "devicemodel/core/DeviceFinder.h"

#include <memory>

namespace VWDRPL_PRIVATE {

namespace {

constexpr const char* kArrayController = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";
constexpr const char* kFailedArrayController = "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER";
constexpr const char* kHostBusAdapter = "ATTR_VALUE_TYPE_HBA";

// The object is created on first use. Callers get the owning pointer itself rather than the
// object, so that ResetReportGlobalsForTests can put a new one in its place.
std::unique_ptr<_RPLGlobals>& GlobalsSlot()
{
    static std::unique_ptr<_RPLGlobals> globals(new _RPLGlobals);
    return globals;
}

bool IsReportClass(const std::string& className)
{
    return className == VWDRPL::kClassAllDevices || className == VWDRPL::kClassKDXReport ||
           className == VWDRPL::kClassSSDReport || className == VWDRPL::kClassHasConsole;
}

// The cache is emptied first, so that the enumeration reads the devices anew instead of being
// answered from earlier reads. The predicate hands devices to RecordReportDevice, which renews
// their entries in devicesById.
void RefreshTopLevelRecording(const Core::DevicePtr& root)
{
    VWDCOMMON::ClearReadCache(root);
    VWDCOMMON::TopLevelReenumeratePredicateWithCallback predicate(root, RecordReportDevice);
    root->Reenumerate(predicate);
}

// The id of the device's ancestor just below the root; its own when it is
// such a device or the root.
std::string TopLevelIdOf(Core::Device& device)
{
    Core::Device* topLevel = &device;
    // Climbs while the parent has a parent of its own, and so stops one level below the root. For
    // a disk below a controller below the root, topLevel moves from the disk to the controller and
    // stays there, because the controller's parent has no parent.
    for (Core::Device* parent = topLevel->ParentPointer(); parent != nullptr && parent->ParentPointer() != nullptr;
         parent = topLevel->ParentPointer())
        topLevel = parent;
    return topLevel->GetValueFor("ATTR_NAME_UNIQUE_ID");
}

Core::DevicePtr RecordedDeviceOf(const std::string& uniqueId)
{
    _RPLGlobals& globals = ReportGlobals();
    // Find, not operator[], so that asking for an unknown id adds no entry.
    const auto found = globals.devicesById.Find(uniqueId);
    return found != globals.devicesById.End() ? found->second.device : Core::DevicePtr();
}

bool InReportTree(const Core::DevicePtr& device)
{
    return device && device->IsPresent() && !device->IsOutOfTree();
}

bool IsSelectedTopLevel(const std::string& type, bool withHostBusAdapters)
{
    return type == kArrayController || type == kFailedArrayController ||
           (withHostBusAdapters && type == kHostBusAdapter);
}

} // namespace

_RPLGlobals::~_RPLGlobals()
{
    devicesById.Clear();
    selection.Clear();
    reportRoot = Core::DevicePtr();
}

void _RPLGlobals::Initialize(bool enableControllerDiscovery, const char* versionText)
{
    // Held to the end of the function: a second caller that arrives during the first call returns
    // only once the clone is ready.
    const std::lock_guard<std::mutex> lock(initialiseMutex_);
    if (initialised)
        return;
    // Raised before the work. If there is no process root, reportRoot stays empty and later calls
    // do not try again.
    initialised = true;
    VWDCOMMON::EnableDiscoveryOperations();
    VWDCOMMON::EnableDiagnosticOperations();
    const Core::DevicePtr processRoot = Core::DeviceFactory().GetRootDevice();
    reportRoot = processRoot ? processRoot->CloneTree() : Core::DevicePtr();
    if (reportRoot)
        reportRoot->Refresh();
    if (enableControllerDiscovery && reportRoot) {
        // Both are switched on for the clone, not for the process tree, and only after the clone's
        // first refresh.
        VWDCOMMON::EnableSupportedControllerDiscovery(reportRoot);
        VWDCOMMON::EnableCommandCache(reportRoot);
    }
    versionLabel = "KDX Version";
    this->versionText = versionText != nullptr ? versionText : GetLibraryVersionText();
}

_RPLGlobals& ReportGlobals()
{
    return *GlobalsSlot();
}

void RecordReportDevice(Core::DevicePtr device)
{
    if (!device)
        return;
    // A device met again replaces its earlier entry. The top-level id is worked out now, while the
    // parent chain can still be climbed, and kept as text so that it remains usable after the
    // device has left the tree.
    ReportGlobals().devicesById[device->GetValueFor("ATTR_NAME_UNIQUE_ID")] = {device, TopLevelIdOf(*device)};
}

void RefreshSubtreeRecording(const Core::DevicePtr& device)
{
    VWDCOMMON::ClearReadCache(device);
    VWDCOMMON::ReenumeratePredicateWithCallback predicate(RecordReportDevice);
    device->Reenumerate(predicate);
}

Core::DevicePtr FindRecordedDevice(const std::string& uniqueId)
{
    Core::DevicePtr device = RecordedDeviceOf(uniqueId);
    // Answers without a refresh in two cases: an unknown id gives the empty pointer, and a device
    // still in the tree is returned as it is.
    if (!device || InReportTree(device))
        return device;
    _RPLGlobals& globals = ReportGlobals();
    // A copy, because the refreshes below rewrite the entries of devicesById.
    const std::string topLevelId = globals.devicesById[uniqueId].topLevelId;
    Core::DevicePtr topLevel = RecordedDeviceOf(topLevelId);
    // The root is enumerated again only when the top-level device has left the tree too. For a
    // disk whose controller was also replaced, this step records the new controller and the next
    // one records the new disk below it.
    if (!InReportTree(topLevel) && globals.reportRoot) {
        RefreshTopLevelRecording(globals.reportRoot);
        topLevel = RecordedDeviceOf(topLevelId);
    }
    // A top-level device needs no second step, since the refresh above has already looked for it.
    if (topLevelId != uniqueId && InReportTree(topLevel))
        RefreshSubtreeRecording(topLevel);
    // Looked up afresh, since a refresh stores a new object under the same id and the pointer held
    // so far is the old one.
    device = RecordedDeviceOf(uniqueId);
    if (InReportTree(device))
        return device;
    // Recorded, but not found again: the device is gone.
    globals.devicesById.Erase(uniqueId);
    return Core::DevicePtr();
}

void ResetReportGlobalsForTests()
{
    // The old object is destroyed here, so a reference taken from ReportGlobals() earlier must not
    // be used afterwards.
    GlobalsSlot().reset(new _RPLGlobals);
}

} // namespace VWDRPL_PRIVATE

namespace VWDRPL {

using VWDRPL_PRIVATE::ReportGlobals;

bool Initialize(bool enableDiscovery, const char* versionText)
{
    ReportGlobals().Initialize(enableDiscovery, versionText);
    return true;
}

bool DiscoverDevicesOfClass(const std::string& className)
{
    // The running job reads the tree and the selection unlocked.
    if (VWDRPL_PRIVATE::ReportJobBusy())
        return false;
    VWDRPL_PRIVATE::_RPLGlobals& globals = ReportGlobals();
    // Cleared after the busy check but before the class check: a refusal because of a running job
    // keeps the old selection, an unknown class name empties it.
    globals.selection.Clear();
    if (!VWDRPL_PRIVATE::IsReportClass(className))
        return false;
    // Before the start-up there is no tree to choose from.
    if (!globals.reportRoot)
        return true;
    VWDRPL_PRIVATE::RefreshTopLevelRecording(globals.reportRoot);
    const bool withHostBusAdapters = className != kClassHasConsole;
    // Only direct children of the root are considered here, while ListDevicesOfClass searches the
    // whole subtree.
    const Core::DeviceList children = globals.reportRoot->ChildrenSnapshot();
    for (const Core::DevicePtr& child : children) {
        if (VWDRPL_PRIVATE::IsSelectedTopLevel(child->GetValueFor("ATTR_NAME_TYPE"), withHostBusAdapters))
            globals.selection.PushBack(child->GetValueFor("ATTR_NAME_UNIQUE_ID"));
    }
    return true;
}

Common::vector<std::string> ListDevicesOfClass(const std::string& className)
{
    Common::vector<std::string> ids;
    VWDRPL_PRIVATE::_RPLGlobals& globals = ReportGlobals();
    if (!VWDRPL_PRIVATE::IsReportClass(className) || !globals.reportRoot || VWDRPL_PRIVATE::ReportJobBusy())
        return ids;
    VWDRPL_PRIVATE::RefreshTopLevelRecording(globals.reportRoot);
    Core::DeviceFinder finder(globals.reportRoot);
    // Failed controllers have a type of their own and are not listed, although
    // DiscoverDevicesOfClass selects them. The selection is left as it was.
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", VWDRPL_PRIVATE::kArrayController));
    Core::DeviceList found;
    finder.Find(found, Core::DeviceFinder::Subtree);
    for (const Core::DevicePtr& device : found)
        ids.PushBack(device->GetValueFor("ATTR_NAME_UNIQUE_ID"));
    return ids;
}

bool SelectDevice(const std::string& uniqueId)
{
    VWDRPL_PRIVATE::_RPLGlobals& globals = ReportGlobals();
    // The busy check must come first, because FindRecordedDevice may refresh the tree that the job
    // is reading.
    if (VWDRPL_PRIVATE::ReportJobBusy() || !VWDRPL_PRIVATE::FindRecordedDevice(uniqueId))
        return false;
    globals.selection.Clear();
    globals.selection.PushBack(uniqueId);
    return true;
}

bool SelectDevices(const Common::vector<std::string>& uniqueIds)
{
    VWDRPL_PRIVATE::_RPLGlobals& globals = ReportGlobals();
    if (VWDRPL_PRIVATE::ReportJobBusy() || uniqueIds.IsEmpty())
        return false;
    // Every id is checked before the selection is touched, so one refusal leaves it whole.
    // Duplicates are not removed: an id given twice is stored and counted twice.
    for (const auto& entry : uniqueIds)
        if (!VWDRPL_PRIVATE::FindRecordedDevice(entry.second))
            return false;
    globals.selection = uniqueIds;
    return true;
}

std::size_t SelectedDeviceCount()
{
    return ReportGlobals().selection.Size();
}

} // namespace VWDRPL
