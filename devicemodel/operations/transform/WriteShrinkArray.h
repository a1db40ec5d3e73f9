#pragma once
// Takes data drives out of an array and spreads its logical drives over the
// drives that stay, either keeping the parity groups of RAID 50 and 60
// volumes or removing whole groups.
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteShrinkArray;

class WriteShrinkArray : public Schema::VisitorArray,
                         public CatalogueOperation<kWriteShrinkArray>,
                         public Core::CapabilityPublisher {
public:
    // "ATTR_NAME_SHRINK_TYPE" with the array's data drives and how many of
    // them can go (in steps the levels allow, leaving room for the volumes).
    Common::shared_ptr<Core::Capability> GetCapability(Common::shared_ptr<Core::Device> device) override;

    // Takes only an offered type and the array's own data drives
    // ("…_ARGUMENT_INVALID" naming the argument otherwise), checks the drive
    // count and the room left, then lets the planner commit. Spares smaller
    // than the smallest drive left are given up first.
    Core::OperationReturn visit(Schema::Array& array) override;

    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
