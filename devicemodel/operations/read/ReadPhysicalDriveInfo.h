#pragma once
// The read that fills the attributes of every physical drive behind an array
// controller in each reenumeration: interface, place and paths, exposure to
// the operating system, sanitize support, and (when the controller answered
// IDENTIFY PHYSICAL DRIVE) status, erase state, identity, firmware,
// temperatures and capacity.
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/PhysicalDrive.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kReadPhysicalDriveInfo;

class ReadPhysicalDriveInfo : public Schema::VisitorPhysicalDrive, public CatalogueOperation<kReadPhysicalDriveInfo> {
public:
    using Core::DeviceOperation::visit;
    // Always a success: a failed identify shows only in the drive's status.
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
};

} // namespace Operations
