#pragma once
// Gives a logical drive a new label. The controller takes the label only
// with the drive's volume identifier, so the drive is identified first.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteSetLogicalDriveName;

class WriteSetLogicalDriveName : public Schema::VisitorLogicalDrive,
                                 public CatalogueOperation<kWriteSetLogicalDriveName>,
                                 public Core::CapabilityPublisher {
public:
    // One open text of 0 to 64 characters, the drive's label as current.
    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    // Labels longer than 64 characters are cut and other bytes than
    // printable ASCII become blanks, without an error; an empty label clears.
    Core::OperationReturn visit(Schema::LogicalDrive& logicalDrive) override;
    using CatalogueOperation<kWriteSetLogicalDriveName>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// The controller is usable and the drive configured and not initialising.
class WriteSetLogicalDriveNameFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
