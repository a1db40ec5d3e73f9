#include "app/startup/StatusMessageSet.h"

namespace VWDCOMMON {

StatusMessageSet::StatusMessageSet()
{
    levelCounts.Resize(4, 0);
}

void StatusMessageSet::Add(const _StatusMessage& message)
{
    if (message.level > maxLevel)
        maxLevel = message.level;
    // A level outside 0..3 gets a counter of its own.
    ++levelCounts[static_cast<unsigned long long>(static_cast<long long>(message.level))];
    messages.PushBack(message);
}

} // namespace VWDCOMMON
