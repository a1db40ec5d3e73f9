#pragma once
// Creates the logical drives of an array from the numbers and addresses that
// array discovery gave it. A reenumeration started on the array itself asks
// the operating system for the addresses again, so a logical drive it has
// just reported gets its new address.
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kDiscoverLogicalDrive;

class DiscoverLogicalDrive : public CatalogueOperation<kDiscoverLogicalDrive>, public Schema::VisitorArray {
public:
    Core::OperationReturn visit(Schema::Array& array) override;
    using CatalogueOperation<kDiscoverLogicalDrive>::visit;
};

} // namespace Operations
