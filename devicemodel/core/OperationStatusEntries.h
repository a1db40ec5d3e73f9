#pragma once
// The notes a device keeps of the operations it cannot offer and why. Every
// drive of a machine notes the same few ("not applicable" for the ATA
// pass-through of a SAS drive, say), so equal notes are one shared entry:
// entries are never changed once made, as the clones of a device share
// theirs already.
#include "devicemodel/core/Device.h"

namespace Core {

// An entry holding the answer's attributes: the one already made for equal
// attributes when every value is a text, else a new one.
OperationStatusPtr SharedOperationStatus(const AttributeSource& answer);

// Forgets the entries made so far (tests).
void ResetOperationStatusEntriesForTests();

} // namespace Core
