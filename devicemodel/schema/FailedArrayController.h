#pragma once
// Stands in the tree for an array controller that reports a failure. It
// carries the key an ArrayController of that controller would carry, but the
// two never match: a controller that recovers comes back as a new device.
#include "devicemodel/core/CloneableInherit.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationRegistry.h"

#include <string>

namespace Schema {

class FailedArrayController
    : public Common::CloneableInherit<Core::DeviceComposite, Core::DevicePtr, FailedArrayController>,
      public Core::DeviceOperationRegistry<FailedArrayController> {
public:
    explicit FailedArrayController(const std::string& key);
    FailedArrayController(const FailedArrayController& other) = default;

    const std::string& GetKey() const { return key_; }

    bool IsSameDevice(Core::DevicePtr other) override;
    // "FAC:" and the key, whatever the parent.
    std::string BuildUniqueId() override;
    Core::OperationReturn AcceptOperation(Core::VisitorDevice& operation) override;

private:
    std::string key_;
};

} // namespace Schema
