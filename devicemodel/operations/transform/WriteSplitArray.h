#pragma once
// Splits an array whose logical drives are all mirrored into two arrays with
// the same contents: each logical drive keeps the chosen drive of every
// mirror pair (two of every triple group) and the controller builds a new
// logical drive from the other drives. Offered in the offline environment
// only; the split-mirror backup builds on it.
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

#include <cstdint>
#include <optional>

namespace Operations {

extern const OperationRow kWriteSplitArray;

class WriteSplitArray : public Schema::VisitorArray,
                        public CatalogueOperation<kWriteSplitArray>,
                        public Core::CapabilityPublisher {
public:
    // One class per mirror pair (or triple group) with the drives that may
    // stay, then "ATTR_NAME_HIDE_BACKUP_VOLUME"; or a root that carries
    // "…_MIRROR_DRIVE_PAIRS_DO_NOT_MATCH".
    Common::shared_ptr<Core::Capability> GetCapability(Common::shared_ptr<Core::Device> device) override;

    // Takes exactly one drive of each pair (two of each group) of this array
    // ("…_ARGUMENT_INVALID" otherwise, nothing sent), then splits each
    // logical drive in turn; the new ones take the lowest free numbers.
    Core::OperationReturn visit(Schema::Array& array) override;

    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

protected:
    // The split of every logical drive of the array; with a backup stamp the
    // new volumes are hidden and marked as the backup of that time.
    Core::OperationReturn SplitLogicalDrives(Schema::Array& array, bool hide, std::optional<std::uint32_t> backupStamp);
};

} // namespace Operations
