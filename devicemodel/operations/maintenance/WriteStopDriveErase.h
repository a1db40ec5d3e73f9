#pragma once
// Stops an erase the controller runs on a drive or volume and returns it to
// use (EndDriveErase). A sanitize cannot be stopped: the drive runs it to its
// end whatever the controller is told, so the filter keeps those away.
#include "devicemodel/core/Filter.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteStopDriveErase;

// Both visits apply the filter first: an unavailable device fails with its
// reason and nothing is sent.
class WriteStopDriveErase : public Schema::VisitorLogicalDrive,
                            public Schema::VisitorPhysicalDrive,
                            public CatalogueOperation<kWriteStopDriveErase> {
public:
    Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
    using CatalogueOperation<kWriteStopDriveErase>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// Available while an erase that can be stopped runs on a drive or volume
// that is not half of a split mirror's backup, behind a controller in order.
class WriteStopDriveEraseFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
