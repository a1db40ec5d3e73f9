#pragma once
// Ends the SSD caching pairing of a cached primary volume; both volumes stay.
// A write-back pairing must first be changed to write-through (its cache
// may hold data the primary lacks), unless it already failed at power-up.
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteDeleteSSDCaching;

class WriteDeleteSSDCaching : public Schema::VisitorLogicalDrive,
                              public CatalogueOperation<kWriteDeleteSSDCaching>,
                              public Core::CapabilityPublisher {
public:
    // "ATTR_NAME_CACHE_DESTROY_TYPE": forced, then safe; neither marked. The
    // controller is sent the same command for both.
    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    // Sends the destroy command for the volume's cache volume through the
    // volume. Without "ATTR_NAME_CACHE_LUN" nothing is sent and the answer is
    // "ATTR_VALUE_STATUS_ARGUMENT_INVALID" naming it.
    Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
    using CatalogueOperation<kWriteDeleteSSDCaching>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// A primary volume with a cache volume, not in write-back unless its pairing
// failed at power-up.
class WriteDeleteSSDCachingFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
