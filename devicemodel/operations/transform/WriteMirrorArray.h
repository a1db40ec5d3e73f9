#pragma once
// Mirrors every RAID 0 logical drive of an array onto as many new drives as
// it has data drives: either as a transformation of the array (the new
// drives join it and each volume migrates to RAID 1 or 1+0), or volume by
// volume through a hidden temporary RAID 0 copy on the new drives that the
// controller then joins to the volume as its mirror.
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteMirrorArray;

// The owning controller reports mirror pair information.
class FilterReMirrorFromOfflineLDSupported : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

class WriteMirrorArray : public Schema::VisitorArray,
                       public CatalogueOperation<kWriteMirrorArray>,
                       public Core::CapabilityPublisher {
public:
    // "ATTR_NAME_MIRROR_TYPE" (expand-existing, temporary re-mirror) and,
    // beside it, the unassigned drives of the array's interface and size,
    // exactly as many to be chosen as the array has data drives.
    Common::shared_ptr<Core::Capability> GetCapability(Common::shared_ptr<Core::Device> device) override;

    // Takes only a type the tree offers and that many offered drives
    // ("…_ARGUMENT_INVALID" naming the argument otherwise, nothing sent).
    Core::OperationReturn visit(Schema::Array& array) override;

    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // Whether the array can be transformed; fills `answer` with the reason
    // when not.
    bool CanExpandExisting(Common::shared_ptr<Core::Device> array, Core::FilterReturn& answer) const;
    // Whether the controller can join a temporary mirror and has a free
    // logical-drive number for it.
    bool CanTempRemirror(Common::shared_ptr<Core::Device> array, Core::FilterReturn& answer) const;
};

} // namespace Operations
