#include "plugins/compinst/Source/ScmConnection.h"

#include "platform/SystemServices.h"
#include "platform/Utf16.h"
#include "platform/WinErrors.h"

#include <vector>

CScmConnection::CScmConnection(const win::WCHAR* machine) : machine_(machine) {}

CScmConnection::~CScmConnection()
{
    Close();
}

bool CScmConnection::Open()
{
    if (manager_ == nullptr) {
        const std::string machine = win::Utf16ToUtf8(machine_.Text());
        manager_ =
            win::OpenSCManagerA(machine.empty() ? nullptr : machine.c_str(), nullptr, win::SC_MANAGER_ALL_ACCESS);
        error_ = win::GetLastError();
    }
    return manager_ != nullptr;
}

void CScmConnection::UnlockServiceDatabase()
{
    if (lock_ != nullptr) {
        win::UnlockServiceDatabase(lock_);
        lock_ = nullptr;
    }
}

void CScmConnection::Close()
{
    UnlockServiceDatabase();
    if (manager_ != nullptr) {
        if (win::CloseServiceHandle(manager_)) {
            manager_ = nullptr;
        }
        error_ = win::GetLastError();
    }
}

namespace {

constexpr int kLockAttempts = 60;
constexpr win::DWORD kLockRetryMilliseconds = 1000;
constexpr int kUnlockLooks = 100;
constexpr win::DWORD kUnlockWaitMilliseconds = 5000;

} // namespace

bool LockServiceDatabaseWithRetry(CScmConnection& connection)
{
    if (connection.HoldsDatabaseLock()) {
        return true;
    }
    if (!connection.Open()) {
        return false;
    }
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        const win::SC_LOCK lock = win::LockServiceDatabase(connection.GetHandle());
        if (lock != nullptr) {
            connection.SetDatabaseLock(lock);
            return true;
        }
        if (win::GetLastError() != win::ERROR_SERVICE_DATABASE_LOCKED) {
            return false;
        }
        win::Sleep(kLockRetryMilliseconds);
    }
    return false;
}

int WaitServiceDatabaseUnlocked(const win::WCHAR* machine)
{
    const std::string name = win::Utf16ToUtf8(machine == nullptr ? u"" : machine);
    bool locked = false;
    for (int look = 0; look < kUnlockLooks; ++look) {
        win::SC_HANDLE manager =
            win::OpenSCManagerA(name.empty() ? nullptr : name.c_str(), nullptr, win::SC_MANAGER_ALL_ACCESS);
        // A manager that cannot be opened cannot be asked: counted as locked,
        // but the looks stay bounded.
        locked = true;
        if (manager != nullptr) {
            std::vector<char> buffer(sizeof(win::QUERY_SERVICE_LOCK_STATUSA));
            win::DWORD needed = 0;
            auto* status = reinterpret_cast<win::QUERY_SERVICE_LOCK_STATUSA*>(buffer.data());
            while (!win::QueryServiceLockStatusA(manager, status, static_cast<win::DWORD>(buffer.size()), &needed) &&
                   win::GetLastError() == win::ERROR_INSUFFICIENT_BUFFER && needed > buffer.size()) {
                buffer.resize(needed);
                status = reinterpret_cast<win::QUERY_SERVICE_LOCK_STATUSA*>(buffer.data());
            }
            locked = needed <= buffer.size() && status->fIsLocked != 0;
            win::CloseServiceHandle(manager);
        }
        if (!locked) {
            return 0;
        }
        win::Sleep(kUnlockWaitMilliseconds);
    }
    return locked ? 1 : 0;
}
