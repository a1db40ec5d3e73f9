#pragma once
// Device health for the REST tree: the device's state attributes are matched
// against the status rule tables of its kind, and the highest level of the
// messages raised becomes its health.
#include "app/startup/StatusMessageSet.h"
#include "common/Vector.h"
#include "devicemodel/core/Device.h"

#include <string>

namespace VWDCOMMON {

// {State, Health, HealthRollup}: State is always "NA", the other two are the
// name of the highest message level ("STATUS_INFO" when none fires). There
// is no roll-up over child devices.
Common::vector<std::string> GetDeviceHealth(Core::DevicePtr device);

// Appends one message per rule that holds. An identifier ending in ":EM"
// (a controller's encryption view) takes only the encryption-view rules,
// one ending in ":CC" (its cache view) none; any other is dispatched by the
// device's type.
void BuildDeviceStatusMessages(std::string identifier, Core::DevicePtr device, StatusMessageSet& set);

} // namespace VWDCOMMON
