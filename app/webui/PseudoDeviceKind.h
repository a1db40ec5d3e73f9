#pragma once
// Whether a controller shows one of the pseudo-devices the browser hangs
// below it.
#include "devicemodel/core/Device.h"

#include <string>

namespace VWDOPL_PRIVATE {

// A controller in HBA mode shows none. Otherwise "cache": unless it is an
// HBA-type adapter; "encryption": when it supports encryption. Any other
// kind: false.
bool PseudoDeviceKind(Core::DevicePtr controller, const std::string& kind);

} // namespace VWDOPL_PRIVATE
