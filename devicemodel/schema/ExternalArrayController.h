#pragma once
// A controller reached through another controller (an external array
// attached to it). It has no channel of its own for controller commands and
// forwards them to the controller above; its identity is its address.
#include "devicemodel/core/CloneableInherit.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationRegistry.h"
#include "devicemodel/schema/BMICForwardDevice.h"
#include "devicemodel/schema/DeviceTransports.h"

#include <string>

namespace Schema {

class ExternalArrayController
    : public Common::CloneableInherit<Core::DeviceComposite, Core::DevicePtr, ExternalArrayController>,
      public BMICForwardDevice,
      public ScsiTransport,
      public Core::DeviceOperationRegistry<ExternalArrayController> {
public:
    explicit ExternalArrayController(const std::string& address);
    ExternalArrayController(const ExternalArrayController& other) = default;

    // Same device node and transport address.
    bool IsSameDevice(Core::DevicePtr other) override;
    // Controller prefix, ",EAC:" and the device number of the address.
    std::string BuildUniqueId() override;
    Core::OperationReturn AcceptOperation(Core::VisitorDevice& operation) override;
};

} // namespace Schema
