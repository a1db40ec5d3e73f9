#pragma once
// Process-wide locks that the base library makes when it is loaded.
#include "common/ProcessMutex.h"

namespace Common::Synchronization {

// Guards the client interface's log level, its sink list and its writes.
RecursiveProcessMutex& LibraryLogMutex();

} // namespace Common::Synchronization

// Held around every chunk of a chunked enclosure-processor firmware
// download, so only one chunk is in flight at a time across all threads.
extern Common::Synchronization::ProcessMutex SESDownloadMutex;
