#pragma once
// Steps that several array operations take in the same way.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/OperationReturn.h"

namespace Operations {

// The opening checks of the move and replace filters, in their order: a data
// array that is not caching and holds volumes, a controller in good
// standing, transformation memory, a usable cache, the array's status OK (or
// only its spares too small), and ACE support.
Core::FilterReturn ApplyArrayRelocationPreconditions(const Core::DevicePtr& array);

// Whether an unassigned drive of this status may not form a new array:
// unsupported, in an erase, of no valid size, without a status, or (with
// predictive spare rebuild on) about to fail.
bool IsExcludedForNewArray(const Core::Device& drive, bool psr);

// Whether a new array may be built under the controller: the create test's
// answer, except that a controller exactly at its array limit still may
// while its logical-drive limit covers its arrays and volumes.
bool MayBuildNewArray(const Core::DevicePtr& owner, const Core::DeviceList& arrays);

// A locked controller takes no configuration: the lock-out filter's reason as
// a failure, or success.
Core::OperationReturn CheckControllerLockout(const Core::DevicePtr& controller);

} // namespace Operations
