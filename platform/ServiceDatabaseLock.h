#pragma once
// The service manager's database lock, which installers take while they
// create services: a lock file in the lock directory, held with flock, so
// that it frees itself when its holder dies.
#include "platform/Services.h"

namespace win {

inline constexpr DWORD ERROR_SERVICE_DATABASE_LOCKED = 1055;

using SC_LOCK = void*;

struct QUERY_SERVICE_LOCK_STATUSA {
    DWORD fIsLocked;
    LPSTR lpLockOwner;
    DWORD dwLockDuration; // seconds
};

// Null with ERROR_SERVICE_DATABASE_LOCKED while another holder has it.
SC_LOCK LockServiceDatabase(SC_HANDLE manager);
BOOL UnlockServiceDatabase(SC_LOCK lock);
// Whether someone holds the lock (the owner is not known: an empty text);
// the record and its text fit in `bufferSize` bytes, else
// ERROR_INSUFFICIENT_BUFFER with the size needed.
BOOL QueryServiceLockStatusA(SC_HANDLE manager, QUERY_SERVICE_LOCK_STATUSA* status, DWORD bufferSize,
                             LPDWORD bytesNeeded);

} // namespace win
