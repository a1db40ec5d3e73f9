#pragma once
// Groups a controller's unassigned drives into arrays, one group of like
// drives per pass: each array gets as many drives as the requested RAID
// level takes and, on request, a spare. It builds arrays only, through the
// controller's array creation and the new array's spare management; their
// volumes come from the unused-space configuration.
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

#include <cstdint>
#include <string>

namespace Operations {

extern const OperationRow kWriteConfigureUnassignedPhysicalDrive;

// The fewest drives an array for the level needs; 1 for a text that names
// no level known here, the empty one included.
std::uint8_t MinimumDrivesForRaid(const std::string& raid);

// The level offered first for a largest group of `groupSize` like drives:
// RAID 0, 1 and 5 for one to three drives, RAID 6 (where supported) or 5
// beyond; without RAID 5 permission RAID 10 from four drives, else RAID 1.
std::string DefaultRaidForGroup(std::uint8_t groupSize, bool raid5Allowed, bool raid6Supported);

class WriteConfigureUnassignedPhysicalDrive : public Schema::VisitorArrayController,
                                              public CatalogueOperation<kWriteConfigureUnassignedPhysicalDrive>,
                                              public Core::CapabilityPublisher {
public:
    // "ATTR_NAME_RAID": the levels that the largest group of drives of one
    // interface and size can take, each with "ATTR_NAME_ASSIGN_SPARE" where
    // the group has a drive more than the level needs (never for RAID 0).
    Common::shared_ptr<Core::Capability> GetCapability(Common::shared_ptr<Core::Device> device) override;

    // Builds arrays while the controller offers array creation; the first
    // failed step ends the run with its result. A pass whose reenumeration
    // leaves as many unassigned drives as before ends it with
    // "ATTR_VALUE_STATUS_FAILURE": the tree lost the array, and another pass
    // would only try the same drives again.
    Core::OperationReturn visit(Core::Device& device) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
