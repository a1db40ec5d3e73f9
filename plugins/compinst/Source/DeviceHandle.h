#pragma once
// One handle on a device path, opened for reading and writing, shared, and
// only when the device exists; closed with the object.
#include "platform/WinTypes.h"

class DeviceHandle {
public:
    explicit DeviceHandle(const char* devicePath);
    ~DeviceHandle();
    DeviceHandle(const DeviceHandle&) = delete;
    DeviceHandle& operator=(const DeviceHandle&) = delete;

    bool IsValid() const;
    void Close();
    // One I/O control with both buffers locked in memory around the call,
    // as a driver that maps them directly needs; false when it failed.
    bool IoControl(win::DWORD code, void* input, win::DWORD inputBytes, void* output, win::DWORD outputBytes,
                   win::DWORD& returned);

private:
    win::HANDLE handle_;
};
