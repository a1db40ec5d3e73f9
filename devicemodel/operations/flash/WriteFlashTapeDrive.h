#pragma once
// Downloads new firmware into a tape drive with WRITE BUFFER, through the
// tape drive's own SCSI transport: the drive road of WriteFlashPhysicalDrive
// with a buffer ID of the caller's choice, modes 4 and 6 as well, no ATA
// road, and the full status of every command object in the log.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteFlashTapeDrive;

class WriteFlashTapeDrive : public Schema::VisitorTapeDrive,
                            public CatalogueOperation<kWriteFlashTapeDrive>,
                            public Core::CapabilityPublisher {
public:
    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    Core::OperationReturn visit(Schema::TapeDrive& tape) override;
    using CatalogueOperation<kWriteFlashTapeDrive>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// The controller's health alone decides.
class WriteFlashTapeDriveFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
