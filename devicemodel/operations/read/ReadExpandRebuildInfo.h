#pragma once
// The on-demand poll of a logical drive's rebuild or expansion: it asks the
// controller afresh (never the read cache), republishes the drive's status
// and progress, and returns the progress figures in its result as well.
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kReadExpandRebuildInfo;

class ReadExpandRebuildInfo : public Schema::VisitorLogicalDrive, public CatalogueOperation<kReadExpandRebuildInfo> {
public:
    using Core::DeviceOperation::visit;
    // A failed status sense leaves the drive's status and drops its progress.
    Core::OperationReturn visit(Schema::LogicalDrive& logicalDrive) override;
    // Offered only on drives whose last read found progress to poll.
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
