#include "app/webui/OPLDeviceManager.h"

#include "app/client/LibLog.h"
#include "app/startup/DeviceLocks.h"
#include "app/startup/ReadCacheControl.h"
#include "app/startup/ReenumeratePredicates.h"
#include "app/webui/ControllerActivities.h"
#include "app/webui/DeviceCollection.h"
#include "app/webui/DeviceOrdering.h"
#include "app/webui/OPLEvents.h"
#include "app/webui/OPLState.h"
#include "common/Clock.h"
#include "common/TextConversion.h"
#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/core/DeviceFactory.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/KeptStateChanges.h"
#include "devicemodel/operations/read/ReadArrayInfo.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

namespace VWDOPL_PRIVATE {

namespace {

using VWDCLIENT_PRIVATE::LibLog;

constexpr const char* kRootId = "MR:0";
constexpr const char* kType = "ATTR_NAME_TYPE";
constexpr const char* kUniqueId = "ATTR_NAME_UNIQUE_ID";
constexpr const char* kControllerType = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";
constexpr const char* kHbaType = "ATTR_VALUE_TYPE_HBA";
constexpr std::int64_t kMasterHoldOffSeconds = 10;
constexpr std::int64_t kTopLevelHoldOffSeconds = 3;
constexpr std::int64_t kRefreshHoldOffSeconds = 3;

// Calendar time in whole seconds, from the process's clock (fake in tests).
std::int64_t Now()
{
    const std::uint64_t fileTime = Common::GetClock().GetSystemTimeAsFileTime();
    return static_cast<std::int64_t>((fileTime - Common::kUnixEpochAsFileTime) / 10000000ull);
}

// When the manager last reenumerated each master device, by unique id.
std::map<std::string, std::int64_t>& LastReenumeration()
{
    static auto* table = new std::map<std::string, std::int64_t>;
    return *table;
}

// Master devices a part of which was read whole since their last whole
// reading: their listing may be older than that part (work that ended
// between the two: the drives a move left still listed in its array). A
// refresh of such a master device is not held off.
std::set<std::string>& ListingMayBeOutdated()
{
    static auto* masters = new std::set<std::string>;
    return *masters;
}

using WorkingDevices = std::set<std::string>;

// The devices that showed work below each master device when it was last
// read whole. Once one of them shows none, the listing holds what the work
// left behind, and a refresh is not held off; work that goes on changes
// nothing the listing holds that the poll does not read on its own.
std::map<std::string, WorkingDevices>& WorkAtWholeReading()
{
    static auto* works = new std::map<std::string, WorkingDevices>;
    return *works;
}

// How many changes were made behind the manager's back (console lines).
std::uint64_t& ChangesBehind()
{
    static std::uint64_t count = 0;
    return count;
}

// Master devices read whole by a reading begun after the last change made
// behind the manager's back: what an open page holds below them is as the
// controller answers now.
std::set<std::string>& ReadSinceChangeBehind()
{
    static auto* masters = new std::set<std::string>;
    return *masters;
}

std::int64_t& LastTopLevelReenumeration()
{
    static std::int64_t time = 0;
    return time;
}

bool IsOfType(const Core::DevicePtr& device, const char* type)
{
    return device && device->HasAttributeWithValue(kType, type);
}

using Arguments = std::vector<std::pair<const char*, Core::AttributeValue>>;

// Runs the operation when the device offers it; the result does not matter
// to any caller (a failed logout must not stop a selection).
void RunOperation(const Core::DevicePtr& device, const char* name, const Arguments& arguments = {})
{
    if (!device || !device->HasOperation(name))
        return;
    Core::DeviceOperationPtr operation = device->GetOperation(name);
    if (!operation)
        return;
    for (const auto& [argument, value] : arguments)
        operation->AddArgument(Core::DeviceOperation::ActionSet, argument, value);
    device->PerformOperation(operation);
}

void ReenumerateTopLevelOf(const Core::DevicePtr& root)
{
    VWDCOMMON::TopLevelReenumeratePredicateWithCallback predicate(root, ReenumerateCallbackRegisterDevice);
    root->Reenumerate(predicate);
}

void ReenumerateFully(const Core::DevicePtr& device)
{
    VWDCOMMON::ReenumeratePredicateWithCallback predicate(ReenumerateCallbackRegisterDevice);
    device->Reenumerate(predicate);
}

// The devices that, in the tree as last read, show work below the device.
WorkingDevices WorkingDevicesBelow(const Core::DevicePtr& device)
{
    VWDOPL::ActiveTasks tasks;
    CollectDeviceActivities(UniqueIdOf(device), device, tasks, true);
    WorkingDevices ids;
    for (const VWDOPL::ActiveTask& task : tasks)
        ids.insert(task.DeviceId);
    return ids;
}

// Whether a device of `before` is not among `now`: its work has ended.
bool AWorkEnded(const WorkingDevices& before, const WorkingDevices& now)
{
    return std::any_of(before.begin(), before.end(), [&now](const std::string& id) { return now.count(id) == 0; });
}

// At most this many readings of a master device in a row, each made because
// a work ended within the one before.
constexpr int kMostWholeReadings = 3;

// Reads a master device whole. A reading within which a work ended may hold
// parts from before that end and parts from after it (a move's drives
// listed in the array beside its volume whole), and nothing at that work
// would read it again: it is read once more. Decided per work: other work
// that goes on below the same controller does not stand for it. Records
// the work showing after it.
void ReadWholeMaster(const Core::DevicePtr& device, const std::string& key, const std::function<void()>& read)
{
    // A change made while the reading ran may have come after the reading
    // passed what it changed.
    const std::uint64_t changesBefore = ChangesBehind();
    WorkingDevices before = WorkingDevicesBelow(device);
    WorkingDevices after;
    for (int reading = 1;; ++reading) {
        read();
        after = WorkingDevicesBelow(device);
        if (reading == kMostWholeReadings || !AWorkEnded(before, after))
            break;
        before = after;
    }
    ListingMayBeOutdated().erase(key);
    WorkAtWholeReading()[key] = std::move(after);
    if (ChangesBehind() == changesBefore)
        ReadSinceChangeBehind().insert(key);
}

// Whether a refresh of the master device must read it whole within its
// hold-off: a part was read whole since its listing, or a work that showed
// then shows no more.
bool ListingOutdated(const Core::DevicePtr& master, const std::string& key)
{
    if (ListingMayBeOutdated().count(key) != 0)
        return true;
    const auto works = WorkAtWholeReading().find(key);
    return works != WorkAtWholeReading().end() && !works->second.empty() &&
           AWorkEnded(works->second, WorkingDevicesBelow(master));
}

// The manager's reading of a master device (root: its top level), from
// which its hold-offs count.
void ReadMasterDevice(const Core::DevicePtr& device, const std::string& key)
{
    ReadWholeMaster(device, key, [&device, &key] {
        VWDCOMMON::ClearReadCache(device);
        if (key == kRootId)
            ReenumerateTopLevelOf(device);
        else
            ReenumerateFully(device);
    });
    LastReenumeration()[key] = Now();
}

Core::DeviceList Search(const Core::DevicePtr& start, const char* type)
{
    return FindInSubtree(start, kType, type);
}

const std::vector<std::string>& Selection()
{
    return GetOPLState().selection;
}

} // namespace

_OPLDeviceManager::~_OPLDeviceManager()
{
    master_ = Core::DevicePtr();
    aliases_.clear();
    devices_.clear();
    root_ = Core::DevicePtr();
}

void _OPLDeviceManager::RegisterSupportedControllers(bool rescan)
{
    rescan_ = rescan;
    Core::DeviceFactory factory;
    root_ = CloneDeviceTree(factory.GetRootDevice());
    root_->Refresh();
    AddDevice(UniqueIdOf(root_), root_);
    if (GetOPLState().offline) {
        LibLog("OPL: Enable offline operations");
        RunOperation(root_, "OPERATION_WRITE_SET_CAPABILITY_MASK",
                     {{"ATTR_NAME_CAPABILITY_MASK_OFFLINE", "ATTR_VALUE_CAPABILITY_MASK_OFFLINE_ENABLE"}});
    }
    VWDCLIENT_PRIVATE::LibLogAtLevel(0, "OPL: Register supported controllers");
    VWDCOMMON::EnableSupportedControllerDiscovery(root_);
    VWDCOMMON::EnableCommandCache(root_);
    DiscoverTopLevel();
}

void _OPLDeviceManager::AddDevice(const std::string& key, Core::DevicePtr device)
{
    aliases_[key] = UniqueIdOf(MasterDeviceOf(device));
    devices_[key] = std::move(device);
}

void _OPLDeviceManager::SetAlias(const std::string& id, const std::string& target)
{
    aliases_[id] = target;
}

Core::DevicePtr _OPLDeviceManager::GetDevice(const std::string& id) const
{
    Core::DevicePtr device = RecordedDevice(id);
    return device && device->IsPresent() ? device : Core::DevicePtr();
}

Core::DevicePtr _OPLDeviceManager::RecordedDevice(const std::string& id) const
{
    if (auto entry = devices_.find(id); entry != devices_.end())
        return entry->second;
    if (auto alias = aliases_.find(id); alias != aliases_.end()) {
        if (auto entry = devices_.find(alias->second); entry != devices_.end())
            return entry->second;
    }
    return Core::DevicePtr();
}

std::string _OPLDeviceManager::GetAlias(const std::string& id) const
{
    auto alias = aliases_.find(id);
    return alias != aliases_.end() ? alias->second : std::string();
}

std::string _OPLDeviceManager::GetMasterDeviceId() const
{
    return UniqueIdOf(master_);
}

bool _OPLDeviceManager::SelectDevice(const std::string& id)
{
    Core::DevicePtr device = GetDevice(id);
    const std::string alias = GetAlias(id);
    if (alias.empty())
        return false;
    if (!device) {
        // Known by id but emptied, or its device is no longer present: find
        // it again below its master device.
        LibLog("OPL: Reenumerate Device: %s", alias.c_str());
        if (alias == kRootId)
            ReadMasterDevice(root_, alias);
        else if (Core::DevicePtr master = GetDevice(alias))
            ReadMasterDevice(master, alias);
        device = GetDevice(id);
        if (!device) {
            // Still recorded, but not found again: the device is gone.
            if (RecordedDevice(id)) {
                aliases_.erase(id);
                devices_.erase(id);
            }
            return false;
        }
    }

    const Core::DevicePtr newMaster = MasterDeviceOf(device);
    const bool masterChanges = newMaster.get() != master_.get();
    std::vector<std::string>& selection = GetOPLState().selection;
    if (selection.size() == 1 && selection.front() == id) {
        LogOPLEvent({device}, kDeviceReselected);
    } else {
        selection = {id};
        LogOPLEvent({device}, kDevicesSelected);
    }
    if (!masterChanges)
        return true;

    const Core::DevicePtr old = master_;
    if (old && old->HasOperation("OPERATION_WRITE_SET_ENCRYPTION_LOGOUT")) {
        // A return to it must read it again: the logout changed what it shows.
        LastReenumeration()[UniqueIdOf(old)] = 0;
        RunOperation(old, "OPERATION_WRITE_SET_ENCRYPTION_LOGOUT");
    }
    VWDCOMMON::ReleaseDeviceLock(old);
    master_ = newMaster;
    reenumerateBeforeNextOperation_ = false;
    changeBehindToRead_ = false;
    if (id == kRootId)
        ForgetDevicesExceptRoot();
    LogOPLEvent({newMaster, old}, kMasterDeviceChanged);

    const std::string key = UniqueIdOf(newMaster);
    auto last = LastReenumeration().find(key);
    if (last == LastReenumeration().end() || Now() - last->second >= kMasterHoldOffSeconds) {
        LibLog("OPL: Reenumerate Device: %s", key.c_str());
        ReadMasterDevice(master_, key);
    }
    return true;
}

bool _OPLDeviceManager::SelectDevices(const std::vector<std::string>& given)
{
    std::vector<std::string> ids;
    for (const std::string& id : given) {
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    }
    if (ids.size() == 1)
        return SelectDevice(ids.front());
    if (ids.empty())
        return false;
    std::vector<Core::DevicePtr> devices;
    for (const std::string& id : ids) {
        auto entry = devices_.find(id);
        if (entry == devices_.end() || !entry->second)
            return false;
        if (MasterDeviceOf(entry->second).get() != master_.get())
            return false;
        devices.push_back(entry->second);
    }
    std::vector<std::string>& selection = GetOPLState().selection;
    const bool same = !selection.empty() && selection.size() == ids.size() &&
                      std::all_of(ids.begin(), ids.end(), [&selection](const std::string& id) {
                          return std::find(selection.begin(), selection.end(), id) != selection.end();
                      });
    if (same) {
        LogOPLEvent(devices, kDeviceReselected);
    } else {
        selection = ids;
        LogOPLEvent(devices, kDevicesSelected);
    }
    return true;
}

void _OPLDeviceManager::ClearSelection()
{
    GetOPLState().selection.clear();
    LogOPLEvent({}, kSelectionCleared);
}

void _OPLDeviceManager::ForgetDevicesExceptRoot()
{
    for (auto& [key, device] : devices_) {
        if (key != kRootId)
            device = Core::DevicePtr();
    }
}

// Whether one was deleted. A deleted array stays in the tree, marked, until
// its controller is read again: until then the lists would still show it,
// while the console, which reads the controller, does not.
bool _OPLDeviceManager::DeleteChildlessArrays(const Core::DevicePtr& controller)
{
    bool deleted = false;
    for (const Core::DevicePtr& array : Search(controller, "ATTR_VALUE_TYPE_ARRAY")) {
        if (array->ChildrenBegin() == array->ChildrenEnd() && array->HasOperation("OPERATION_WRITE_DELETE_ARRAY")) {
            RunOperation(array, "OPERATION_WRITE_DELETE_ARRAY");
            deleted = true;
        }
    }
    return deleted;
}

void _OPLDeviceManager::DiscardEmptyArray(const Core::DevicePtr& array)
{
    if (!array || !array->IsPresent() || array->IsOutOfTree() || array->ChildrenBegin() != array->ChildrenEnd())
        return;
    const Core::DevicePtr controller = MasterDeviceOf(array);
    if (!IsOfType(controller, kControllerType))
        return;
    const bool held = VWDCOMMON::HoldsDeviceLock(controller);
    if (!held && !VWDCOMMON::AcquireDeviceLock(controller))
        return;
    // A caching array is deleted by the same device operation.
    if (array->HasOperation("OPERATION_WRITE_DELETE_ARRAY")) {
        RunOperation(array, "OPERATION_WRITE_DELETE_ARRAY");
        ReadMasterDevice(controller, UniqueIdOf(controller));
    }
    if (!held)
        VWDCOMMON::ReleaseDeviceLock(controller);
}

void _OPLDeviceManager::Reset()
{
    ClearSelection();
    const Core::DevicePtr old = master_;
    RunOperation(old, "OPERATION_WRITE_SET_ENCRYPTION_LOGOUT");
    // An array without logical drives is discarded when its controller stops
    // being the master device; only this process's lock makes that safe, and
    // only a fresh reading of the controller shows which arrays are empty.
    if (old && old.get() != root_.get() && IsOfType(old, kControllerType) && VWDCOMMON::HoldsDeviceLock(old)) {
        VWDCOMMON::ClearReadCache(old);
        ReenumerateFully(old);
        // One deleted stays in the tree, marked, until the controller is
        // read again: the next reading of it does so at once. Not here: a
        // page that reloads calls this as it leaves, and its next page must
        // not wait out a whole reading to keep the program from ending.
        if (DeleteChildlessArrays(old))
            LastReenumeration()[UniqueIdOf(old)] = 0;
    }
    VWDCOMMON::ReleaseDeviceLock(old);
    if (old.get() != root_.get())
        ForgetDevicesExceptRoot();
    master_ = root_;
    reenumerateBeforeNextOperation_ = false;
    changeBehindToRead_ = false;
    LogOPLEvent({root_, old}, kMasterDeviceChanged);
}

void _OPLDeviceManager::SetBusRescanType(bool after)
{
    const char* value = !after    ? "ATTR_VALUE_BUS_RESCAN_TYPE_ALL_DISABLED"
                        : rescan_ ? "ATTR_VALUE_BUS_RESCAN_TYPE_DISCOVERY_DISABLED"
                                  : "ATTR_VALUE_BUS_RESCAN_TYPE_ALL_ENABLED";
    Core::DeviceOperationPtr operation =
        root_ ? root_->GetOperation("OPERATION_WRITE_BUS_RESCAN_TYPE") : Core::DeviceOperationPtr();
    if (!operation)
        return;
    operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_BUS_RESCAN_TYPE", Core::AttributeValue(value));
    root_->PerformOperation(operation);
}

void _OPLDeviceManager::DiscoverTopLevel()
{
    LibLog("OPL: Reenumerate top level devices");
    if (Now() - LastTopLevelReenumeration() < kTopLevelHoldOffSeconds)
        return;
    if (!rescan_)
        SetBusRescanType(false);
    ReenumerateTopLevelOf(root_);
    SetBusRescanType(true);
    LastTopLevelReenumeration() = Now();
}

void _OPLDeviceManager::ReenumerateTopLevel()
{
    Reset();
    // What the library held below the master device is forgotten, to be
    // read anew, and what the top level holds now is what its front ends
    // must show.
    Core::NoteKeptStateChange();
    if (Now() - LastTopLevelReenumeration() < kTopLevelHoldOffSeconds)
        return;
    VWDCOMMON::ClearReadCache(master_);
    LibLog("OPL: Reenumerate top level devices");
    if (!rescan_)
        SetBusRescanType(false);
    ReenumerateTopLevelOf(root_);
    SetBusRescanType(true);
    LastTopLevelReenumeration() = Now();
}

void _OPLDeviceManager::ReenumerateSelectedRoot(const std::string& typeName)
{
    const std::vector<std::string>& selection = Selection();
    if (selection.empty()) {
        ReenumerateControllersFor(typeName);
        return;
    }
    if (selection.size() != 1 || typeName == "TypeOrrinArrayController" || typeName == "TypeHostBusAdapter")
        return;
    auto entry = devices_.find(selection.front());
    if (entry == devices_.end() || !IsOfType(entry->second, "ATTR_VALUE_TYPE_MOD_ROOT"))
        return;
    ReenumerateFully(root_);
}

void _OPLDeviceManager::ReenumerateControllersFor(const std::string& typeName)
{
    // The lists that, with nothing selected, gather what lies below every
    // array controller. Only the top level is discovered at start, so a
    // controller nobody selected yet would list nothing.
    static const char* const kBelowControllers[] = {"TypeLogicalArray", "TypeLogicalDrive", "TypeStorageEnclosure",
                                                    "TypePort", "TypeTapeDrive"};
    if (std::find(std::begin(kBelowControllers), std::end(kBelowControllers), typeName) ==
        std::end(kBelowControllers))
        return;
    for (const Core::DevicePtr& controller : Search(root_, kControllerType)) {
        const std::string key = UniqueIdOf(controller);
        auto last = LastReenumeration().find(key);
        if (last != LastReenumeration().end() && Now() - last->second < kMasterHoldOffSeconds)
            continue;
        LibLog("OPL: Reenumerate Device: %s", key.c_str());
        ReadMasterDevice(controller, key);
    }
}

namespace {

std::vector<Core::DeviceAssociationPtr> AssociationsOf(const Core::DevicePtr& device)
{
    std::vector<Core::DeviceAssociationPtr> associations;
    for (auto it = device->AssociationsBegin(); it != device->AssociationsEnd(); ++it)
        associations.push_back(*it);
    return associations;
}

bool ListsDevice(const Core::DevicePtr& holder, const std::string& name, const Core::Device* device)
{
    const Core::DeviceAssociationPtr association = holder->GetAssociation(name);
    if (!association)
        return false;
    for (auto it = association->DevicesBegin(); it != association->DevicesEnd(); ++it) {
        if (it->get() == device)
            return true;
    }
    return false;
}

// A device's own reenumeration clears all its links, but makes again only
// those its own operations make: a drive's data and spare links come from its
// array. Those come back with every member that still links back.
void RestoreLinksMadeElsewhere(const Core::DevicePtr& device, const std::vector<Core::DeviceAssociationPtr>& before)
{
    for (const Core::DeviceAssociationPtr& old : before) {
        if (device->HasAssociation(old->GetName()))
            continue;
        Core::DeviceAssociationPtr restored(new Core::DeviceAssociation(old->GetName()));
        for (auto it = old->DevicesBegin(); it != old->DevicesEnd(); ++it) {
            if (*it && ListsDevice(*it, old->GetName(), device.get()))
                restored->AddDevice(*it);
        }
        if (restored->GetDeviceCount() != 0)
            device->AddAssociation(restored);
    }
}

} // namespace

void _OPLDeviceManager::RefreshDevice(Core::DevicePtr device)
{
    RefreshDevices({device});
}

namespace {

bool ReportsProgress(const Core::DevicePtr& device)
{
    return device->HasAttribute("ATTR_NAME_BLOCKS_LEFT_TO_EXPAND") ||
           device->HasAttribute("ATTR_NAME_BLOCKS_LEFT_TO_REBUILD");
}

// A logical drive rebuilding or transforming changes, while it works, only in
// its status and progress: those alone are read (one command, never a kept
// answer), for as long as the drive still reports its work. A drive whose
// work ended, or that went degraded, is read whole. Reading a drive whole
// costs some six commands, two of which answer for the whole controller.
bool ReadVolumeProgressOnly(const Core::DevicePtr& device)
{
    if (!ReportsProgress(device))
        return false;
    RunOperation(device, "OPERATION_READ_EXPAND_REBUILD_INFO");
    return ReportsProgress(device);
}

// An array at work whose volumes all report the progress of what they do
// (a degraded transformation's blocks left, a rebuild beside it) has each
// of those volumes' progress read alone: one command a busy volume. Work
// that reports no progress (a volume queued or at work without a figure)
// reads the array whole, and so does the end of any of its volumes' work.
bool ReadArrayProgressOnly(const Core::DevicePtr& array)
{
    std::vector<Core::DevicePtr> busy;
    for (const Core::DevicePtr& volume : array->ChildrenSnapshot()) {
        if (!IsOfType(volume, "ATTR_VALUE_TYPE_LOGICAL_DRIVE"))
            continue;
        if (ReportsProgress(volume))
            busy.push_back(volume);
        else if (volume->GetValueFor("ATTR_NAME_STATUS") != "ATTR_VALUE_STATUS_INTERIM_RECOVERY" &&
                 ::Operations::IsTransformingStatus(volume->GetValueFor("ATTR_NAME_STATUS")))
            return false;
    }
    bool goesOn = !busy.empty();
    for (const Core::DevicePtr& volume : busy)
        goesOn = ReadVolumeProgressOnly(volume) && goesOn;
    return goesOn;
}

bool ReadProgressOnly(const Core::DevicePtr& device)
{
    if (IsOfType(device, "ATTR_VALUE_TYPE_LOGICAL_DRIVE"))
        return ReadVolumeProgressOnly(device);
    return IsOfType(device, "ATTR_VALUE_TYPE_ARRAY") && ReadArrayProgressOnly(device);
}

bool HasAncestorAmong(const Core::DevicePtr& device, const std::vector<Core::DevicePtr>& others)
{
    for (Core::DevicePtr parent = device->HasParent() ? device->GetParent() : Core::DevicePtr(); parent;
         parent = parent->HasParent() ? parent->GetParent() : Core::DevicePtr()) {
        if (std::find(others.begin(), others.end(), parent) != others.end())
            return true;
    }
    return false;
}

} // namespace

void _OPLDeviceManager::RefreshDevices(const std::vector<Core::DevicePtr>& devices)
{
    std::vector<Core::DevicePtr> due;
    for (const Core::DevicePtr& device : devices) {
        if (!device)
            continue;
        const std::string id = UniqueIdOf(device);
        LibLog("OPL: Refresh Device: %s", id.c_str());
        // A device out of the tree has no handle of its own to hand to the
        // filters of its reads.
        if (!device->IsPresent() || device->IsOutOfTree())
            continue;
        if (master_ && UniqueIdOf(master_) == id) {
            auto last = LastReenumeration().find(id);
            if (last != LastReenumeration().end() && Now() - last->second < kRefreshHoldOffSeconds &&
                !ListingOutdated(master_, id))
                continue;
        }
        if (std::find(due.begin(), due.end(), device) == due.end())
            due.push_back(device);
    }
    // A device is read again with the one above it.
    std::vector<Core::DevicePtr> read;
    for (const Core::DevicePtr& device : due) {
        if (!HasAncestorAmong(device, due))
            read.push_back(device);
    }
    bool cleared = false;
    for (const Core::DevicePtr& device : read) {
        // Reading one may have taken another out of the tree.
        if (!device->IsPresent() || device->IsOutOfTree() || ReadProgressOnly(device))
            continue;
        const auto readWhole = [&device] {
            const std::vector<Core::DeviceAssociationPtr> before = AssociationsOf(device);
            Core::Device::ReenumeratePredicate plain;
            device->Reenumerate(plain);
            RestoreLinksMadeElsewhere(device, before);
        };
        // The progress read passes the read cache by; a whole read does not.
        // A part read whole is newer than its master device's listing.
        const Core::DevicePtr master = MasterDeviceOf(device);
        if (master.get() == device.get()) {
            ReadWholeMaster(device, UniqueIdOf(master), [this, &readWhole] {
                VWDCOMMON::ClearReadCache(master_);
                readWhole();
            });
            cleared = true;
            continue;
        }
        if (!cleared)
            VWDCOMMON::ClearReadCache(master_);
        cleared = true;
        readWhole();
        ListingMayBeOutdated().insert(UniqueIdOf(master));
    }
}

void _OPLDeviceManager::ReenumerateMasterAround(const char* format)
{
    if (!master_)
        return;
    const std::string key = UniqueIdOf(master_);
    for (const auto& [id, masterId] : aliases_) {
        if (masterId != key)
            continue;
        if (auto entry = devices_.find(id); entry != devices_.end())
            entry->second = Core::DevicePtr();
    }
    LibLog(format, key.c_str());
    ReadMasterDevice(master_, key);
}

void _OPLDeviceManager::ExpireHoldOffs()
{
    // An open page holds its devices as objects: the next operation reads
    // them first, or it could act on a listing from before the change,
    // unless a whole reading of its master device after the change did.
    changeBehindToRead_ = true;
    ++ChangesBehind();
    ReadSinceChangeBehind().clear();
    LastReenumeration().clear();
    ListingMayBeOutdated().clear();
    WorkAtWholeReading().clear();
}

void _OPLDeviceManager::ReenumerateBeforeOperation(Core::DevicePtr)
{
    // The page's own reading after the change has read what it holds.
    const bool changeUnread = changeBehindToRead_ && ReadSinceChangeBehind().count(UniqueIdOf(master_)) == 0;
    if (!reenumerateBeforeNextOperation_ && !changeUnread)
        return;
    reenumerateBeforeNextOperation_ = false;
    changeBehindToRead_ = false;
    ReenumerateMasterAround("OPL: Reenumerate Device Before operation: %s");
}

void _OPLDeviceManager::ReenumerateAfterOperation(Core::DevicePtr device, const std::string& operationName)
{
    // An erased logical drive changes what the controller reports once more
    // before the next operation.
    reenumerateBeforeNextOperation_ =
        operationName == "OPERATION_WRITE_ERASE_DRIVE" && IsOfType(device, "ATTR_VALUE_TYPE_LOGICAL_DRIVE");
    changeBehindToRead_ = false;
    ReenumerateMasterAround("OPL: Reenumerate Device After operation: %s");
}

bool _OPLDeviceManager::CheckDeviceLock(Core::DevicePtr device, bool acquire)
{
    if (!device)
        device = master_;
    if (!device)
        return false;
    if (VWDCOMMON::HoldsDeviceLock(device))
        return true;
    if (VWDCOMMON::IsDeviceLockedElsewhere(device))
        return false;
    return acquire ? VWDCOMMON::AcquireDeviceLock(device) : true;
}

std::string UniqueIdOf(const Core::DevicePtr& device)
{
    return device ? device->GetValueFor(kUniqueId) : std::string();
}

Core::DevicePtr MasterDeviceOf(Core::DevicePtr device)
{
    if (!device)
        return device;
    Core::DevicePtr current = device;
    while (true) {
        if (IsOfType(current, kControllerType) || IsOfType(current, kHbaType))
            return current;
        if (!current->HasParent())
            return device;
        current = current->GetParent();
        if (!current)
            return device;
    }
}

void ReenumerateCallbackRegisterDevice(Core::DevicePtr device)
{
    if (device)
        GetOPLState().deviceManager.AddDevice(UniqueIdOf(device), device);
}

Core::DevicePtr CloneDeviceTree(Core::DevicePtr device)
{
    return device ? device->CloneTree() : Core::DevicePtr();
}

bool _SlotPredicate::operator()(Core::DevicePtr a, Core::DevicePtr b) const
{
    if (!a || !b || !a->HasAttribute("ATTR_NAME_SLOT") || !b->HasAttribute("ATTR_NAME_SLOT"))
        return true;
    return a->GetValueFor("ATTR_NAME_SLOT") < b->GetValueFor("ATTR_NAME_SLOT");
}

void EnumerateControllers(std::vector<std::string>& ids)
{
    _OPLDeviceManager& manager = GetOPLState().deviceManager;
    const std::vector<std::string>& selection = Selection();
    if (selection.empty()) {
        const Core::DevicePtr root = manager.GetRootDevice();
        Core::DeviceList controllers = Search(root, kControllerType);
        for (const Core::DevicePtr& failed : Search(root, "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER"))
            controllers.PushBack(failed);
        SortDeviceList(controllers.Begin(), controllers.End(), _SlotPredicate());
        for (const Core::DevicePtr& controller : controllers) {
            ids.push_back(UniqueIdOf(controller));
            manager.AddDevice(ids.back(), controller);
        }
        return;
    }
    if (selection.size() != 1)
        return;
    const std::string id = selection.front();
    const Core::DevicePtr device = manager.GetDevice(id);
    if (IsOfType(device, kControllerType)) {
        // A pseudo-device id (a cache or encryption manager) resolves to its
        // controller through its alias; listed or recorded as the controller
        // it would stand for it, and once emptied by a reset it would never
        // resolve again. The controller goes under its own id.
        ids.push_back(UniqueIdOf(device));
        manager.AddDevice(ids.back(), device);
    } else if (IsOfType(device, "ATTR_VALUE_TYPE_ARRAY") || IsOfType(device, "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE")) {
        if (const Core::DevicePtr parent = device->GetParent()) {
            ids.push_back(UniqueIdOf(parent));
            manager.AddDevice(ids.back(), parent);
        }
    }
}

void EnumerateHostBusAdapters(std::vector<std::string>& ids)
{
    _OPLDeviceManager& manager = GetOPLState().deviceManager;
    if (!Selection().empty())
        return;
    for (const Core::DevicePtr& adapter : Search(manager.GetRootDevice(), kHbaType)) {
        ids.push_back(UniqueIdOf(adapter));
        manager.AddDevice(ids.back(), adapter);
    }
}

void EnumerateArrays(std::vector<std::string>& ids)
{
    _OPLDeviceManager& manager = GetOPLState().deviceManager;
    const std::vector<std::string>& selection = Selection();
    if (selection.empty()) {
        Core::DeviceList controllers = Search(manager.GetRootDevice(), kControllerType);
        SortDeviceList(controllers.Begin(), controllers.End(), _SlotPredicate());
        for (const Core::DevicePtr& controller : controllers)
            CollectDevicesOfType(controller, "ATTR_VALUE_TYPE_ARRAY", ids);
        return;
    }
    if (selection.size() != 1)
        return;
    const std::string id = selection.front();
    const Core::DevicePtr device = manager.GetDevice(id);
    if (IsOfType(device, kControllerType)) {
        CollectDevicesOfType(device, "ATTR_VALUE_TYPE_ARRAY", ids);
    } else if (IsOfType(device, "ATTR_VALUE_TYPE_ARRAY")) {
        ids.push_back(id);
        manager.AddDevice(id, device);
    }
}

DetailSections BuildHostBusAdapterDetails(Core::DevicePtr device, int level)
{
    if (level < 0 || !device)
        return {};
    const std::string marketingName = device->GetValueFor("ATTR_NAME_MARKETING_NAME");
    const bool named = device->HasAttribute("ATTR_NAME_MARKETING_NAME") && !marketingName.empty();
    const std::string name = named ? marketingName : std::string(kHbaType);
    const bool nvme = named && device->HasAttributeWithValue("ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_NVME");
    DetailSection section{"L0",
                          {{"NAME", name},
                           {"LABEL", name},
                           {"ICON", nvme ? "ICON_NVME_CONTROLLER" : "ICON_STANDUP_NONOA_ARRAY_CONTROLLER"},
                           {"DEVICE_TYPE", "TypeHostBusAdapter"}}};
    return {section};
}

bool _ArraySortPredicate(std::string a, std::string b)
{
    auto key = [](const std::string& id) {
        const std::size_t colon = id.rfind(':');
        return Common::DecimalTextToInt(colon == std::string::npos ? id : id.substr(colon + 1));
    };
    return key(a) < key(b);
}

void ResetReenumerationTimesForTests()
{
    LastReenumeration().clear();
    ListingMayBeOutdated().clear();
    WorkAtWholeReading().clear();
    ReadSinceChangeBehind().clear();
    LastTopLevelReenumeration() = 0;
}

} // namespace VWDOPL_PRIVATE
