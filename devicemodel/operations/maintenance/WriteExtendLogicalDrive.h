#pragma once
// Grows a data logical drive into its array's free space. The user gives the
// new usable size in blocks, between the current size and the largest the
// free space allows; the layout planner lays the volume (and those behind
// it) out again and sends the changed configurations, and the controller
// then moves the data in the background ("…STATUS_EXPANDING").
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

#include <cstdint>

namespace Operations {

extern const OperationRow kWriteExtendLogicalDrive;

// The largest usable size of a volume of `dataDrives` data drives out of
// `drives`, given `rawBlocks` over all drives: whole units of `granularity`
// on each drive (the rest counted once), cylinders of `sectors` × 255 below
// the geometry limits, and the 32-bit cap without large-volume support.
std::uint64_t MaximumExtendedBlocks(std::uint64_t rawBlocks, std::uint16_t drives, std::uint16_t dataDrives,
                                    std::uint8_t sectors, std::uint16_t granularity, bool largeVolumes);

class WriteExtendLogicalDrive : public Schema::VisitorLogicalDrive,
                                public CatalogueOperation<kWriteExtendLogicalDrive>,
                                public Core::CapabilityPublisher {
public:
    // "ATTR_NAME_USEABLE_BLOCKS" from the current size (default: the
    // largest) when the array's free space gives more; otherwise empty.
    Common::shared_ptr<Core::Capability> GetCapability(Common::shared_ptr<Core::Device> device) override;

    // A size in the last 2,048-block unit below the maximum becomes the
    // maximum. A missing size, one without digits or outside the offered
    // range is refused (argument status), no room at all is a failure; in
    // those cases nothing is sent. Otherwise the planner's commit result,
    // and the controller's bus is rescanned even when the commit failed.
    Core::OperationReturn visit(Schema::LogicalDrive& logicalDrive) override;
    using CatalogueOperation<kWriteExtendLogicalDrive>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
