#pragma once
// The drive erase state of an array controller in its diagnostic tree.
#include "devicemodel/core/AttributeComposite.h"

namespace Core {
class DeviceOperation;
}
namespace Interface::SysMod {
class BMICDevice;
}

// Sends the erase progress sense and records "ERASE_STATE" with two
// hand-built word arrays, "wPhysicalDriveEraseState" and
// "wLogicalDriveEraseState" (placed through the offset fields; empty up to
// 128 physical and 32 logical drives). Each drive below the structure's own
// maximum whose word is not zero gets an index entry with the word as
// "0x" and four hex digits. Indexes beyond an array's words are skipped,
// and an array placed outside the answer reads as zeros.
void DumpEraseState(Core::DeviceOperation& operation, Interface::SysMod::BMICDevice& transport,
                    Core::SharedAttributeComposite root);
