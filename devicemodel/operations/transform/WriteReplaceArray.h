#pragma once
// Moves every logical drive of an array onto a replacement array of the same
// controller, an empty existing one or one built now from unassigned drives
// of one interface, and drops the source array.
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/Visitors.h"
#include "devicemodel/structures/DriveMap.h"

#include <cstdint>
#include <string>

namespace Operations {

extern const OperationRow kWriteReplaceArray;

class VirtualArray;

// Aligned placement of the copied volumes when they fit the replacement
// that way, else packed.
bool PlaceCopiesAligned(const VirtualArray& source, std::uint64_t alignmentBytes, std::uint64_t usableBlocksPerDrive);

// Moves the source's volumes onto `target` (which must report status OK);
// on success the new drives become data drives and the source is pending
// delete; on failure an array `built` for the move is pending delete.
Core::OperationReturn ReplaceOntoArray(Schema::Array& source, const Core::DevicePtr& target,
                                       const Common::shared_ptr<Schema::Array>& built,
                                       const Core::DeviceList& newDrives);
// Builds an array of `chosen` below the controller, reads it and replaces
// the source by it; a success carries its "ATTR_NAME_ARRAY_NUMBER".
Core::OperationReturn ReplaceOntoNewArray(Core::DevicePublisher& publisher, Schema::Array& source,
                                          const PhysicalDriveMap& chosen, const std::string& interface,
                                          const Core::DeviceList& newDrives);

class WriteReplaceArray : public Schema::VisitorArray,
                          public CatalogueOperation<kWriteReplaceArray>,
                          public Core::CapabilityPublisher {
public:
    // "ATTR_NAME_REPLACE_TYPE": an existing array (the empty arrays of the
    // source's drive count, status OK and room for its volumes), or a new
    // array with "ATTR_NAME_INTERFACE" and, per interface, as many
    // unassigned drives as the source has.
    Common::shared_ptr<Core::Capability> GetCapability(Common::shared_ptr<Core::Device> device) override;

    // Takes only a type, array, interface and drives the tree offers now
    // ("…ARGUMENT_INVALID" otherwise, nothing sent). New drives are marked
    // data drives, and the source pending delete, only after the commit
    // succeeded.
    Core::OperationReturn visit(Schema::Array& array) override;

    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
