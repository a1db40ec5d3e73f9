#pragma once
// Switches the controller cache (the array accelerator) on or off for some
// logical drives, keeping it as it is for every other one.
#include "common/List.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationReturn.h"

#include <cstdint>

namespace Operations {

// Senses the cache configuration, takes the drives whose accelerator is on
// now ("ATTR_NAME_ARRAY_ACCELERATOR" enabled), adds or removes the given
// drive numbers and writes the complement as the cache-disabled map. Drive
// numbers beyond the map are ignored. The result holds the failure of the
// sense or the write; an extended map that does not lie within the sensed
// structure is a failure with nothing sent.
Core::OperationReturn SetArrayAcceleratorForLogicalDrives(const Core::DevicePtr& controller, bool enable,
                                                          const Common::list<std::uint16_t>& driveNumbers);

} // namespace Operations
