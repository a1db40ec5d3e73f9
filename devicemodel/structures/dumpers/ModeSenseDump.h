#pragma once
// Every mode page of a drive, as one MODE SENSE(10) returns them: the header
// (with the block descriptors) and one "ModePage" instance per page code,
// its bytes undecoded.
#include "devicemodel/core/AttributeComposite.h"

namespace Core {
class DeviceOperation;
}
namespace Interface::SysMod {
class SCSIDevice;
}

// Appends "MODE_SENSE_10" to the root, or its error structure when the
// command fails.
void DumpModeSense10(Core::DeviceOperation& operation, Interface::SysMod::SCSIDevice& transport,
                     Core::SharedAttributeComposite root);
