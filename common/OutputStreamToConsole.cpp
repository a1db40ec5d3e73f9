/*
 * Passes bytes to stdout and flushes on each call, even an empty one.
 */
#include "common/OutputStreamToConsole.h"

#include <cstdio>

namespace Common {

void OutputStreamToConsole::Write(const void* data, std::size_t length)
{
    if (data != nullptr && length != 0)
        std::fwrite(data, 1, length, stdout);
    std::fflush(stdout);
}

} // namespace Common
