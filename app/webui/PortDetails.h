#pragma once
// The detail sections of a controller port.
#include "app/webui/OPLDeviceManager.h"

namespace VWDOPL_PRIVATE {

// Level 0 and up: "L0" with label, icon and device type; level 3 and up also
// "STR_PORT_DETAILS" with the port's location, connection number and cable
// state as stored. Nothing for a negative level.
DetailSections BuildPortDetails(Core::DevicePtr port, int level);

} // namespace VWDOPL_PRIVATE
