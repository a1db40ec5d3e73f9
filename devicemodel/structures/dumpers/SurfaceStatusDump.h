#pragma once
// The surface-analysis state of an array controller in its diagnostic tree.
#include "devicemodel/core/AttributeComposite.h"

namespace Core {
class DeviceOperation;
}
namespace Interface::SysMod {
class BMICDevice;
}

// Sends the surface status sense and records "SURFACE_STATUS". Elements of
// the per-drive arrays that belong to a drive present under the controller
// get an index entry naming it (pdwCurrentBlock counts its drives per port);
// wCurrentVolume names its logical drive on a controller with extended drive
// maps. Above 32 logical drives the six extended logical-drive arrays
// follow, above 128 physical drives qwExtendedCurrentBlock; each is sized
// in elements, and one placed outside the answer reads as zeros.
void DumpSurfaceStatus(Core::DeviceOperation& operation, Interface::SysMod::BMICDevice& transport,
                       Core::SharedAttributeComposite root);
