#pragma once
// A SAS expander: reached directly by SCSI and SMP requests over its address
// and by controller commands through the controller above it. Its device
// number is always read from its address.
#include "devicemodel/core/CloneableInherit.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationRegistry.h"
#include "devicemodel/schema/BMICForwardDevice.h"
#include "devicemodel/schema/DeviceTransports.h"

#include <string>

namespace Schema {

class Expander : public Common::CloneableInherit<Core::DeviceComposite, Core::DevicePtr, Expander>,
                 public BMICForwardDevice,
                 public ScsiTransport,
                 public Core::DeviceOperationRegistry<Expander> {
public:
    explicit Expander(const std::string& address);
    Expander(const Expander& other) = default;

    // Same device node and transport address.
    bool IsSameDevice(Core::DevicePtr other) override;
    // Controller prefix, ",E:" and the device number of the address.
    std::string BuildUniqueId() override;
    Core::OperationReturn AcceptOperation(Core::VisitorDevice& operation) override;
};

} // namespace Schema
