#pragma once
// The open handle on a device node (the device path of an address) through
// which every command, query and request of the OS layer goes.
#include <cstdint>
#include <string>

#include "devicemodel/sysmod/DeviceAddress.h"
#include "platform/WinTypes.h"

namespace Interface::SysMod {

struct DeviceNodeHandle {
    // 0 when the node was opened, else the Windows error of the open.
    std::int32_t openError = 0;
    win::HANDLE handle = win::INVALID_HANDLE_VALUE;

    DeviceNodeHandle() = default;
    // Closes a handle still open, so no path out of a send leaks one.
    ~DeviceNodeHandle();
    DeviceNodeHandle(const DeviceNodeHandle&) = delete;
    DeviceNodeHandle& operator=(const DeviceNodeHandle&) = delete;

    bool IsOpen() const { return handle != win::INVALID_HANDLE_VALUE; }
};

// Opens the device path of field 4, for reading only or reading and writing.
// A failed open leaves the Windows error in the handle object and a log line.
void OpenDeviceNode(DeviceNodeHandle& node, const DeviceAddressFields& fields, bool readOnly);
// The same for a path given directly (volumes).
void OpenDevicePath(DeviceNodeHandle& node, const std::string& path, bool readOnly);
void CloseDeviceNode(DeviceNodeHandle& node);

// True when the firmware describes cells (a subkey "CELL..." below the ACPI
// "QS" key); it decides the form of an adapter's location text.
bool IsCellBasedSystem();

} // namespace Interface::SysMod
