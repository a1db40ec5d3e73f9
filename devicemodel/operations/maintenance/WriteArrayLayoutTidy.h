#pragma once
// Rearranges the volumes of an array without changing their size or level:
// gathering the free space between them at the array's end, or moving each
// to the offset the controller's alignment asks for. The layout planner
// computes the new places and sends the changed configurations; the
// controller then moves the data in the background.
#include "devicemodel/core/Filter.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteRemoveArrayGaps;
extern const OperationRow kWriteAlignLogicalDrives;

// Offered for a healthy array whose status says its volumes are not
// contiguous.
class WriteRemoveArrayGaps : public Schema::VisitorArray, public CatalogueOperation<kWriteRemoveArrayGaps> {
public:
    // The planner's commit result; the plan is released in every case.
    Core::OperationReturn visit(Schema::Array& array) override;
    using CatalogueOperation<kWriteRemoveArrayGaps>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// Offered for an array with status OK that reports unaligned volumes and has
// free blocks to move them into.
class WriteAlignLogicalDrives : public Schema::VisitorArray, public CatalogueOperation<kWriteAlignLogicalDrives> {
public:
    Core::OperationReturn visit(Schema::Array& array) override;
    using CatalogueOperation<kWriteAlignLogicalDrives>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
