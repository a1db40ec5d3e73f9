#pragma once
// Sets whether a logical drive may mix drive types: byte 131 of its
// configuration. Offered only while the experimental capability mask is on.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteSetVolumeMixFlag;

class WriteSetVolumeMixFlag : public Schema::VisitorLogicalDrive,
                              public CatalogueOperation<kWriteSetVolumeMixFlag>,
                              public Core::CapabilityPublisher {
public:
    // "ATTR_NAME_DRIVE_MIX": true or false (the default), the drive's state
    // marked current.
    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    // A value other than true or false is refused before anything is sent;
    // nothing but the flag changes in the configuration.
    Core::OperationReturn visit(Schema::LogicalDrive& logicalDrive) override;
    using CatalogueOperation<kWriteSetVolumeMixFlag>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    class VolumeVisibilityFilter : public Core::Filter {
    public:
        Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
    };
};

} // namespace Operations
