#pragma once
// Configures all remaining capacity of a controller in one request: its
// unassigned drives become arrays (the unassigned-drive configuration), then
// every array's free space becomes volumes (each array's unused-space
// configuration).
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteAutoConfigureStorage;

class WriteAutoConfigureStorage : public Schema::VisitorArrayController,
                                  public CatalogueOperation<kWriteAutoConfigureStorage>,
                                  public Core::CapabilityPublisher {
public:
    // The parameters of the step that would run first: the unassigned-drive
    // configuration's, else the unused-space configuration's of the first
    // array with data drives that offers it, else none.
    Common::shared_ptr<Core::Capability> GetCapability(Common::shared_ptr<Core::Device> device) override;

    // "ATTR_NAME_RAID" and "ATTR_NAME_ASSIGN_SPARE" go to the array step. When
    // array creation is still possible after it, the volumes take each
    // array's default level ("Any"), as the level chose no array's drives.
    // The first failed step ends the run with its result.
    Core::OperationReturn visit(Core::Device& device) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
