/*
 * Forwards the installer calls to one engine shared by the whole process, holding one mutex for
 * the length of each call, so calls from different threads run one after another. An engine has to
 * be set first; until then the calls answer with a fixed failure value suited to their return
 * type. Handles and strings pass through unchecked, which leaves their validation to the engine.
 */
#include "platform/Msi.h"

#include <mutex>

namespace win {

namespace {

std::mutex& EngineMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Touch the returned reference only with EngineMutex held; the pointer is null until
// SetInstallerEngine fills it.
std::unique_ptr<InstallerEngine>& Engine()
{
    static std::unique_ptr<InstallerEngine> engine;
    return engine;
}

// Runs the call on the engine, or answers the service's failure.
template <typename Call>
UINT WithEngine(Call call)
{
    // Held until the engine returns, so the engine cannot be replaced in mid-call. The mutex is
    // not recursive: an engine must not call back into these functions on the same thread.
    std::lock_guard<std::mutex> lock(EngineMutex());
    return Engine() ? call(*Engine()) : ERROR_INSTALL_SERVICE_FAILURE;
}

} // namespace

InstallerEngine::~InstallerEngine() = default;

void SetInstallerEngine(std::unique_ptr<InstallerEngine> engine)
{
    std::lock_guard<std::mutex> lock(EngineMutex());
    // The previous engine is destroyed here, still under the lock, so its destructor must not use
    // these functions either.
    Engine() = std::move(engine);
}

INSTALLUILEVEL MsiSetInternalUI(INSTALLUILEVEL level, HWND* window)
{
    if (window != nullptr) {
        *window = nullptr;
    }
    // WithEngine does not fit here, as its error code is no user-interface level.
    std::lock_guard<std::mutex> lock(EngineMutex());
    return Engine() ? Engine()->SetInternalUI(level) : INSTALLUILEVEL_NOCHANGE;
}

UINT MsiInstallProductW(LPCWSTR packagePath, LPCWSTR commandLine)
{
    return WithEngine([&](InstallerEngine& engine) { return engine.InstallProduct(packagePath, commandLine); });
}

UINT MsiOpenDatabaseW(LPCWSTR databasePath, LPCWSTR persist, MSIHANDLE* database)
{
    return WithEngine([&](InstallerEngine& engine) {
        // `persist` is compared as a pointer value and never dereferenced, since the open modes
        // are the addresses 0 and 1; any value but MSIDBOPEN_TRANSACT opens without a transaction.
        return engine.OpenDatabase(databasePath, persist == MSIDBOPEN_TRANSACT, database);
    });
}

UINT MsiDatabaseOpenViewW(MSIHANDLE database, LPCWSTR query, MSIHANDLE* view)
{
    return WithEngine([&](InstallerEngine& engine) { return engine.OpenView(database, query, view); });
}

UINT MsiViewExecute(MSIHANDLE view, MSIHANDLE parameters)
{
    return WithEngine([&](InstallerEngine& engine) { return engine.Execute(view, parameters); });
}

UINT MsiViewFetch(MSIHANDLE view, MSIHANDLE* record)
{
    return WithEngine([&](InstallerEngine& engine) { return engine.Fetch(view, record); });
}

UINT MsiViewClose(MSIHANDLE view)
{
    return WithEngine([&](InstallerEngine& engine) { return engine.CloseView(view); });
}

UINT MsiDatabaseCommit(MSIHANDLE database)
{
    return WithEngine([&](InstallerEngine& engine) { return engine.Commit(database); });
}

UINT MsiCloseHandle(MSIHANDLE handle)
{
    return WithEngine([&](InstallerEngine& engine) { return engine.CloseHandle(handle); });
}

MSIHANDLE MsiCreateRecord(UINT fields)
{
    std::lock_guard<std::mutex> lock(EngineMutex());
    // Without an engine the answer must be 0: WithEngine's 1601 would look like a valid handle.
    return Engine() ? Engine()->CreateRecord(fields) : 0;
}

UINT MsiRecordSetStringW(MSIHANDLE record, UINT field, LPCWSTR value)
{
    return WithEngine([&](InstallerEngine& engine) { return engine.SetRecordString(record, field, value); });
}

UINT MsiRecordGetStringW(MSIHANDLE record, UINT field, LPWSTR value, DWORD* size)
{
    return WithEngine([&](InstallerEngine& engine) { return engine.GetRecordString(record, field, value, size); });
}

MSIHANDLE MsiGetLastErrorRecord()
{
    std::lock_guard<std::mutex> lock(EngineMutex());
    // As in MsiCreateRecord, 0 stands for no record, so a missing engine reads the same as no
    // error.
    return Engine() ? Engine()->LastErrorRecord() : 0;
}

} // namespace win
