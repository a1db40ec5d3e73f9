#pragma once
// Makes the controller take up again every volume of an array whose status
// still names a failed drive although none of its data drives has failed
// any more: each volume's configuration is read and written back, a failed
// volume configured afresh (0x51), any other changed in place (0x54) with
// its bypass state cleared (0x52).
#include "devicemodel/core/Filter.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteRefreshLogicalDrives;

class WriteRefreshLogicalDrives : public Schema::VisitorArray,
                                  public CatalogueOperation<kWriteRefreshLogicalDrives> {
public:
    // The first failed command ends the refresh after its volume; the
    // volumes before it stay refreshed.
    Core::OperationReturn visit(Schema::Array& array) override;
    using CatalogueOperation<kWriteRefreshLogicalDrives>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// An array with volumes, a stale failed-drive status, no failed data drive,
// on a controller with transformation memory.
class WriteRefreshLogicalDrivesFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
