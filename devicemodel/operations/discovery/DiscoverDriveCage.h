#pragma once
// Creates one drive cage under a storage enclosure for each box through
// which the controller reaches it, with the cage's bay map: physical-drive
// and tape-drive discovery then place the drives of those bays under it.
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kDiscoverDriveCage;

class DiscoverDriveCage : public CatalogueOperation<kDiscoverDriveCage>, public Schema::VisitorStorageEnclosure {
public:
    // A box that does not answer is skipped; the visit always succeeds.
    Core::OperationReturn visit(Schema::StorageEnclosure& enclosure) override;
    using CatalogueOperation<kDiscoverDriveCage>::visit;
};

} // namespace Operations
