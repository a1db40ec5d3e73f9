#pragma once
// Changes the write policy and, when given, the outstanding-command limits
// of an SSD caching pairing. Offered on either volume of the pair; the
// pairing's current settings are read from the volume's configuration and
// sent back changed, always through the primary volume.
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteManageSSDCaching;

class WriteManageSSDCaching : public Schema::VisitorLogicalDrive,
                              public CatalogueOperation<kWriteManageSSDCaching>,
                              public Core::CapabilityPublisher {
public:
    // "ATTR_NAME_CACHE_WRITE_POLICY": write-back (not on caching version "1"
    // controllers) and write-through (the default), the volume's own marked
    // current.
    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    // An unknown policy or a command limit above 64 is refused naming the
    // argument, and nothing is sent. A failed sense or a volume in no
    // pairing answers a plain "ATTR_VALUE_STATUS_FAILED"; so does a cache
    // volume whose primary is not in the tree.
    Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
    using CatalogueOperation<kWriteManageSSDCaching>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// A caching version above "1", a volume of a pairing, and a pairing that is
// good or flushing.
class WriteManageSSDCachingFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
