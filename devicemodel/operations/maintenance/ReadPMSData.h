#pragma once
// One sample of a controller's performance-monitoring statistics, returned
// as attribute groups (the controller's, then one per logical drive and per
// physical drive); the device tree is not changed.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kReadPMSData;

class ReadPMSData : public Schema::VisitorArrayController,
                    public CatalogueOperation<kReadPMSData>,
                    public Core::AttributeCompositePublisher,
                    public Core::CapabilityPublisher {
public:
    // Arguments, both required: "ATTR_NAME_RESET_PMS_COUNTERS" (..._TRUE or
    // ..._FALSE) and "ATTR_NAME_PMS_DATA_TYPE" (..._AVERAGES or ..._RAW). The
    // sample is the result's "ATTR_NAME_PMS_DATA" group.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kReadPMSData>::visit;

    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// Offered on a controller that has logical drives.
class ReadPMSDataFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
