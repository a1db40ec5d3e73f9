#pragma once
// A connection to a machine's service manager.
#include "plugins/compinst/Source/CStr.h"

#include "platform/Services.h"

class CScmConnection {
public:
    // An empty machine name is the local machine.
    explicit CScmConnection(const win::WCHAR* machine = nullptr);
    virtual ~CScmConnection();
    CScmConnection(const CScmConnection&) = delete;
    CScmConnection& operator=(const CScmConnection&) = delete;

    // Opens the manager with all access unless open; true when a handle exists.
    bool Open();
    void Close();
    win::SC_HANDLE GetHandle() const { return manager_; }
    win::DWORD GetLastError() const { return error_; }

private:
    CStr machine_;
    win::SC_HANDLE manager_ = nullptr;
    win::DWORD error_ = 0;
};
