#include "platform/Random.h"

#include <cerrno>
#include <cstdio>
#include <sys/random.h>

namespace win {

namespace {

// The kernel's generator; /dev/urandom when getrandom is not there (old
// kernels, some containers).
bool FillFromKernel(UCHAR* buffer, ULONG count)
{
    ULONG filled = 0;
    while (filled < count) {
        ssize_t got = ::getrandom(buffer + filled, count - filled, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        filled += static_cast<ULONG>(got);
    }
    if (filled == count)
        return true;
    std::FILE* device = std::fopen("/dev/urandom", "rb");
    if (device == nullptr)
        return false;
    bool complete = std::fread(buffer + filled, 1, count - filled, device) == count - filled;
    std::fclose(device);
    return complete;
}

} // namespace

NTSTATUS BCryptGenRandom(void* algorithm, UCHAR* buffer, ULONG count, ULONG flags)
{
    if (algorithm != nullptr || flags != BCRYPT_USE_SYSTEM_PREFERRED_RNG || (buffer == nullptr && count != 0))
        return STATUS_UNSUCCESSFUL;
    return FillFromKernel(buffer, count) ? STATUS_SUCCESS : STATUS_UNSUCCESSFUL;
}

} // namespace win
