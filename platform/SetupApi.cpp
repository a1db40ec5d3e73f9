#include "platform/SetupApi.h"

#include "platform/DeviceInfoSet.h"
#include "platform/DeviceNodeSnapshot.h"
#include "platform/HandleTable.h"
#include "platform/Machine.h"
#include "platform/OpenHandles.h"
#include "platform/TextCompare.h"
#include "platform/WinErrors.h"

#include <cstddef>
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace win {

HandleTable<DeviceInfoSet>& DeviceInfoSets()
{
    static HandleTable<DeviceInfoSet> table(0x10000000);
    return table;
}

bool FindMemberIndex(const DeviceInfoSet& set, const SP_DEVINFO_DATA* data, std::size_t& index)
{
    if (data == nullptr || data->cbSize != sizeof(SP_DEVINFO_DATA)) {
        return false;
    }
    const auto found = set.memberOf.find(data->DevInst);
    if (found == set.memberOf.end()) {
        return false;
    }
    index = found->second;
    return true;
}

std::shared_ptr<DeviceInfoSet> ResolveSetMember(HDEVINFO handle, const SP_DEVINFO_DATA* data, std::size_t& index)
{
    auto set = DeviceInfoSets().Find(handle);
    if (!set) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (!FindMemberIndex(*set, data, index)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return set;
}

namespace {

bool HasInterface(const DeviceNode& node, const GUID& interfaceClass)
{
    for (const auto& entry : node.interfaces) {
        if (entry.interfaceClass == interfaceClass) {
            return true;
        }
    }
    return false;
}

const DeviceNode* FindMember(const DeviceInfoSet& set, const SP_DEVINFO_DATA* data)
{
    std::size_t index = 0;
    return FindMemberIndex(set, data, index) ? &set.Member(index) : nullptr;
}

void AddInterfacesOf(const DeviceInfoSet& set, std::size_t member, const GUID& cls, std::vector<InterfaceRef>& refs)
{
    const DeviceNode& node = set.Member(member);
    for (std::size_t e = 0; e < node.interfaces.size(); ++e) {
        if (node.interfaces[e].interfaceClass == cls) {
            refs.push_back({member, e});
        }
    }
}

std::shared_ptr<const std::vector<InterfaceRef>> ListInterfaces(DeviceInfoSet& set, const SP_DEVINFO_DATA* only,
                                                                const GUID& cls)
{
    if (only != nullptr) {
        auto refs = std::make_shared<std::vector<InterfaceRef>>();
        std::size_t member = 0;
        if (FindMemberIndex(set, only, member)) {
            AddInterfacesOf(set, member, cls, *refs);
        }
        return refs;
    }
    const std::string key(reinterpret_cast<const char*>(&cls), sizeof cls);
    std::lock_guard<std::mutex> lock(set.interfacesMutex);
    auto& cached = set.interfacesByClass[key];
    if (!cached) {
        auto refs = std::make_shared<std::vector<InterfaceRef>>();
        for (std::size_t m = 0; m < set.members.size(); ++m) {
            AddInterfacesOf(set, m, cls, *refs);
        }
        cached = std::move(refs);
    }
    return cached;
}

BOOL GetProperty(HDEVINFO handle, SP_DEVINFO_DATA* data, DWORD property, PDWORD regType, PBYTE buffer,
                 DWORD bufferSize, PDWORD requiredSize, bool wide)
{
    auto set = DeviceInfoSets().Find(handle);
    if (!set) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const DeviceNode* node = FindMember(*set, data);
    if (node == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto it = node->properties.find(property);
    if (it == node->properties.end()) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    const std::vector<std::uint8_t> bytes = it->second.Encode(wide);
    if (regType != nullptr) {
        *regType = it->second.type;
    }
    if (requiredSize != nullptr) {
        *requiredSize = static_cast<DWORD>(bytes.size());
    }
    if (buffer == nullptr || bufferSize < bytes.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::copy(bytes.begin(), bytes.end(), buffer);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

// The nodes a class enumeration has to look at: by instance identifier,
// by interface class, by setup class or by enumerator when the request
// names one (the filters still apply to each).
const std::vector<std::size_t>* Candidates(const DeviceNodeSnapshot& snapshot, const GUID* classGuid,
                                           PCSTR enumerator, bool interfaces, bool allClasses)
{
    if (interfaces && enumerator != nullptr) {
        return &snapshot.WithInstanceId(enumerator);
    }
    if (interfaces && classGuid != nullptr && !allClasses) {
        return &snapshot.WithInterface(*classGuid);
    }
    if (!interfaces && !allClasses) {
        return &snapshot.OfSetupClass(*classGuid);
    }
    // An enumerator with a backslash of its own is rare: those walk every node.
    if (!interfaces && enumerator != nullptr && std::strchr(enumerator, '\\') == nullptr) {
        return &snapshot.OfEnumerator(enumerator);
    }
    return nullptr;  // every node
}

} // namespace

std::size_t OpenDeviceInfoSetCount()
{
    return DeviceInfoSets().Count();
}

HDEVINFO SetupDiGetClassDevsA(const GUID* classGuid, PCSTR enumerator, HWND, DWORD flags)
{
    const bool interfaces = (flags & DIGCF_DEVICEINTERFACE) != 0;
    const bool allClasses = (flags & DIGCF_ALLCLASSES) != 0;
    if (classGuid == nullptr && !allClasses) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    auto set = std::make_shared<DeviceInfoSet>();
    set->interfaceSet = interfaces;
    set->snapshot = GetMachine().GetDeviceNodeSnapshot();
    const std::vector<DeviceNode>& nodes = set->snapshot->Nodes();
    const std::vector<std::size_t>* candidates = Candidates(*set->snapshot, classGuid, enumerator, interfaces, allClasses);
    const std::size_t count = candidates != nullptr ? candidates->size() : nodes.size();
    for (std::size_t c = 0; c < count; ++c) {
        const std::size_t position = candidates != nullptr ? (*candidates)[c] : c;
        const DeviceNode& node = nodes[position];
        if ((flags & DIGCF_PRESENT) != 0 && !node.present) {
            continue;
        }
        if (interfaces) {
            // With interfaces the enumerator, when given, is a device instance identifier.
            if (classGuid != nullptr && !allClasses && !HasInterface(node, *classGuid)) {
                continue;
            }
            if (enumerator != nullptr && !EqualsIgnoreCase(node.instanceId, enumerator)) {
                continue;
            }
        } else {
            if (!allClasses && !(node.setupClass == *classGuid)) {
                continue;
            }
            if (enumerator != nullptr) {
                const std::string prefix = std::string(enumerator) + "\\";
                if (!StartsWithIgnoreCase(node.instanceId, prefix)) {
                    continue;
                }
            }
        }
        set->memberOf.emplace(node.devInst, set->members.size());
        set->members.push_back(position);
    }
    SetLastError(ERROR_SUCCESS);
    return DeviceInfoSets().Add(std::move(set));
}

BOOL SetupDiEnumDeviceInfo(HDEVINFO handle, DWORD memberIndex, SP_DEVINFO_DATA* data)
{
    auto set = DeviceInfoSets().Find(handle);
    if (!set) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (data == nullptr || data->cbSize != sizeof(SP_DEVINFO_DATA)) {
        SetLastError(ERROR_INVALID_USER_BUFFER);
        return FALSE;
    }
    if (memberIndex >= set->members.size()) {
        SetLastError(ERROR_NO_MORE_ITEMS);
        return FALSE;
    }
    const DeviceNode& node = set->Member(memberIndex);
    data->ClassGuid = node.setupClass;
    data->DevInst = node.devInst;
    data->Reserved = memberIndex;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL SetupDiEnumDeviceInterfaces(HDEVINFO handle, SP_DEVINFO_DATA* data, const GUID* interfaceClass,
                                 DWORD memberIndex, SP_DEVICE_INTERFACE_DATA* interfaceData)
{
    auto set = DeviceInfoSets().Find(handle);
    if (!set) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (interfaceClass == nullptr || interfaceData == nullptr ||
        interfaceData->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA) ||
        (data != nullptr && data->cbSize != sizeof(SP_DEVINFO_DATA))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto refs = ListInterfaces(*set, data, *interfaceClass);
    if (memberIndex >= refs->size()) {
        SetLastError(ERROR_NO_MORE_ITEMS);
        return FALSE;
    }
    const InterfaceRef& ref = (*refs)[memberIndex];
    interfaceData->InterfaceClassGuid = *interfaceClass;
    interfaceData->Flags = 1;  // active
    interfaceData->Reserved = (static_cast<ULONG_PTR>(ref.member) << 16) | ref.entry;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL SetupDiGetDeviceInterfaceDetailA(HDEVINFO handle, SP_DEVICE_INTERFACE_DATA* interfaceData,
                                      SP_DEVICE_INTERFACE_DETAIL_DATA_A* detail, DWORD detailSize,
                                      PDWORD requiredSize, SP_DEVINFO_DATA* data)
{
    auto set = DeviceInfoSets().Find(handle);
    if (!set) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (interfaceData == nullptr || interfaceData->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::size_t member = interfaceData->Reserved >> 16;
    const std::size_t entry = interfaceData->Reserved & 0xFFFF;
    if (member >= set->members.size() || entry >= set->Member(member).interfaces.size()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const DeviceNode& node = set->Member(member);
    const std::string& path = node.interfaces[entry].path;
    const DWORD needed = static_cast<DWORD>(offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath) + path.size() + 1);
    if (requiredSize != nullptr) {
        *requiredSize = needed;
    }
    if (detail == nullptr || detailSize < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    if (detail->cbSize != sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A)) {
        SetLastError(ERROR_INVALID_USER_BUFFER);
        return FALSE;
    }
    std::memcpy(detail->DevicePath, path.c_str(), path.size() + 1);
    if (data != nullptr && data->cbSize == sizeof(SP_DEVINFO_DATA)) {
        data->ClassGuid = node.setupClass;
        data->DevInst = node.devInst;
        data->Reserved = member;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL SetupDiGetDeviceRegistryPropertyA(HDEVINFO set, SP_DEVINFO_DATA* data, DWORD property, PDWORD regType,
                                       PBYTE buffer, DWORD bufferSize, PDWORD requiredSize)
{
    return GetProperty(set, data, property, regType, buffer, bufferSize, requiredSize, false);
}

BOOL SetupDiGetDeviceRegistryPropertyW(HDEVINFO set, SP_DEVINFO_DATA* data, DWORD property, PDWORD regType,
                                       PBYTE buffer, DWORD bufferSize, PDWORD requiredSize)
{
    return GetProperty(set, data, property, regType, buffer, bufferSize, requiredSize, true);
}

BOOL SetupDiDestroyDeviceInfoList(HDEVINFO set)
{
    if (!DeviceInfoSets().Remove(set)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

CONFIGRET CM_Get_Device_IDA(DEVINST devInst, PSTR buffer, ULONG bufferLen, ULONG)
{
    if (buffer == nullptr) {
        return CR_INVALID_POINTER;
    }
    const auto snapshot = GetMachine().GetDeviceNodeSnapshot();
    const DeviceNode* node = snapshot->Find(devInst);
    if (node == nullptr) {
        return CR_INVALID_DEVNODE;
    }
    if (node->instanceId.size() + 1 > bufferLen) {
        return CR_BUFFER_SMALL;
    }
    std::memcpy(buffer, node->instanceId.c_str(), node->instanceId.size() + 1);
    return CR_SUCCESS;
}

CONFIGRET CM_Locate_DevNodeA(PDEVINST devInst, PCSTR deviceId, ULONG)
{
    if (devInst == nullptr) {
        return CR_INVALID_POINTER;
    }
    const auto snapshot = GetMachine().GetDeviceNodeSnapshot();
    const DeviceNode* node = nullptr;
    if (deviceId == nullptr || *deviceId == '\0') {
        node = snapshot->Root();
    } else if (const auto& matches = snapshot->WithInstanceId(deviceId); !matches.empty()) {
        node = &snapshot->Nodes()[matches.front()];
    }
    if (node == nullptr) {
        return CR_NO_SUCH_DEVNODE;
    }
    *devInst = node->devInst;
    return CR_SUCCESS;
}

CONFIGRET CM_Get_Child(PDEVINST child, DEVINST devInst, ULONG)
{
    if (child == nullptr) {
        return CR_INVALID_POINTER;
    }
    const auto snapshot = GetMachine().GetDeviceNodeSnapshot();
    if (snapshot->Find(devInst) == nullptr) {
        return CR_INVALID_DEVNODE;
    }
    const DeviceNode* first = snapshot->FirstChild(devInst);
    if (first == nullptr) {
        return CR_NO_SUCH_DEVNODE;
    }
    *child = first->devInst;
    return CR_SUCCESS;
}

CONFIGRET CM_Get_Sibling(PDEVINST sibling, DEVINST devInst, ULONG)
{
    if (sibling == nullptr) {
        return CR_INVALID_POINTER;
    }
    const auto snapshot = GetMachine().GetDeviceNodeSnapshot();
    if (snapshot->Find(devInst) == nullptr) {
        return CR_INVALID_DEVNODE;
    }
    // The next node of the same parent, in the machine's order.
    const DeviceNode* next = snapshot->NextSibling(devInst);
    if (next == nullptr) {
        return CR_NO_SUCH_DEVNODE;
    }
    *sibling = next->devInst;
    return CR_SUCCESS;
}

CONFIGRET CM_Get_Parent(PDEVINST parent, DEVINST devInst, ULONG)
{
    if (parent == nullptr) {
        return CR_INVALID_POINTER;
    }
    const auto snapshot = GetMachine().GetDeviceNodeSnapshot();
    const DeviceNode* self = snapshot->Find(devInst);
    if (self == nullptr) {
        return CR_INVALID_DEVNODE;
    }
    if (self->parent == 0) {
        return CR_NO_SUCH_DEVNODE;
    }
    *parent = self->parent;
    return CR_SUCCESS;
}

} // namespace win
