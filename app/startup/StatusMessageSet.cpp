/*
 * Add copies messages into one list and keeps the maximum and the counts current;
 * StatusMessagesToRows sorts that list by level on request.
 */
#include "app/startup/StatusMessageSet.h"

namespace VWDCOMMON {

StatusMessageSet::StatusMessageSet()
{
    levelCounts.Resize(4, 0);
}

void StatusMessageSet::Add(const _StatusMessage& message)
{
    // The maximum starts at 0, so a negative level leaves it alone.
    if (message.level > maxLevel)
        maxLevel = message.level;
    // A level outside 0..3 gets a counter of its own.
    ++levelCounts[static_cast<unsigned long long>(static_cast<long long>(message.level))];
    messages.PushBack(message);
}

StatusRows StatusMessageSet::StatusMessagesToRows() const
{
    StatusRows rows;
    // Sized before the loop, so a level without messages still has an empty row.
    rows.Resize(4);
    for (const auto& entry : messages) {
        const _StatusMessage& message = entry.second;
        // Must precede the cast below, which would turn -1 into a huge index.
        if (message.level < StatusInfo || message.level > StatusFatal)
            continue;
        rows[static_cast<unsigned long long>(message.level)].PushBack(
            Common::pair<int, std::string>(message.messageId, message.key + "|LABEL|" + message.deviceId));
    }
    return rows;
}

} // namespace VWDCOMMON
