#pragma once
// The responder's own slot table, made afresh when its broker starts.
#include "programs/arvorequestor/SharedSlotTable.h"

namespace ARVORESPONDER {

// Creates the table zeroed. The table is null when it cannot be made, or
// when a table of that name is still held by another process (a server left
// over from an earlier run, or a second responder); a mapping handle of that
// case stays open until the result is released.
ArvoBridge::SharedSlotMapping CreateSharedSlots();

} // namespace ARVORESPONDER
