#pragma once
// The status messages collected for one device, with the highest level and
// a count per level.
#include "common/Pair.h"
#include "common/StatusMessage.h"
#include "common/Vector.h"

#include <cstdint>
#include <string>

namespace VWDCOMMON {

// Four lists, one per level 0 to 3, of (message id, key "|LABEL|" device id).
using StatusRows = Common::vector<Common::vector<Common::pair<int, std::string>>>;

class StatusMessageSet {
public:
    StatusMessageSet();

    // Keeps every message, duplicates included, in the order added.
    void Add(const _StatusMessage& message);

    // The messages by level, each level in the order the messages were
    // added; a message of a level outside 0..3 has no row.
    StatusRows StatusMessagesToRows() const;

    int maxLevel = 0;
    Common::vector<std::uint64_t> levelCounts;
    Common::vector<_StatusMessage> messages;
};

} // namespace VWDCOMMON
