#pragma once
// Heals a degraded or failed array: unassigned drives take the places of its
// failed data drives and failed spares leave it. A failed volume is written
// anew (its data is lost) and a degraded one rebuilds onto the new drives.
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteHealArray;

// Whether no volume of the array is transforming, read from each volume's
// status (0x12).
enum class ArrayTransformationState {
    Free,
    Transforming,
    Unknown
};
ArrayTransformationState IsArrayFreeOfTransformations(Schema::Array& array);

// The root and its subtree, depth first, that carry all three attributes.
Core::DeviceList FindMatchingDevices(Core::DevicePtr root, Core::NamedAttribute first, Core::NamedAttribute second,
                                     Core::NamedAttribute third);

class WriteHealArray : public Schema::VisitorArray,
                       public CatalogueOperation<kWriteHealArray>,
                       public Core::CapabilityPublisher {
public:
    // "ATTR_NAME_UNIQUE_ID", exactly as many as failed data drives: the
    // unassigned drives of the array's kind, smallest first, that hold where
    // its highest volume ends and are no larger than its smallest spare; the
    // first ones preselected.
    Common::shared_ptr<Core::Capability> GetCapability(Common::shared_ptr<Core::Device> device) override;

    // Refuses a locked controller, a failed plaintext volume that cannot be
    // written anew, a drive too small or not offered, and another number of
    // drives; then commits with each volume's status sensed. Nothing is sent
    // on a refusal.
    Core::OperationReturn visit(Schema::Array& array) override;

    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
