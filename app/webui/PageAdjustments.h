#pragma once
// How particular operation pages are presented, once their controls were
// built from the capabilities: controls the user must not change are
// hidden, special widgets chosen, device selectors relabelled, offered
// values trimmed or rewritten, short pages shown as pop-ups.
#include "app/webui/OperationRecords.h"

namespace VWDOPL {

// Turns a RAID-level choice whose levels each carry a cache write-policy
// choice into one choice of "<policy>_WITH_<level>" values, named
// "STR_RAID_AND_CACHE_WRITE_POLICY"; a level offered without a policy
// choice stays as it is.
void CombineRaidAndWritePolicy(OperationControl& raid);

} // namespace VWDOPL
