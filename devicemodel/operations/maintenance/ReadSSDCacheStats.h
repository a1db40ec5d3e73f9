#pragma once
// The hit and miss counters of an SSD caching pair (a cached primary volume
// and the caching volume that serves it), with the read and write hit rates,
// as attributes of the result; nothing on the controller or in the tree
// changes.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kReadSSDCacheStats;

class ReadSSDCacheStats : public Schema::VisitorLogicalDrive,
                          public CatalogueOperation<kReadSSDCacheStats>,
                          public Core::AttributeCompositePublisher,
                          public Core::CapabilityPublisher {
public:
    // A primary volume reports the counters of its caching volume. The
    // sense always reaches the controller, so every read is fresh; when it
    // fails the result carries its status and no counters.
    Core::OperationReturn visit(Schema::LogicalDrive& logicalDrive) override;
    using CatalogueOperation<kReadSSDCacheStats>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// Offered on either end of a caching pair of a controller with SSD caching.
class ReadSSDCacheStatsFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
