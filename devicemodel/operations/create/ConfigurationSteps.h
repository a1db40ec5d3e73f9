#pragma once
// What the operations that configure a whole controller share: they run the
// devices' own offered creation operations one after another and refresh
// the tree between the steps.
#include "common/SharedPtr.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationReturn.h"

#include <string>

namespace Operations {

// The first array below `root` with that "ATTR_NAME_ARRAY_NUMBER" text.
Core::DevicePtr FindArrayNumbered(const Core::DevicePtr& root, const std::string& number);

// The physical drives below `root` with that "ATTR_NAME_DRIVE_TYPE" value
// ("ATTR_VALUE_DRIVE_TYPE_UNASSIGNED" ...), in tree order.
Core::DeviceList FindPhysicalDrivesOfType(const Core::DevicePtr& root, const char* driveType);

// The parameter `name` directly below a node of a parameter tree; null when
// there is none or the node is null.
Common::shared_ptr<Core::Capability> ParameterBelow(const Common::shared_ptr<Core::Capability>& node, const char* name);

// Reenumerates the device with the default predicate. A step is only as good
// as the tree it leaves: any failed entry in the reenumeration's results
// turns the step's result into a bare "ATTR_VALUE_STATUS_FAILURE".
void ReenumerateAfterStep(const Core::DevicePtr& device, Core::OperationReturn& result);

} // namespace Operations
