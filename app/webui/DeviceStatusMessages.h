#pragma once
// The status messages the browser shows for a device: the generator walks a
// device (and, when asked, its subtree) and runs the rule tables of each
// device's kind into one set; the set's rows travel to the browser with the
// device's details.
#include "app/startup/StatusMessageSet.h"
#include "devicemodel/core/Device.h"

#include <string>

namespace VWDOPL_PRIVATE {

using VWDCOMMON::StatusMessageSet;
using VWDCOMMON::StatusRows;

// Adds one message: the highest level and the level's counter follow it.
void TallyStatusLevels(StatusMessageSet& set, const _StatusMessage& message);

// Messages are labelled with `label`, the device's unique id or a pseudo-
// device id. A label ending in ":EM" runs only the encryption-manager rules
// on the device (a controller), one ending in ":CC" nothing; neither
// recurses. With `recurse`, an encryption-capable controller's ":EM" messages
// follow its own, then every child's subtree in child order, each child
// recorded in the device manager under its unique id so that the browser can
// address it by the label it sees.
void GenerateDeviceStatusMessages(const std::string& label, Core::DevicePtr device, StatusMessageSet& set,
                                  bool recurse);

} // namespace VWDOPL_PRIVATE
