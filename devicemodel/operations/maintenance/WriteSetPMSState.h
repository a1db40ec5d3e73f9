#pragma once
// Switches a controller's performance-monitoring statistics on or off. The
// controller keeps the state; samples are read with ReadPMSData.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteSetPMSState;

class WriteSetPMSState : public Schema::VisitorArrayController,
                         public CatalogueOperation<kWriteSetPMSState>,
                         public Core::CapabilityPublisher {
public:
    // Argument "ATTR_NAME_PMS_STATE": "ATTR_VALUE_PMS_STATE_ENABLED" sends the
    // start command, "ATTR_VALUE_PMS_STATE_DISABLED" the stop command; any
    // other text sends nothing. A refused start names its reason in
    // "ATTR_NAME_OPERATION_FAILURE_REASON".
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kWriteSetPMSState>::visit;

    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// Offered on controllers of the firmware families that monitor their
// performance, once they have logical drives.
class WriteSetPMSStateFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
