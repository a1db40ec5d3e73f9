#pragma once
// What a controller may be used for: the host-bus-adapter, mixed and array
// modes it supports and runs (now and after the next restart), why its array
// configuration is disabled, and the counts of its arrays, logical drives and
// physical drives by role.
#include "devicemodel/schema/ArrayController.h"

namespace Core {
class DeviceOperation;
}

namespace Operations {

// ATTR_NAME_CONTROLLER_MODE and the HBA-mode attributes. Sends SENSE
// CONTROLLER PARAMETERS when a host-bus-adapter or mixed mode is supported;
// its failure only leaves the pending-mode attributes as they were.
void PublishControllerMode(Core::DeviceOperation& operation, Schema::ArrayController& controller,
                           const Schema::IdentifyControllerBuffer& identify);

// ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS and the unsupported-drive flags.
void PublishDisabledConfigStatus(Core::DeviceOperation& operation, Schema::ArrayController& controller,
                                 const Schema::IdentifyControllerBuffer& identify);

// The counts from the devices below the controller (they must have been read
// already) and the warning about write-back SSD caching without a battery.
void PublishConfigurationCounts(Core::DeviceOperation& operation, Schema::ArrayController& controller);

} // namespace Operations
