#include "platform/DescriptorLimit.h"

#include <atomic>
#include <sys/resource.h>

namespace Platform {

namespace {

std::atomic<std::size_t> standIn{0};

} // namespace

bool RaiseDescriptorLimit()
{
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0)
        return false;
    if (files.rlim_cur == files.rlim_max)
        return true;
    files.rlim_cur = files.rlim_max;
    return ::setrlimit(RLIMIT_NOFILE, &files) == 0;
}

std::size_t DescriptorLimit()
{
    if (const std::size_t limit = standIn.load(); limit != 0)
        return limit;
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0)
        return 1024;
    return files.rlim_cur == RLIM_INFINITY ? static_cast<std::size_t>(-1) : static_cast<std::size_t>(files.rlim_cur);
}

void SetDescriptorLimitForTests(std::size_t limit)
{
    standIn = limit;
}

} // namespace Platform
