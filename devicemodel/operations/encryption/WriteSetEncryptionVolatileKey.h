#pragma once
// Acts on the volatile data keys of a logical drive that has them: backs
// them up to the remote key server, restores them from it (for a volume
// that lost its key with the power) or removes them there. On a physical
// drive it switches the keys as the drive-options operation does.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteSetEncryptionVolatileKey;

class WriteSetEncryptionVolatileKey : public Schema::VisitorLogicalDrive,
                                      public Schema::VisitorPhysicalDrive,
                                      public CatalogueOperation<kWriteSetEncryptionVolatileKey>,
                                      public Core::CapabilityPublisher {
public:
    Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
    using CatalogueOperation<kWriteSetEncryptionVolatileKey>::visit;

    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteSetEncryptionVolatileKeyFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

// A physical drive's complete answer: as for switching its keys, except
// that only a drive whose keys are volatile already is offered.
Core::FilterReturn CheckVolatileKeyPhysicalDrive(const Core::DevicePtr& drive, const Core::DevicePtr& controller);

} // namespace Operations
