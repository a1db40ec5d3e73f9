#include "platform/Events.h"

#include "platform/HandleTable.h"
#include "platform/WinErrors.h"

#include <chrono>

namespace win {

namespace {

HandleTable<EventObject>& EventHandles()
{
    static HandleTable<EventObject> table(0x40000000);
    return table;
}

} // namespace

void EventObject::Set()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        signalled_ = true;
    }
    changed_.notify_all();
}

void EventObject::Reset()
{
    std::lock_guard<std::mutex> lock(mutex_);
    signalled_ = false;
}

bool EventObject::Wait(DWORD milliseconds)
{
    std::unique_lock<std::mutex> lock(mutex_);
    const auto signalled = [this] { return signalled_; };
    if (milliseconds == INFINITE)
        changed_.wait(lock, signalled);
    else if (!changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), signalled))
        return false;
    if (!manualReset_)
        signalled_ = false;
    return true;
}

HANDLE CreateEventA(SECURITY_ATTRIBUTES*, BOOL manualReset, BOOL initialState, LPCSTR name)
{
    if (name != nullptr && *name != '\0') {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    return EventHandles().Add(std::make_shared<EventObject>(manualReset != FALSE, initialState != FALSE));
}

BOOL SetEvent(HANDLE event)
{
    const std::shared_ptr<EventObject> object = EventHandles().Find(event);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    object->Set();
    return TRUE;
}

BOOL ResetEvent(HANDLE event)
{
    const std::shared_ptr<EventObject> object = EventHandles().Find(event);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    object->Reset();
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE event, DWORD milliseconds)
{
    const std::shared_ptr<EventObject> object = EventHandles().Find(event);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    return object->Wait(milliseconds) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

bool CloseEventHandle(HANDLE handle)
{
    return EventHandles().Remove(handle);
}

std::shared_ptr<EventObject> FindEventObject(HANDLE event)
{
    return EventHandles().Find(event);
}

} // namespace win
