#pragma once
// Fills a data array's free space with logical drives of a requested level:
// each pass runs the array's logical-drive creation at the largest size its
// parameter tree offers for the level, with that level's default stripe size
// and sectors and the array accelerator enabled.
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteConfigureUnusedSpace;

class WriteConfigureUnusedSpace : public Schema::VisitorArray,
                                  public CatalogueOperation<kWriteConfigureUnusedSpace>,
                                  public Core::CapabilityPublisher {
public:
    // "ATTR_NAME_RAID" with the levels a new volume on the array can have
    // and the same default; none when the array offers no volume creation.
    Common::shared_ptr<Core::Capability> GetCapability(Common::shared_ptr<Core::Device> device) override;

    // Creates volumes while the array offers volume creation. A level the
    // array cannot take ("Any", the empty text) means its default level.
    Core::OperationReturn visit(Schema::Array& array) override;

    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
