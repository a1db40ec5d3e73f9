#pragma once
// The availability test that the performance-monitoring operations share.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"

namespace Operations {

// Unavailable with "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE" when the
// device has no owning controller, and with
// "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED" while that
// controller's "ATTR_NAME_LOGICAL_DRIVE_COUNT" is absent or reads as 0;
// otherwise `answer` is left as it was.
void ApplyConfiguredControllerTest(const Core::DevicePtr& device, Core::FilterReturn& answer);

} // namespace Operations
