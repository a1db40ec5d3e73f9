#pragma once
// The encryption manager: the node an encryption-capable controller shows
// below itself (its id followed by ":EM"), its detail entry, and the
// dashboard that shows the controller's encryption settings, each linked to
// the page that changes it.
#include "app/webui/OPLDeviceManager.h"
#include "app/webui/PresentationServices.h"

#include <string>
#include <vector>

namespace VWDOPL {

// The selected controller's ":EM" id (the selected id itself when it is one),
// with its alias to the controller; nothing unless exactly one controller
// that shows the node is selected.
void EnumerateEncryptionManagers(std::vector<std::string>& ids);

} // namespace VWDOPL

namespace VWDOPL_PRIVATE {

// "L0" of the encryption manager; nothing for a negative level.
DetailSections BuildEncryptionDashboardSections(Core::DevicePtr controller, int level);

} // namespace VWDOPL_PRIVATE
