#pragma once
// One operation for the five changes of an array's data drives: expanding
// (by drives or by parity groups), moving, shrinking (by drives or by parity
// groups), replacing by a new array of another interface and mirroring.
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteManageDataDrives;

class WriteManageDataDrives : public Schema::VisitorArray,
                              public CatalogueOperation<kWriteManageDataDrives>,
                              public Core::CapabilityPublisher {
public:
    // "ATTR_NAME_TRANSFORMATION_TYPE" with each possible change, its drives
    // and counts; the first possible change is the default.
    Common::shared_ptr<Core::Capability> GetCapability(Common::shared_ptr<Core::Device> device) override;

    // Takes only a change, interface and drives the tree offers now, in a
    // count it allows ("…ARGUMENT_INVALID" or "…INVALID_NUMBER_OF_DISKS",
    // nothing sent), refuses a locked controller, then lets the planner
    // commit the change.
    Core::OperationReturn visit(Schema::Array& array) override;

    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
