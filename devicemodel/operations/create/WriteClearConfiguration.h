#pragma once
// Removes a controller's whole array configuration: every logical drive and
// array, and the controller's boot-volume entries with them. A controller
// that supports it receives one clear command; on others the logical drives
// are deleted one by one. The partition-table signatures of the volumes are
// disabled first, so that a volume later made over the same blocks does not
// show the old partitions. The operation does not reenumerate: the arrays
// are marked deleted and vanish at the next rediscovery.
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteClearConfiguration;

class WriteClearConfiguration : public Schema::VisitorArrayController,
                                public CatalogueOperation<kWriteClearConfiguration> {
public:
    // A volume in use by the operating system stops the clear unless
    // "ATTR_NAME_CLEAR_CONFIGURATION_FORCED" is "ATTR_VALUE_CLEAR_CONFIGURATION_FORCED_TRUE"
    // or "true". A failed clear command puts the disabled signatures back.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// A controller that holds a configuration, and whose status and mode allow
// configuration work.
class DeleteableConfigurationFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
