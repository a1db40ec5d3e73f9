#pragma once
// Creates the mirror groups and parity groups of a logical drive from the
// controller's MIRROR DRIVE PAIR INFO: for each data drive its partner (two-
// way mirrors), its mirror set (triple mirrors) or its parity group (RAID 50
// and 60). A RAID 1+0 logical drive gets both kinds, each mirror pair being
// one parity group.
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kDiscoverMirrorGroup;
extern const OperationRow kDiscoverParityGroup;

class DiscoverMirrorGroup : public CatalogueOperation<kDiscoverMirrorGroup>, public Schema::VisitorLogicalDrive {
public:
    // Always a success: without the answer or a served RAID level the drive
    // simply gets no groups.
    Core::OperationReturn visit(Schema::LogicalDrive& logicalDrive) override;
    using CatalogueOperation<kDiscoverMirrorGroup>::visit;
};

class DiscoverParityGroup : public CatalogueOperation<kDiscoverParityGroup>, public Schema::VisitorLogicalDrive {
public:
    Core::OperationReturn visit(Schema::LogicalDrive& logicalDrive) override;
    using CatalogueOperation<kDiscoverParityGroup>::visit;
};

} // namespace Operations
