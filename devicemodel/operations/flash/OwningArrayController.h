#pragma once
// The array controller a device sits behind. A failed controller, or none,
// gives null: commands that go through the controller have nowhere to go.
#include "common/SharedPtr.h"
#include "devicemodel/core/Device.h"

namespace Schema {
class ArrayController;
} // namespace Schema

namespace Operations {

Common::shared_ptr<Schema::ArrayController> OwningArrayController(const Core::DevicePtr& device);

} // namespace Operations
