#pragma once
// Has a controller write its cache contents to the drives, then either keep
// the cache on or turn it off until it is enabled again.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteFlushDisableCache;

class WriteFlushDisableCache : public Schema::VisitorArrayController,
                               public CatalogueOperation<kWriteFlushDisableCache>,
                               public Core::CapabilityPublisher {
public:
    // "ATTR_NAME_CACHE_FLAG": disable, or flush (the default).
    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    // Sends the flag block (0xC2): "ATTR_VALUE_CACHE_FLAG_DISABLE" flushes and
    // disables, any other value only flushes. Without the argument nothing is
    // sent and the argument is reported missing.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kWriteFlushDisableCache>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// Offered where a cache board is present.
class FlushDisableCacheFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
