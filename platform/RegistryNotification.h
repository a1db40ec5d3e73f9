#pragma once
// Change notifications of registry keys: a watcher thread follows the
// registry store's folder with inotify and, when the store changes,
// compares each watched key with what it held when the watch began.
#include "platform/Events.h"
#include "platform/WinTypes.h"

#include <memory>
#include <string>

namespace win {

// Watches once; `owner` is the key handle the watch belongs to.
void WatchRegistryKey(HKEY owner, HKEY root, const std::string& path, bool subtree, DWORD filter,
                      std::shared_ptr<EventObject> event);
// Ends the handle's watches and signals their events.
void CancelRegistryWatches(HKEY owner);

} // namespace win
