#pragma once
// The operation layer's view of the device tree. The browser names devices by
// unique ids and pseudo-device ids; the manager turns them into objects of
// its own deep copy of the tree, keeps the master device (the controller or
// adapter the selection lives under) and decides when which part of the tree
// is reenumerated: a master device at most once per 10 seconds on selection,
// the top level at most once per 3 seconds.
//
// Invariants: every key of the device map has an alias; neither map is
// cleared; an entry leaves both maps only when SelectDevice finds its device
// no longer present, everything else that forgets a device empties its
// pointer. The master device, once set, is never empty again.
//
// A reenumeration the manager does not run itself (a console command's, an
// operation's own, the plain one of a refresh) replaces or removes devices
// without recording what it found: an entry can then hold a device that is
// no longer present. Such an entry reads as emptied, and is found again by
// id.
//
// No lock of its own: it runs under the application lock, or on the
// command-line executor's thread while the thread that handed it work waits.
#include "app/webui/SortRecords.h"
#include "devicemodel/core/CloneConsumer.h"
#include "devicemodel/core/Device.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace VWDOPL_PRIVATE {

class _OPLDeviceManager : public Core::CloneConsumer {
public:
    _OPLDeviceManager() = default;
    _OPLDeviceManager(const _OPLDeviceManager&) = delete;
    _OPLDeviceManager& operator=(const _OPLDeviceManager&) = delete;
    ~_OPLDeviceManager() override;

    // Copies and refreshes the model root, restricts discovery to the
    // supported controllers and discovers the top level.
    void RegisterSupportedControllers(bool rescan);

    // Records the device under the key, and the key's master device id.
    void AddDevice(const std::string& key, Core::DevicePtr device);
    // Makes the id (a pseudo-device id) resolve to the device recorded under
    // the target id; an older alias of the id is replaced.
    void SetAlias(const std::string& id, const std::string& target);
    // The entry of the id, else of its alias; empty when neither is known,
    // when the entry was emptied and when its device is no longer present.
    Core::DevicePtr GetDevice(const std::string& id) const;
    Core::DevicePtr GetRootDevice() const { return root_; }
    Core::DevicePtr GetMasterDevice() const { return master_; }
    std::string GetMasterDeviceId() const;

    // An emptied entry, or one whose device is no longer present, is found
    // again by reenumerating its master device. False when the id is
    // unknown or cannot be found again; a recorded device that is not found
    // again is gone, and its id forgotten.
    bool SelectDevice(const std::string& id);
    // Several devices only when all are recorded and share the current master
    // device; one id is a SelectDevice.
    bool SelectDevices(const std::vector<std::string>& ids);
    void ClearSelection();
    // Root becomes the master device; the devices below the old one must be
    // found again. Childless arrays of a controller this process has locked
    // are deleted first, and the controller is read again at its next
    // reading when one was.
    void Reset();
    // An array that holds no logical drive (one that lives in the library
    // alone) is deleted, under its controller's lock (taken for the while
    // when nobody holds it; nothing is done when another program does), and
    // the controller is read again.
    void DiscardEmptyArray(const Core::DevicePtr& array);
    void ReenumerateTopLevel();
    // With the root selected, the whole tree is enumerated before a type
    // other than controllers and adapters; with nothing selected, each array
    // controller (at most once per hold-off) before a type listed below them.
    void ReenumerateSelectedRoot(const std::string& typeName);
    // Nothing for a device that has left the tree. A logical drive that
    // reports a rebuild or a transformation has its progress read alone, and
    // so have the volumes of an array at work that all report theirs. The
    // master device is held off within 3 s of its last reenumeration,
    // unless its listing may be older than what the controller answers now:
    // a part of it was read whole since, or a work that showed at that
    // reading shows no more. A whole reading of it within which a work
    // ended is made again at once.
    void RefreshDevice(Core::DevicePtr device);
    // Each device as RefreshDevice reads it, in one go; a device below
    // another of the list is read with that one.
    void RefreshDevices(const std::vector<Core::DevicePtr>& devices);
    // Every master device is read again at its next selection, refresh or
    // listing, and the master before the next operation unless a whole
    // reading of it begun after the change came first: a change made
    // behind the manager's back (a console command) must not wait out a
    // hold-off, nor an open page act on a listing from before it.
    void ExpireHoldOffs();
    void ReenumerateBeforeOperation(Core::DevicePtr device);
    void ReenumerateAfterOperation(Core::DevicePtr device, const std::string& operationName);
    // Whether configuration may run on the device (the master device when
    // empty): this process holds its lock, or nobody does (and, with acquire,
    // the lock could be taken).
    bool CheckDeviceLock(Core::DevicePtr device, bool acquire);

private:
    // GetDevice's entry as recorded, whether or not its device is still
    // present.
    Core::DevicePtr RecordedDevice(const std::string& id) const;
    std::string GetAlias(const std::string& id) const;
    void SetBusRescanType(bool after);
    void DiscoverTopLevel();
    void ForgetDevicesExceptRoot();
    bool DeleteChildlessArrays(const Core::DevicePtr& controller);
    void ReenumerateMasterAround(const char* format);
    void ReenumerateControllersFor(const std::string& typeName);

    Core::DevicePtr root_;
    std::map<std::string, Core::DevicePtr> devices_;
    std::map<std::string, std::string> aliases_;
    Core::DevicePtr master_;
    bool reenumerateBeforeNextOperation_ = false;
    // A change made behind the manager's back since the last operation,
    // change of master device or Reset.
    bool changeBehindToRead_ = false;
    bool rescan_ = false;
};

// The device's ATTR_NAME_UNIQUE_ID; empty for no device.
std::string UniqueIdOf(const Core::DevicePtr& device);
// The device itself when it is a controller or adapter, else its nearest such
// ancestor, else the device itself.
Core::DevicePtr MasterDeviceOf(Core::DevicePtr device);
// The manager's reenumeration callback: records the device under its id.
void ReenumerateCallbackRegisterDevice(Core::DevicePtr device);
Core::DevicePtr CloneDeviceTree(Core::DevicePtr device);

// The top-level lists; each appends ids and records the devices it lists.
void EnumerateControllers(std::vector<std::string>& ids);
void EnumerateHostBusAdapters(std::vector<std::string>& ids);
void EnumerateArrays(std::vector<std::string>& ids);

struct DetailSection {
    std::string name;
    std::vector<std::pair<std::string, std::string>> rows;
};
using DetailSections = std::vector<DetailSection>;

// Section "L0" with name, label, icon and device type; none for a level
// below 0.
DetailSections BuildHostBusAdapterDetails(Core::DevicePtr device, int level);

// a before b by the number after the last ":" of each id (the whole id
// without one).
bool _ArraySortPredicate(std::string a, std::string b);
// a before b by slot text; true when either has no slot.
class _SlotPredicate {
public:
    bool operator()(Core::DevicePtr a, Core::DevicePtr b) const;
};

// Tests: the reenumeration time table emptied and the top-level time 0.
void ResetReenumerationTimesForTests();

} // namespace VWDOPL_PRIVATE
