#pragma once
// Downloads new microcode into a drive behind an array controller, through
// the drive's own SCSI transport: WRITE BUFFER for any drive, or, when the
// caller names a DOWNLOAD MICROCODE subcommand, the ATA command inside an
// ATA PASS-THROUGH. The image is held by the caller (ImageBuffer.h) and sent
// whole or in chunks; mode (or subcommand) 239 downloads with deferred
// activation and then activates. The drive's attributes are not reread.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteFlashPhysicalDrive;

class WriteFlashPhysicalDrive : public Schema::VisitorPhysicalDrive,
                                public CatalogueOperation<kWriteFlashPhysicalDrive>,
                                public Core::CapabilityPublisher {
public:
    // Address, size, mode, transfer size, and the subcommand on SATA drives.
    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    // Argument faults are refused before anything is sent or logged; a mode
    // outside the tables is "ATTR_VALUE_STATUS_ARGUMENT_INVALID" without a
    // name, after the start line. The first failed command ends the
    // download; the result then carries its status.
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
    using CatalogueOperation<kWriteFlashPhysicalDrive>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// The controller's health alone decides.
class WriteFlashPhysicalDriveFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
