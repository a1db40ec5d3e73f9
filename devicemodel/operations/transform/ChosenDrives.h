#pragma once
// How the visits that take drives by "ATTR_NAME_UNIQUE_ID" find them, and the
// capability nodes their trees share.
#include "common/SharedPtr.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/schema/PhysicalDrive.h"

#include <cstdint>
#include <string>

namespace Operations {

// The physical drive below `controller` that `id` names; null when the id
// names nothing, another kind of device, or a drive without a device
// number (it could not be put in a drive map).
Schema::PhysicalDrive* FindChosenDrive(const Core::DevicePtr& controller, const std::string& id);

// Argument status "…ARGUMENT_INVALID" for "ATTR_NAME_UNIQUE_ID".
void RefuseChosenDrive(Core::OperationReturn& result);

// A failure with `reason` as "ATTR_NAME_OPERATION_FAILURE_REASON".
Core::OperationReturn FailureWithReason(const char* reason);

// A closed drive parameter, multiple choice, with equal minimum and maximum.
Common::shared_ptr<Core::Capability> NewDriveParameter(std::uint64_t count);

// An instance of a device's unique identifier.
Common::shared_ptr<Core::Capability> NewDriveInstance(const Core::Device& drive, bool isDefault, bool isCurrent);

} // namespace Operations
