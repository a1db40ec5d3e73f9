#pragma once
// A plain host bus adapter (one that is not an array controller): a top-level
// device that storage enclosures, storage volumes and non-array drives are
// found behind. Everything that identifies it is in its attributes.
#include "devicemodel/core/CloneableInherit.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationRegistry.h"
#include "devicemodel/schema/DeviceTransports.h"

#include <string>

namespace Schema {

class HostBusAdapter
    : public Common::CloneableInherit<Core::DeviceComposite, Core::DevicePtr, HostBusAdapter>,
      public ScsiTransport,
      public Core::DeviceOperationRegistry<HostBusAdapter> {
public:
    explicit HostBusAdapter(const std::string& address);
    HostBusAdapter(const HostBusAdapter& other) = default;

    bool IsSameDevice(Core::DevicePtr other) override;
    // "HBA:" and the first location the attributes offer: the port's world
    // wide name, the first SAS address, the PCI location (domain_bus_device_
    // function, parts that are absent left out), the device or subsystem
    // identifier or the marketing name. Built afresh on every call, so it
    // follows the attributes. An adapter that offers none of them is told
    // apart by its address.
    std::string BuildUniqueId() override;
    Core::OperationReturn AcceptOperation(Core::VisitorDevice& operation) override;

private:
    std::string LocationText() const;
};

} // namespace Schema
