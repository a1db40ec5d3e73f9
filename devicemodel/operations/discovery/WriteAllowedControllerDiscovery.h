#pragma once
// Replaces the allowed-controller mask: the mask type (allow-list or
// deny-list) and the controller names it lists. Takes effect at the next
// reenumeration of the root.
#include "devicemodel/core/ModRoot.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"

namespace Operations {

extern const OperationRow kWriteAllowedControllerDiscovery;

class WriteAllowedControllerDiscovery : public CatalogueOperation<kWriteAllowedControllerDiscovery>,
                                        public Schema::VisitorModRoot,
                                        public Core::CapabilityPublisher {
public:
    // "ATTR_NAME_MASK_TYPE": enabled or disabled; "ATTR_NAME_CONTROLLER_NAME":
    // the names, each an argument of action set.
    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    Core::OperationReturn visit(Schema::ModRoot& root) override;
    using CatalogueOperation<kWriteAllowedControllerDiscovery>::visit;
};

} // namespace Operations
