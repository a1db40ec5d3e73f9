#pragma once
// Moves an array's logical drives onto another set of as many drives of its
// interface and recording kind; the present data drives may stay in the
// set. The controller moves the data in the background and frees the old
// drives at the end.
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteMoveArray;

class WriteMoveArray : public Schema::VisitorArray,
                       public CatalogueOperation<kWriteMoveArray>,
                       public Core::CapabilityPublisher {
public:
    // "ATTR_NAME_UNIQUE_ID", exactly as many as the array's data drives: the
    // present ones preselected, and the unassigned drives of the array's
    // kind that hold where its highest volume ends.
    Common::shared_ptr<Core::Capability> GetCapability(Common::shared_ptr<Core::Device> device) override;

    // Refuses a locked controller, a drive too small, of another recording
    // kind or not offered, and another number of drives; then commits the
    // new drive map with no spares. Nothing is sent on a refusal.
    Core::OperationReturn visit(Schema::Array& array) override;

    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
