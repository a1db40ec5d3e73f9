#pragma once
// Collects the configuration data that a controller keeps on each of its
// drives and publishes it as a diagnostic tree (see
// devicemodel/structures/ConfigurationData.h).
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kReadConfigurationData;

class ReadConfigurationData : public Schema::VisitorArrayController,
                              public CatalogueOperation<kReadConfigurationData>,
                              public Core::AttributeCompositePublisher {
public:
    using Core::DeviceOperation::visit;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
