#pragma once
// Creates an array on a controller from unassigned drives that the caller
// names by "ATTR_NAME_UNIQUE_ID" arguments. The array lives only in the
// device tree until its first logical drive is created: the controller
// learns of it from that drive's configuration. A caching array goes through
// the same visit with the caching flag set.
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteCreateArray;

class WriteCreateArray : public Schema::VisitorArrayController,
                         public CatalogueOperation<kWriteCreateArray>,
                         public Core::CapabilityPublisher {
public:
    // The unassigned, usable drives of the controller grouped by interface
    // (and shingled recording), one "ATTR_NAME_INTERFACE" choice per group,
    // in a fixed order with the first as default; empty when there is none.
    Common::shared_ptr<Core::Capability> GetCapability(Common::shared_ptr<Core::Device> device) override;

    // Every named drive must be an unassigned physical drive of this
    // controller in a usable state, with a device number below the
    // controller's physical-drive limit: else "ATTR_VALUE_STATUS_ARGUMENT_INVALID"
    // naming "ATTR_NAME_UNIQUE_ID". Drives of mixed interface or recording,
    // SAS drives on a controller that reports unsupported SAS drives, a
    // non-SSD for a caching array, or no drive at all fail with the
    // invalid-drive-type reason. Drives become data drives only once the
    // array is built, so a refused set changes nothing.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    bool IsCachingArray() const { return caching_; }

protected:
    bool caching_ = false;
};

} // namespace Operations
