#pragma once
// The status messages collected for one device, with the highest level and
// a count per level.
#include "common/StatusMessage.h"
#include "common/Vector.h"

#include <cstdint>

namespace VWDCOMMON {

class StatusMessageSet {
public:
    StatusMessageSet();

    // Keeps every message, duplicates included, in the order added.
    void Add(const _StatusMessage& message);

    int maxLevel = 0;
    Common::vector<std::uint64_t> levelCounts;
    Common::vector<_StatusMessage> messages;
};

} // namespace VWDCOMMON
