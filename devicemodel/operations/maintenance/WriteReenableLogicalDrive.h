#pragma once
// Brings a disabled volume back into service: one whose expansion failed
// (bypass, 0x52), one whose exchanged media the controller waits to have
// accepted (0xE0), and an encrypted volume that failed waiting for its key
// (encoded again over the live encryption login).
#include "devicemodel/core/Filter.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteReenableLogicalDrive;

class WriteReenableLogicalDrive : public Schema::VisitorLogicalDrive,
                                  public CatalogueOperation<kWriteReenableLogicalDrive> {
public:
    // Does not reenumerate; its callers do.
    Core::OperationReturn visit(Schema::LogicalDrive& logicalDrive) override;
    using CatalogueOperation<kWriteReenableLogicalDrive>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// Not a backup volume, its array usable, the volume disabled, and for a
// key-waiting volume a live crypto-officer login outside one-button mode.
class WriteReenableLogicalDriveFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
