/*
 * Keeps one system-wide mutex per device identifier in a map that the threads of the process
 * share. Acquiring, querying and releasing derive the map key from the device and work under the
 * map's mutex. The probe for other processes asks the map first and then looks for the mutex by
 * name, so the process's own hold is not reported as a foreign one. An entry with an empty pointer
 * answers queries just as a missing entry does.
 */
#include "app/startup/DeviceLocks.h"

#include "app/startup/GlobalLock.h"
#include "common/SharedPtr.h"
#include "platform/DeviceIo.h"
#include "platform/NamedMutex.h"
#include "platform/WinErrors.h"

#include <map>
#include <mutex>

namespace VWDCOMMON {

namespace {

constexpr const char* kLockPrefix = "Global\\ARVO.lock.";

struct LockMap {
    // The threads of one process (command line, browser requests) share it.
    std::mutex mutex;
    // Escaped identifier -> the lock this process holds; empty: known, not held.
    std::map<std::string, Common::shared_ptr<GlobalLock>> locks;
};

LockMap& Locks()
{
    static LockMap map;
    return map;
}

std::string KeyOf(Core::Device& device)
{
    return EscapeLockName(device.GetValueFor("ATTR_NAME_UNIQUE_ID"));
}

bool HeldInMap(LockMap& map, const std::string& key)
{
    auto found = map.locks.find(key);
    return found != map.locks.end() && found->second;
}

} // namespace

std::string EscapeLockName(std::string identifier)
{
    static const struct {
        char character;
        const char* replacement;
    } kEscapes[] = {{' ', "H20"}, {'"', "H22"}, {'%', "H25"}, {'*', "H2A"}, {'/', "H2F"}, {':', "H3A"},
                    {';', "H3B"}, {'<', "H3C"}, {'>', "H3E"}, {'?', "H3F"}, {'\\', "H5C"}, {'|', "H7C"}};
    for (const auto& escape : kEscapes) {
        // The search resumes at the replaced position. The replacements hold only letters and
        // digits, so none is escaped again, and the order of the table does not matter: "a:b"
        // becomes "aH3Ab".
        for (std::size_t at = identifier.find(escape.character); at != std::string::npos;
             at = identifier.find(escape.character, at))
            identifier.replace(at, 1, escape.replacement);
    }
    return identifier;
}

bool AcquireDeviceLock(Core::DevicePtr device)
{
    if (!device)
        return false;
    const std::string key = KeyOf(*device);
    LockMap& map = Locks();
    std::lock_guard<std::mutex> guard(map.mutex);
    // The subscript creates an empty entry for a new key. The map's mutex stays locked through
    // TryLock, because a second thread trying the same name would find this process's own mutex
    // and report failure.
    Common::shared_ptr<GlobalLock>& entry = map.locks[key];
    if (entry)
        return true;
    entry = Common::shared_ptr<GlobalLock>(new GlobalLock(kLockPrefix + key));
    if (entry->TryLock())
        return true;
    // Dropping the failed lock keeps a non-empty pointer equal to a held lock, and lets a later
    // call try again.
    entry = Common::shared_ptr<GlobalLock>();
    return false;
}

bool HoldsDeviceLock(Core::DevicePtr device)
{
    if (!device)
        return false;
    LockMap& map = Locks();
    std::lock_guard<std::mutex> guard(map.mutex);
    return HeldInMap(map, KeyOf(*device));
}

void ReleaseDeviceLock(Core::DevicePtr device)
{
    if (!device)
        return;
    const std::string key = KeyOf(*device);
    LockMap& map = Locks();
    std::lock_guard<std::mutex> guard(map.mutex);
    auto found = map.locks.find(key);
    // Emptying the pointer destroys the lock, whose destructor gives up the mutex. Holds are not
    // counted, so one release ends the hold for every caller in the process.
    if (found != map.locks.end())
        found->second = Common::shared_ptr<GlobalLock>();
}

bool IsDeviceLockedElsewhere(Core::DevicePtr device)
{
    if (!device || HoldsDeviceLock(device))
        return false;
    const std::string name = kLockPrefix + KeyOf(*device);
    win::HANDLE probe = win::OpenMutexA(win::SYNCHRONIZE, win::FALSE, name.c_str());
    if (probe != nullptr) {
        // An open handle would keep the mutex in existence after its holder ended, so the probe
        // closes it at once.
        win::CloseHandle(probe);
        return true;
    }
    // Only "no such mutex" is free; a lock that cannot be looked at (access
    // denied, a foreign lock file) is not taken for free.
    return win::GetLastError() != win::ERROR_FILE_NOT_FOUND;
}

void ResetDeviceLocksForTests()
{
    LockMap& map = Locks();
    std::lock_guard<std::mutex> guard(map.mutex);
    map.locks.clear();
}

} // namespace VWDCOMMON
