#include "devicemodel/sysmod/DeviceNode.h"

#include <cctype>

#include "common/Log.h"
#include "platform/DeviceIo.h"
#include "platform/Registry.h"
#include "platform/StorageIoctl.h"
#include "platform/WinErrors.h"

namespace Interface::SysMod {

namespace {

constexpr int kNodeOpenLogMask = 0x10F0;

void OpenNodeWithAttributes(DeviceNodeHandle& node, const std::string& path, bool readOnly, win::DWORD attributes) {
    CloseDeviceNode(node);
    node.openError = 0;
    const win::DWORD access = readOnly ? win::GENERIC_READ : win::GENERIC_READ | win::GENERIC_WRITE;
    node.handle = win::CreateFileA(path.c_str(), access, win::FILE_SHARE_READ | win::FILE_SHARE_WRITE, nullptr,
                                   win::OPEN_EXISTING, attributes, nullptr);
    if (!node.IsOpen()) {
        const win::DWORD error = win::GetLastError();
        node.openError = static_cast<std::int32_t>(error);
        Common::LogWithLevel(kNodeOpenLogMask, "Error opening node (%s). Code: 0x%08X", path.c_str(), error);
    }
}

} // namespace

DeviceNodeHandle::~DeviceNodeHandle() {
    CloseDeviceNode(*this);
}

void OpenDeviceNode(DeviceNodeHandle& node, const DeviceAddressFields& fields, bool readOnly) {
    OpenNodeWithAttributes(node, fields[AddressField::Node], readOnly, 0);
}

void OpenDevicePath(DeviceNodeHandle& node, const std::string& path, bool readOnly) {
    OpenNodeWithAttributes(node, path, readOnly, win::FILE_ATTRIBUTE_NORMAL);
}

void CloseDeviceNode(DeviceNodeHandle& node) {
    if (node.handle == win::INVALID_HANDLE_VALUE)
        return;
    win::CloseHandle(node.handle);
    node.handle = win::INVALID_HANDLE_VALUE;
}

bool IsCellBasedSystem() {
    win::HKEY key = nullptr;
    if (win::RegOpenKeyExA(win::HKEY_LOCAL_MACHINE, "HARDWARE\\ACPI\\DSDT\\QS", 0, win::KEY_ENUMERATE_SUB_KEYS,
                           &key) != static_cast<win::LSTATUS>(win::ERROR_SUCCESS))
        return false;
    bool cellBased = false;
    for (win::DWORD index = 0; index < 0xFFFF; ++index) {
        char name[260] = {};
        char className[260] = {};
        win::DWORD nameLength = sizeof name;
        win::DWORD classLength = sizeof className;
        const win::LSTATUS status =
            win::RegEnumKeyExA(key, index, name, &nameLength, nullptr, className, &classLength, nullptr);
        if (status == static_cast<win::LSTATUS>(win::ERROR_NO_MORE_ITEMS))
            break;
        if (status != static_cast<win::LSTATUS>(win::ERROR_SUCCESS))
            continue;
        const char cell[] = "CELL";
        bool matches = true;
        for (int i = 0; i < 4 && matches; ++i)
            matches = std::toupper(static_cast<unsigned char>(name[i])) == cell[i];
        if (matches) {
            cellBased = true;
            break;
        }
    }
    win::RegCloseKey(key);
    return cellBased;
}

} // namespace Interface::SysMod
