#pragma once
// The power mode of an array controller in its diagnostic tree.
#include "devicemodel/core/AttributeComposite.h"

namespace Core {
class DeviceOperation;
}
namespace Interface::SysMod {
class BMICDevice;
}

// Sends GET POWER MODE and records "GET_POWER_MODE", with a bit entry for
// each set mode bit (0 to 2) of the operational and configured members; or
// the command's error structure when it fails.
void DumpGetPowerMode(Core::DeviceOperation& operation, Interface::SysMod::BMICDevice& transport,
                      Core::SharedAttributeComposite root);
