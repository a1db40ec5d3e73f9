#pragma once
// The device-information sets behind the SetupDi... handles, shared by the
// files that answer calls on them (enumeration, driver information).
#include "platform/DeviceNodeSnapshot.h"
#include "platform/HandleTable.h"
#include "platform/SetupApi.h"
#include "platform/SetupDriverInfo.h"

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace win {

// The interfaces of one class, in member order; Reserved of the interface
// data records (member index, interface index) to find the path again.
struct InterfaceRef {
    std::size_t member;
    std::size_t entry;
};

// The device nodes one SetupDiGetClassDevsA call selected: positions in the
// machine's snapshot, which the set keeps alive, so that no call of the set
// copies or walks the machine's nodes again.
struct DeviceInfoSet {
    std::shared_ptr<const DeviceNodeSnapshot> snapshot;
    std::vector<std::size_t> members; // snapshot positions, in order
    std::unordered_map<DEVINST, std::size_t> memberOf; // node -> its first member index
    bool interfaceSet = false;

    const DeviceNode& Member(std::size_t index) const { return snapshot->Nodes()[members[index]]; }

    // The interfaces of one class over all members, made on first use.
    std::mutex interfacesMutex;
    std::map<std::string, std::shared_ptr<const std::vector<InterfaceRef>>> interfacesByClass;

    // Per member: the install parameters set on it (Flags, FlagsEx and
    // DriverPath are kept), whether its driver list has been built, and the
    // class drivers of the one INF its parameters name, when its list was
    // built from that INF (with the one selected, if any).
    std::mutex driverMutex;
    std::map<std::size_t, SP_DEVINSTALL_PARAMS_W> installParams;
    std::set<std::size_t> driverLists;
    std::map<std::size_t, std::vector<InstalledDriver>> infDrivers;
    std::map<std::size_t, std::size_t> selectedDriver;

    // A set of SetupDiCreateDeviceInfoList: the devices created or opened in
    // it are its own nodes (its snapshot is made again as each is added);
    // the created ones not yet registered with the machine are listed.
    bool installSet = false;
    std::optional<GUID> installClass;
    std::set<std::size_t> unregistered;
    std::vector<DeviceNode> ownNodes;
};

HandleTable<DeviceInfoSet>& DeviceInfoSets();

// The drivers of an INF's models ([Manufacturer] and the model sections it
// names), as a class-driver list holds them; none when it does not open.
std::vector<InstalledDriver> ClassDriversOfInf(const std::u16string& infPath);

// The member index of the node the data names; false when it is not a member.
bool FindMemberIndex(const DeviceInfoSet& set, const SP_DEVINFO_DATA* data, std::size_t& index);
// The set a handle names and the member index of the node the data names;
// null (last error ERROR_INVALID_HANDLE or ERROR_INVALID_PARAMETER) otherwise.
std::shared_ptr<DeviceInfoSet> ResolveSetMember(HDEVINFO handle, const SP_DEVINFO_DATA* data, std::size_t& index);

} // namespace win
