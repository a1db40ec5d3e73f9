#pragma once
// Joins two arrays that were split from one mirrored array back into one:
// each logical drive of the visited array pairs with the partner's logical
// drive at the same place (by data offset), and the controller merges each
// pair into one mirrored logical drive. Offered in the offline environment
// only.
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteJoinArray;

class WriteJoinArray : public Schema::VisitorArray,
                       public CatalogueOperation<kWriteJoinArray>,
                       public Core::CapabilityPublisher {
public:
    // The matching partner arrays, each with one class per volume pair
    // (which volume to keep), then "ATTR_NAME_EXPOSE_JOIN_VOLUME"; an empty
    // root when no array matches.
    Common::shared_ptr<Core::Capability> GetCapability(Common::shared_ptr<Core::Device> device) override;

    // Refuses, sending nothing, a partner that is not named, not found, or
    // has fewer logical drives than this array; then joins pair by pair and
    // stops at the first pair whose signatures do not cross-match.
    Core::OperationReturn visit(Schema::Array& array) override;

    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
