#pragma once
// Opening device paths and sending I/O controls to them.
#include "platform/WinTypes.h"

namespace win {

// Opens a device path of the current machine. Returns INVALID_HANDLE_VALUE and
// sets the last error when the path names no device (or a template or an
// unsupported disposition is given).
HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, SECURITY_ATTRIBUTES* securityAttributes,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);

BOOL CloseHandle(HANDLE handle);

// Sends one I/O control synchronously (overlapped requests are refused with
// ERROR_NOT_SUPPORTED). Input and output may be the same buffer.
BOOL DeviceIoControl(HANDLE device, DWORD ioControlCode, LPVOID inBuffer, DWORD inBufferSize, LPVOID outBuffer,
                     DWORD outBufferSize, LPDWORD bytesReturned, OVERLAPPED* overlapped);

} // namespace win
