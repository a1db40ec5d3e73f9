#pragma once
// Named mutexes in the machine-wide ("Global\") and session ("Local\")
// namespaces, for locks between processes. Each name is a lock file in the
// lock directory (Platform::GetLockDirectory): a mutex exists while a process
// holds an exclusive flock on its file, so it vanishes when its holder closes
// the handle or dies. Unnamed mutexes are not offered.
//
// Refused with ERROR_ACCESS_DENIED: a lock directory that is not a directory
// of this user (or root) with no write access for others, and a lock file that
// is no regular file of this user (or root). Another user's file is never
// taken for another instance's lock.
#include "platform/WinErrors.h"
#include "platform/WinTypes.h"

#include <string>

namespace win {

inline constexpr DWORD SYNCHRONIZE = 0x00100000;
inline constexpr DWORD MUTEX_ALL_ACCESS = 0x001F0001;
inline constexpr DWORD ERROR_NOT_OWNER = 288;

// Creates the mutex (owned when asked) with last error 0, or, when a mutex of
// that name exists, returns a handle that holds nothing with last error
// ERROR_ALREADY_EXISTS. Never waits. Null and a Windows error otherwise.
HANDLE CreateMutexA(SECURITY_ATTRIBUTES* attributes, BOOL initialOwner, LPCSTR name);
// A handle to an existing mutex, never waiting; ERROR_FILE_NOT_FOUND when no
// process holds one of that name. The handle holds nothing.
HANDLE OpenMutexA(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name);
// Gives up ownership; ERROR_NOT_OWNER when this handle does not own it. The
// mutex exists until the handle is closed.
BOOL ReleaseMutex(HANDLE mutex);

// For CloseHandle: closes a mutex handle; false when it is none.
bool CloseMutexHandle(HANDLE handle);
std::size_t OpenMutexHandleCount();

// The lock file that stands for a mutex name; empty for a name that is not
// allowed (nothing after the namespace, a backslash after it, too long).
std::string NamedMutexFilePath(const std::string& name);

} // namespace win
