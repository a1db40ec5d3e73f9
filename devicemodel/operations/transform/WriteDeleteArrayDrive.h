#pragma once
// Takes failed or empty data drives out of an array: its logical drives are
// written anew on the drives that remain.
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteDeleteArrayDrive;

class WriteDeleteArrayDrive : public Schema::VisitorArray,
                              public CatalogueOperation<kWriteDeleteArrayDrive>,
                              public Core::CapabilityPublisher {
public:
    // "ATTR_NAME_UNIQUE_ID", one to all of the array's data drives; a drive
    // that reports no blocks is preselected.
    Common::shared_ptr<Core::Capability> GetCapability(Common::shared_ptr<Core::Device> device) override;

    // Takes only failed or zero-block data drives of this array, and only
    // while each volume keeps as many drives as its level needs
    // ("…ARGUMENT_INVALID" otherwise, nothing sent); then commits with each
    // volume's status sensed, so a failed volume is written anew.
    Core::OperationReturn visit(Schema::Array& array) override;

    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
