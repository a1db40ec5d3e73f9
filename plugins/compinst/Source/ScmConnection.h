#pragma once
// A connection to a machine's service manager.
#include "plugins/compinst/Source/CStr.h"

#include "platform/ServiceDatabaseLock.h"

class CScmConnection {
public:
    // An empty machine name is the local machine.
    explicit CScmConnection(const win::WCHAR* machine = nullptr);
    virtual ~CScmConnection();
    CScmConnection(const CScmConnection&) = delete;
    CScmConnection& operator=(const CScmConnection&) = delete;

    // Opens the manager with all access unless open; true when a handle exists.
    bool Open();
    // Releases the database lock when held, then closes the manager.
    void Close();
    // The database lock, taken by LockServiceDatabaseWithRetry.
    void SetDatabaseLock(win::SC_LOCK lock) { lock_ = lock; }
    bool HoldsDatabaseLock() const { return lock_ != nullptr; }
    void UnlockServiceDatabase();
    win::SC_HANDLE GetHandle() const { return manager_; }
    win::DWORD GetLastError() const { return error_; }

private:
    CStr machine_;
    win::SC_HANDLE manager_ = nullptr;
    win::SC_LOCK lock_ = nullptr;
    win::DWORD error_ = 0;
};

// Locks the connection's service database: while another holder has it,
// waits a second and tries again, at most 60 times; any other error fails
// at once. True exactly when the lock is held.
bool LockServiceDatabaseWithRetry(CScmConnection& connection);
// Up to 100 looks, 5 seconds apart while the database is locked: 1 when it
// was still locked at the last, else 0.
int WaitServiceDatabaseUnlocked(const win::WCHAR* machine);
