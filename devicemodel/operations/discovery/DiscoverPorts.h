#pragma once
// Gives every array controller one port child per connector, internal ports
// first, with name, location, SAS address, connection mode and (on the
// families that manage their cables) the cable's state. The port-to-device
// association links drives to these ports.
#include "devicemodel/core/Filter.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Interface::SysMod {
class BMICDevice;
}

namespace Operations {

extern const OperationRow kDiscoverPorts;

// Ports are offered on every controller.
class DiscoverPortsFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

class DiscoverPorts : public CatalogueOperation<kDiscoverPorts>, public Schema::VisitorArrayController {
public:
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kDiscoverPorts>::visit;

    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // The visit's work, with the channel the commands go through.
    Core::OperationReturn DiscoverControllerPorts(Schema::ArrayController& controller,
                                                  Interface::SysMod::BMICDevice& transport);
};

} // namespace Operations
