#pragma once
// Changes one logical drive's RAID level, stripe size and, for RAID 50 and
// 60, parity group count in place. The tree offers only the combinations
// that fit the array's space and that the controller's transformation
// memory can carry; the layout planner lays the array out again and sends
// the changed configurations, and the controller then transforms in the
// background.
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteMigrateLogicalDrive;

class WriteMigrateLogicalDrive : public Schema::VisitorLogicalDrive,
                                 public CatalogueOperation<kWriteMigrateLogicalDrive>,
                                 public Core::CapabilityPublisher {
public:
    // "ATTR_NAME_RAID" -> ("ATTR_NAME_PARITY_GROUP_COUNT" for RAID 50 and 60
    // ->) "ATTR_NAME_STRIPE_SIZE", from the controller's levels and stripe
    // sizes; with experimental features on, parity distribution and shift
    // for parity levels. Empty when nothing fits.
    Common::shared_ptr<Core::Capability> GetCapability(Common::shared_ptr<Core::Device> device) override;

    // A level, group count, stripe size, distribution or shift the tree does
    // not offer now is "…ARGUMENT_INVALID" naming it, and nothing is sent.
    // Otherwise the planner's commit result; the plan is released.
    Core::OperationReturn visit(Schema::LogicalDrive& logicalDrive) override;
    using CatalogueOperation<kWriteMigrateLogicalDrive>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
