#pragma once
// A service of a machine as the installer judges it: whether it is
// registered, disabled or marked for deletion, running, and whether its
// legacy or root-enumerated device exists. The service's registry keys are
// read under "System/CurrentControlSet" of the machine's local-machine root.
#include "plugins/compinst/Source/ScmConnection.h"

class CServiceEntry {
public:
    // The local machine's service manager is opened when possible.
    CServiceEntry();
    explicit CServiceEntry(const win::WCHAR* serviceName);
    CServiceEntry(const win::WCHAR* machine, const win::WCHAR* serviceName);
    virtual ~CServiceEntry();
    CServiceEntry(const CServiceEntry&) = delete;
    CServiceEntry& operator=(const CServiceEntry&) = delete;

    // Opens the service with all access; false without a manager or a name.
    bool Open();
    // Closes the service and the connection.
    void Close();

    // The service opens and its "Services" key exists.
    bool IsRegistered();
    // Registered, and "Start" is the number 4.
    bool IsDisabled();
    // Registered with "DeleteFlag" 1, or else its legacy device's
    // "StatusFlags" is exactly 0x40008.
    bool IsMarkedForDeletion();
    // Its state is anything but stopped.
    bool IsRunning();
    // "Enum/Root/LEGACY_<NAME>/0000" and "Enum/Root/<NAME>/0000" of the
    // local machine; "Enum/Root/LEGACY_<NAME>" of the service's machine.
    bool HasLegacyDevice();
    bool HasRootDevice();
    bool HasRemoteLegacyDeviceKey();
    // The 32-bit "Count" of "Services/<NAME>/Enum" is there and not 0.
    bool HasEnumeratedDevices();

    // Creates the service (all access, normal error control, the local
    // system account) under the database lock; true when created.
    // `dependencies` is a list of names, each ended by a NUL, and one NUL
    // more (null: none).
    bool Create(const win::WCHAR* displayName, const win::WCHAR* executablePath, win::DWORD serviceType,
                win::DWORD startType, const win::WCHAR* loadOrderGroup, const win::WCHAR* dependencies);
    // Deletes the service (one that does not open counts as deleted) and its
    // event-log source key; a running service without `force` is only
    // disabled. The result is the deletion's.
    bool Delete(bool force);
    // Starts the service unless it runs, then waits until it does (100 ms
    // apart, at most 600 looks); the result is the start's.
    bool Start();
    // Sends the stop and waits until the service reports stopped, 100 ms
    // apart, at most 600 looks.
    bool Stop();
    bool Control(win::DWORD code);
    // For a registered service: "DeleteFlag" removed, "Start" written.
    bool SetStartType(win::DWORD startType);
    // "Start" = 4.
    bool Disable();

    const CStr& GetName() const { return name_; }

private:
    CStr UpperName() const;

    CStr name_;
    CStr machine_;
    win::SC_HANDLE service_ = nullptr;
    CScmConnection connection_;
};

// Removes the service's legacy device "Root\LEGACY_<name>\0000" of that
// setup class ("LegacyDriver", say); false when the class is unknown, the
// device is not there or is of another class, or the removal fails.
bool RemoveLegacyDevice(const CServiceEntry& service, const win::WCHAR* setupClassName);
