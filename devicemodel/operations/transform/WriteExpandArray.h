#pragma once
// Adds unassigned drives to an array as data drives and spreads its logical
// drives over them, either keeping the parity groups of RAID 50 and 60
// volumes or adding groups of the existing width. The controller then moves
// the data in the background ("…STATUS_EXPANDING").
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteExpandArray;

class WriteExpandArray : public Schema::VisitorArray,
                         public CatalogueOperation<kWriteExpandArray>,
                         public Core::CapabilityPublisher {
public:
    // "ATTR_NAME_EXPAND_TYPE" (plain, and parity-group expansion where the
    // controller and a RAID 50 or 60 volume allow it), each with the
    // unassigned drives of the array's interface and recording kind that are
    // large enough, and the allowed counts.
    Common::shared_ptr<Core::Capability> GetCapability(Common::shared_ptr<Core::Device> device) override;

    // Takes only a type and drives that the tree offers now
    // ("…_ARGUMENT_INVALID" naming the argument otherwise), refuses a locked
    // controller, too many drives and a mirror stripe too wide for an odd
    // drive count, then lets the planner commit. Nothing is sent on a
    // refusal.
    Core::OperationReturn visit(Schema::Array& array) override;

    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
