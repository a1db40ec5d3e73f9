/*
 * Holds a named mutex by being the one that created it. TryLock sets its flags only at the end of
 * a successful creation, so a failed try leaves nothing to release and may be repeated; the
 * destructor undoes a successful one.
 */
#include "app/startup/GlobalLock.h"

#include "common/Log.h"
#include "platform/DeviceIo.h"
#include "platform/NamedMutex.h"
#include "platform/WinErrors.h"

namespace VWDCOMMON {

GlobalLock::~GlobalLock()
{
    if (held_) {
        if (owned_) {
            // Releasing needs the open handle, so it comes before closing.
            win::ReleaseMutex(handle_);
            owned_ = false;
        }
        win::CloseHandle(handle_);
        held_ = false;
        handleOpen_ = false;
    }
    name_.clear();
}

bool GlobalLock::TryLock()
{
    if (held_)
        return true;
    owned_ = false;
    handle_ = win::CreateMutexA(nullptr, win::TRUE, name_.c_str());
    if (handle_ == nullptr) {
        if (win::GetLastError() == win::ERROR_ACCESS_DENIED)
            Common::Log("Lock %s: the lock is foreign (another user's or in a directory others can change); "
                        "not taken",
                        name_.c_str());
        return false;
    }
    if (win::GetLastError() == win::ERROR_ALREADY_EXISTS) {
        // Creating a name that exists still returns a valid handle. Kept open, it would keep the
        // mutex alive after its real holder had ended.
        win::CloseHandle(handle_);
        handle_ = nullptr;
        return false;
    }
    held_ = true;
    handleOpen_ = true;
    owned_ = true;
    return true;
}

} // namespace VWDCOMMON
