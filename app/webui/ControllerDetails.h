#pragma once
// The detail pane of an array controller (a failed one too), and the display
// keys of a controller's location and name, which other panes use for their
// links to the controller.
#include "app/webui/OPLDeviceManager.h"

#include <string>

namespace VWDOPL_PRIVATE {

// Location and name keys by slot, blade slot and embedding; the outputs keep
// "STR_CONTROLLER_LOCATION_UNKNOWN" and empty names unless the controller has
// both a slot and a name. `marketingName` is left alone in that case.
void ControllerLocationText(Core::DevicePtr controller, bool& embedded, std::string& location, std::string& name,
                            std::string& marketingName);

// The name output of ControllerLocationText, or with `marketing` its
// marketing-name output.
std::string ControllerNameText(Core::DevicePtr controller, bool marketing);

// Level 0 to 2: "L0"; 3 and up the whole pane; negative: nothing.
DetailSections BuildControllerDetails(Core::DevicePtr controller, int level);

} // namespace VWDOPL_PRIVATE
