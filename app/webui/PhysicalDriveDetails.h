#pragma once
// The detail pane of a physical drive behind an array controller or a host
// bus adapter.
#include "app/webui/OPLDeviceManager.h"

namespace VWDOPL_PRIVATE {

// Level 0 to 2: "L0" (which reads nothing but the drive and its subtree);
// 3 and up the whole pane, whose controller rows come from the master device
// and are left out without one. Negative: nothing.
DetailSections BuildPhysicalDriveDetails(Core::DevicePtr drive, int level);

} // namespace VWDOPL_PRIVATE
