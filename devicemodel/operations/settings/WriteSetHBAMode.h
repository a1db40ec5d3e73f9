#pragma once
// Switches a whole controller between array operation and HBA mode for its
// next start: the HBA flags of the stored controller parameters, sensed and
// written back whole. Controllers that choose per port use the port-mode
// setting instead, and this one refuses them.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteSetHBAMode;

class WriteSetHBAMode : public Schema::VisitorArrayController,
                        public CatalogueOperation<kWriteSetHBAMode>,
                        public Core::CapabilityPublisher {
public:
    // "ATTR_NAME_HBA_MODE" (enable, disable) on controllers that support HBA
    // mode; an empty root otherwise.
    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    // Without the argument only the parameters are sensed.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kWriteSetHBAMode>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteSetHBAModeFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
