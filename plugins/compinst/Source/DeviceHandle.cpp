#include "plugins/compinst/Source/DeviceHandle.h"

#include "platform/DeviceIo.h"
#include "platform/StorageIoctl.h"

#include <sys/mman.h>

namespace {

// Locks a buffer in memory while it lives; a buffer that cannot be locked
// is used as it is.
class LockedBuffer {
public:
    LockedBuffer(void* data, win::DWORD bytes) : data_(data), bytes_(bytes)
    {
        locked_ = data_ != nullptr && bytes_ != 0 && ::mlock(data_, bytes_) == 0;
    }
    ~LockedBuffer()
    {
        if (locked_)
            ::munlock(data_, bytes_);
    }
    LockedBuffer(const LockedBuffer&) = delete;
    LockedBuffer& operator=(const LockedBuffer&) = delete;

private:
    void* data_;
    win::DWORD bytes_;
    bool locked_ = false;
};

} // namespace

DeviceHandle::DeviceHandle(const char* devicePath)
    : handle_(win::CreateFileA(devicePath, win::GENERIC_READ | win::GENERIC_WRITE,
                               win::FILE_SHARE_READ | win::FILE_SHARE_WRITE, nullptr, win::OPEN_EXISTING, 0, nullptr))
{}

DeviceHandle::~DeviceHandle()
{
    Close();
}

bool DeviceHandle::IsValid() const
{
    return handle_ != win::INVALID_HANDLE_VALUE && handle_ != nullptr;
}

void DeviceHandle::Close()
{
    if (IsValid())
        win::CloseHandle(handle_);
    handle_ = win::INVALID_HANDLE_VALUE;
}

bool DeviceHandle::IoControl(win::DWORD code, void* input, win::DWORD inputBytes, void* output,
                             win::DWORD outputBytes, win::DWORD& returned)
{
    returned = 0;
    if (!IsValid())
        return false;
    LockedBuffer lockedOutput(output, outputBytes);
    LockedBuffer lockedInput(input, inputBytes);
    return win::DeviceIoControl(handle_, code, input, inputBytes, output, outputBytes, &returned, nullptr) != 0;
}
