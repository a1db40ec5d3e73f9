#include "platform/SetupApi.h"

#include "platform/HandleTable.h"
#include "platform/Machine.h"
#include "platform/OpenHandles.h"
#include "platform/TextCompare.h"
#include "platform/WinErrors.h"

#include <cstddef>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace win {

namespace {

// A snapshot of device nodes taken by SetupDiGetClassDevsA.
struct DeviceInfoSet {
    std::vector<DeviceNode> members;
    bool interfaceSet = false;
};

HandleTable<DeviceInfoSet>& Sets()
{
    static HandleTable<DeviceInfoSet> table(0x10000000);
    return table;
}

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
    if (data == nullptr || data->cbSize != sizeof(SP_DEVINFO_DATA)) {
        return nullptr;
    }
    for (const auto& node : set.members) {
        if (node.devInst == data->DevInst) {
            return &node;
        }
    }
    return nullptr;
}

// The interfaces of one class, in member order; Reserved of the interface
// data records (member index, interface index) to find the path again.
struct InterfaceRef {
    std::size_t member;
    std::size_t entry;
};

std::vector<InterfaceRef> ListInterfaces(const DeviceInfoSet& set, const SP_DEVINFO_DATA* only, const GUID& cls)
{
    std::vector<InterfaceRef> refs;
    for (std::size_t m = 0; m < set.members.size(); ++m) {
        if (only != nullptr && set.members[m].devInst != only->DevInst) {
            continue;
        }
        for (std::size_t e = 0; e < set.members[m].interfaces.size(); ++e) {
            if (set.members[m].interfaces[e].interfaceClass == cls) {
                refs.push_back({m, e});
            }
        }
    }
    return refs;
}

BOOL GetProperty(HDEVINFO handle, SP_DEVINFO_DATA* data, DWORD property, PDWORD regType, PBYTE buffer,
                 DWORD bufferSize, PDWORD requiredSize, bool wide)
{
    auto set = Sets().Find(handle);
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

const DeviceNode* FindNode(const std::vector<DeviceNode>& nodes, DEVINST devInst)
{
    for (const auto& node : nodes) {
        if (node.devInst == devInst) {
            return &node;
        }
    }
    return nullptr;
}

} // namespace

std::size_t OpenDeviceInfoSetCount()
{
    return Sets().Count();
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
    for (auto& node : GetMachine().GetDeviceNodes()) {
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
        set->members.push_back(std::move(node));
    }
    SetLastError(ERROR_SUCCESS);
    return Sets().Add(std::move(set));
}

BOOL SetupDiEnumDeviceInfo(HDEVINFO handle, DWORD memberIndex, SP_DEVINFO_DATA* data)
{
    auto set = Sets().Find(handle);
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
    const DeviceNode& node = set->members[memberIndex];
    data->ClassGuid = node.setupClass;
    data->DevInst = node.devInst;
    data->Reserved = memberIndex;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL SetupDiEnumDeviceInterfaces(HDEVINFO handle, SP_DEVINFO_DATA* data, const GUID* interfaceClass,
                                 DWORD memberIndex, SP_DEVICE_INTERFACE_DATA* interfaceData)
{
    auto set = Sets().Find(handle);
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
    if (memberIndex >= refs.size()) {
        SetLastError(ERROR_NO_MORE_ITEMS);
        return FALSE;
    }
    interfaceData->InterfaceClassGuid = *interfaceClass;
    interfaceData->Flags = 1;  // active
    interfaceData->Reserved = (static_cast<ULONG_PTR>(refs[memberIndex].member) << 16) | refs[memberIndex].entry;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL SetupDiGetDeviceInterfaceDetailA(HDEVINFO handle, SP_DEVICE_INTERFACE_DATA* interfaceData,
                                      SP_DEVICE_INTERFACE_DETAIL_DATA_A* detail, DWORD detailSize,
                                      PDWORD requiredSize, SP_DEVINFO_DATA* data)
{
    auto set = Sets().Find(handle);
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
    if (member >= set->members.size() || entry >= set->members[member].interfaces.size()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const DeviceNode& node = set->members[member];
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
    if (!Sets().Remove(set)) {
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
    const auto nodes = GetMachine().GetDeviceNodes();
    const DeviceNode* node = FindNode(nodes, devInst);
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
    const auto nodes = GetMachine().GetDeviceNodes();
    for (const auto& node : nodes) {
        const bool match = deviceId == nullptr || *deviceId == '\0' ? node.parent == 0
                                                                      : EqualsIgnoreCase(node.instanceId, deviceId);
        if (match) {
            *devInst = node.devInst;
            return CR_SUCCESS;
        }
    }
    return CR_NO_SUCH_DEVNODE;
}

CONFIGRET CM_Get_Child(PDEVINST child, DEVINST devInst, ULONG)
{
    if (child == nullptr) {
        return CR_INVALID_POINTER;
    }
    const auto nodes = GetMachine().GetDeviceNodes();
    if (FindNode(nodes, devInst) == nullptr) {
        return CR_INVALID_DEVNODE;
    }
    for (const auto& node : nodes) {
        if (node.parent == devInst) {
            *child = node.devInst;
            return CR_SUCCESS;
        }
    }
    return CR_NO_SUCH_DEVNODE;
}

CONFIGRET CM_Get_Sibling(PDEVINST sibling, DEVINST devInst, ULONG)
{
    if (sibling == nullptr) {
        return CR_INVALID_POINTER;
    }
    const auto nodes = GetMachine().GetDeviceNodes();
    const DeviceNode* self = FindNode(nodes, devInst);
    if (self == nullptr) {
        return CR_INVALID_DEVNODE;
    }
    // The next node of the same parent, in the machine's order.
    bool seenSelf = false;
    for (const auto& node : nodes) {
        if (&node == self) {
            seenSelf = true;
            continue;
        }
        if (seenSelf && node.parent == self->parent && self->parent != 0) {
            *sibling = node.devInst;
            return CR_SUCCESS;
        }
    }
    return CR_NO_SUCH_DEVNODE;
}

CONFIGRET CM_Get_Parent(PDEVINST parent, DEVINST devInst, ULONG)
{
    if (parent == nullptr) {
        return CR_INVALID_POINTER;
    }
    const auto nodes = GetMachine().GetDeviceNodes();
    const DeviceNode* self = FindNode(nodes, devInst);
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
