#pragma once
// The responder's own slot table, made when its broker starts.
#include "programs/arvorequestor/SharedSlotTable.h"

namespace ARVORESPONDER {

// Creates the table zeroed. A table that is still held by another process
// is taken over as it stands: the caller holds the broker's pipe, so no
// live responder owns it, and its holders are session servers that outlived
// their responder, whose slots stay theirs. The table is null when it
// cannot be made or mapped.
ArvoBridge::SharedSlotMapping CreateSharedSlots();

} // namespace ARVORESPONDER
