#pragma once
// Unnamed events of the process: set, reset and waited for, as the registry's
// change notification signals them.
#include "platform/WinTypes.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace win {

inline constexpr DWORD INFINITE = 0xFFFFFFFF;
inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_TIMEOUT = 258;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

// Named events are not offered (ERROR_NOT_SUPPORTED).
HANDLE CreateEventA(SECURITY_ATTRIBUTES* attributes, BOOL manualReset, BOOL initialState, LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
// Events only; an auto-reset event is reset by the wait that ends on it.
DWORD WaitForSingleObject(HANDLE event, DWORD milliseconds);

// For CloseHandle: closes an event handle; false when it is none.
bool CloseEventHandle(HANDLE handle);

// What an event handle stands for; it outlives the handle for whoever
// holds it, so that a late signal goes nowhere instead of to a freed event.
class EventObject {
public:
    explicit EventObject(bool manualReset, bool signalled) : manualReset_(manualReset), signalled_(signalled) {}
    void Set();
    void Reset();
    // True when signalled within the time (INFINITE: no limit).
    bool Wait(DWORD milliseconds);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool manualReset_;
    bool signalled_;
};

std::shared_ptr<EventObject> FindEventObject(HANDLE event);

} // namespace win
