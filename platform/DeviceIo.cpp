#include "platform/DeviceIo.h"

#include "common/ScratchBytes.h"

#include "platform/Events.h"
#include "platform/HandleTable.h"
#include "platform/Machine.h"
#include "platform/FileMapping.h"
#include "platform/NamedMutex.h"
#include "platform/NamedPipe.h"
#include "platform/OpenHandles.h"
#include "platform/Security.h"
#include "platform/StorageIoctl.h"
#include "platform/WinErrors.h"

#include <cstring>
#include <vector>

namespace win {

namespace {

thread_local DWORD t_lastError = 0;

HandleTable<Device>& DeviceHandles()
{
    static HandleTable<Device> table(0x1000);
    return table;
}

} // namespace

DWORD GetLastError()
{
    return t_lastError;
}

void SetLastError(DWORD error)
{
    t_lastError = error;
}

std::size_t OpenDeviceHandleCount()
{
    return DeviceHandles().Count();
}

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD, SECURITY_ATTRIBUTES*, DWORD creationDisposition,
                   DWORD, HANDLE templateFile)
{
    if (fileName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if (IsNamedPipePath(fileName) && templateFile == nullptr && creationDisposition == OPEN_EXISTING)
        return OpenNamedPipeClient(fileName);
    if (templateFile != nullptr || creationDisposition != OPEN_EXISTING) {
        // Only existing devices are opened on this platform.
        SetLastError(ERROR_NOT_SUPPORTED);
        return INVALID_HANDLE_VALUE;
    }
    if (*fileName == '\0') {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::shared_ptr<Device> device;
    const DWORD error = GetMachine().OpenDevice(fileName, desiredAccess, device);
    if (error != ERROR_SUCCESS || !device) {
        SetLastError(error != ERROR_SUCCESS ? error : ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    SetLastError(ERROR_SUCCESS);
    return DeviceHandles().Add(std::move(device));
}

BOOL CloseHandle(HANDLE handle)
{
    if (!DeviceHandles().Remove(handle) && !CloseMutexHandle(handle) && !CloseTokenHandle(handle) &&
        !ClosePipeHandle(handle) && !CloseFileMappingHandle(handle) && !CloseEventHandle(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL DeviceIoControl(HANDLE handle, DWORD ioControlCode, LPVOID inBuffer, DWORD inBufferSize, LPVOID outBuffer,
                     DWORD outBufferSize, LPDWORD bytesReturned, OVERLAPPED* overlapped)
{
    if (bytesReturned != nullptr) {
        *bytesReturned = 0;
    }
    std::shared_ptr<Device> device = DeviceHandles().Find(handle);
    if (!device) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (overlapped != nullptr) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    if ((inBuffer == nullptr && inBufferSize != 0) || (outBuffer == nullptr && outBufferSize != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The device sees a copy of the input, so one buffer may serve both ways;
    // the copy's area is the thread's own, reused from call to call.
    thread_local Common::ScratchSlot slot;
    Common::ScratchBytes input(slot, inBufferSize);
    if (inBufferSize != 0) {
        std::memcpy(input.data(), inBuffer, inBufferSize);
    }
    DWORD returned = 0;
    const DWORD error = device->IoControl(
        ioControlCode, std::span<const std::uint8_t>(input.data(), inBufferSize),
        std::span<std::uint8_t>(static_cast<std::uint8_t*>(outBuffer), outBufferSize), returned);
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return FALSE;
    }
    if (bytesReturned != nullptr) {
        *bytesReturned = returned > outBufferSize ? outBufferSize : returned;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

} // namespace win
