#include "common/LibraryMutexes.h"

Common::Synchronization::ProcessMutex SESDownloadMutex;

namespace Common::Synchronization {

RecursiveProcessMutex& LibraryLogMutex()
{
    static RecursiveProcessMutex* mutex = new RecursiveProcessMutex;
    return *mutex;
}

} // namespace Common::Synchronization
