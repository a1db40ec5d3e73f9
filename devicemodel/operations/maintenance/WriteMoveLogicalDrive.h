#pragma once
// Moves one logical drive off its array, either behind the volumes of
// another data array with as many data drives and enough free space, or
// onto a new array built from unassigned drives of one interface. The
// layout planner places the volume and sends its configuration; the source
// array then closes the gap the volume left (or, left empty, goes at the
// next discovery).
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteMoveLogicalDrive;

class WriteMoveLogicalDrive : public Schema::VisitorLogicalDrive,
                              public CatalogueOperation<kWriteMoveLogicalDrive>,
                              public Core::CapabilityPublisher {
public:
    // "ATTR_NAME_MOVE_TYPE": the existing arrays that qualify, and new arrays
    // by interface with exactly as many candidate drives as the source has
    // data drives. The root carries the unavailable reason when neither
    // exists.
    Common::shared_ptr<Core::Capability> GetCapability(Common::shared_ptr<Core::Device> device) override;

    // Takes only a type, target array or drives the tree offers now
    // ("…ARGUMENT_INVALID" naming the argument; drives of two interfaces are
    // "…INVALID_DRIVE_TYPE"), nothing sent. A new array exists in the tree
    // only until its volume's configuration is refused: then it goes again
    // and its drives are unassigned once more.
    Core::OperationReturn visit(Schema::LogicalDrive& logicalDrive) override;
    using CatalogueOperation<kWriteMoveLogicalDrive>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
