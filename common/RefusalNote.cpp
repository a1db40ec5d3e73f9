#include "common/RefusalNote.h"

#include <utility>

namespace Common {

namespace {
thread_local std::string noted;
} // namespace

void NoteRefusal(std::string reason)
{
    noted = std::move(reason);
}

std::string TakeRefusal()
{
    return std::exchange(noted, std::string());
}

} // namespace Common
