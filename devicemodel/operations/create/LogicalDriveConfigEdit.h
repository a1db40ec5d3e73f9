#pragma once
// Read-modify-write of one logical drive's configuration: sensed from the
// controller, changed by the caller, written back whole (with the extended
// part the controller answered).
#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/schema/LogicalDriveConfig.h"

#include <functional>

namespace Operations {

// Runs only while `result` is a success; a failed sense skips the change and
// the write. Failures are recorded in `result`.
void EditLogicalDriveConfig(Core::Device& logicalDrive, Core::OperationReturn& result,
                            const std::function<void(Schema::LogicalDriveConfigBuffer&)>& change);

} // namespace Operations
