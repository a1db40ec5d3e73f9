#pragma once
// Switches of the process-wide read cache behind the command entry points.
// The cache is off at load; the cache-settings operation turns it on and
// off, enables it per controller and clears it.
#include <string>

namespace Interface::SysMod {

// A change of the switch drops every device entry; turning it off also
// turns the device default off.
void SetCommandCacheEnabled(bool on);
bool IsCommandCacheEnabled();
// The enabled flag that device entries are created with.
void SetDeviceCacheDefault(bool on);
bool IsDeviceCacheDefaultEnabled();

// Per device (its address text; entries are keyed by its device node).
// Disabling an entry clears it; a device without an entry is left alone.
void SetDeviceCacheEnabled(const std::string& address, bool on);
bool IsDeviceCacheEnabled(const std::string& address);
bool HasDeviceCacheEntry(const std::string& address);
// Whether the entry holds a stored controller or SCSI reply.
bool HasCachedReplies(const std::string& address);
// Empties an enabled entry's replies and discovery results.
void ClearDeviceCache(const std::string& address);

// Back to the state at load, held adapter lists included (tests).
void ResetCommandCacheForTests();

} // namespace Interface::SysMod
