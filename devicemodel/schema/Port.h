#pragma once
// One port of an array controller, a child of the controller. The devices
// behind a port are linked to it by the port association, not as children.
#include "devicemodel/core/CloneableInherit.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationRegistry.h"
#include "devicemodel/schema/BMICForwardDevice.h"

#include <cstdint>
#include <string>

namespace Schema {

class Port : public Common::CloneableInherit<Core::DeviceComposite, Core::DevicePtr, Port>,
             public BMICForwardDevice,
             public Core::DeviceOperationRegistry<Port> {
public:
    // The port discovery numbers a controller's ports with one running count.
    explicit Port(std::uint16_t portNumber);
    Port(const Port& other) = default;

    std::uint16_t GetPortNumber() const { return portNumber_; }

    // The same port number. A rediscovered port has no parent yet when it is
    // compared, so its identifier cannot tell; the parent only compares its
    // own children.
    bool IsSameDevice(Core::DevicePtr other) override;
    // The owning (array or failed) controller's identifier, ",Port:" and the
    // number; "xxx" while the port has no parent.
    std::string BuildUniqueId() override;
    Core::OperationReturn AcceptOperation(Core::VisitorDevice& operation) override;

private:
    std::uint16_t portNumber_;
};

} // namespace Schema
