#pragma once
// One named system-wide mutex, held by creating it. Creating fails, without
// waiting, whenever a mutex of that name exists, so at most one process holds
// a name; the mutex goes away when its holder releases it or ends.
#include "platform/WinTypes.h"

#include <string>

namespace VWDCOMMON {

class GlobalLock {
public:
    explicit GlobalLock(std::string name) : name_(std::move(name)) {}
    GlobalLock(const GlobalLock&) = delete;
    GlobalLock& operator=(const GlobalLock&) = delete;
    // Releases and closes what the lock holds.
    virtual ~GlobalLock();

    // Creates the mutex; true when the lock is held (at once when it was
    // already). A mutex that exists, whoever has it, gives false. A lock file
    // this process may not trust (another user's) also gives false, and a
    // log line says so.
    bool TryLock();

    const std::string& GetName() const { return name_; }
    bool IsHeld() const { return held_; }

private:
    std::string name_;
    bool held_ = false;
    bool handleOpen_ = false;
    bool owned_ = false;
    win::HANDLE handle_ = nullptr;
};

} // namespace VWDCOMMON
