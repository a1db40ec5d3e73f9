#pragma once
// Resets or erases the monitor-and-performance statistics the controller
// keeps for one physical drive, or sets or clears the drive's predictive-
// failure mark in both copies of them (since the factory, since the last
// reset). The statistics are no attributes of the tree; the mark shows in
// the drive's status at the next reenumeration.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteModifyRIS;

// "ATTR_NAME_MODIFY_RIS_OPTIONS": RESET_ALL_MNP_STATISTICS,
// CLEAR_PREDICTIVE_FAIL, SET_PREDICTIVE_FAIL or ERASE_MNP_DATA. A failed
// command fails the operation with no further attributes.
class WriteModifyRIS : public Schema::VisitorPhysicalDrive,
                       public CatalogueOperation<kWriteModifyRIS>,
                       public Core::CapabilityPublisher {
public:
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
    using CatalogueOperation<kWriteModifyRIS>::visit;
    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// The operation has no condition of its own: always available.
class WriteClearSmartTripInRISFilter : public Core::Filter {
public:
    explicit WriteClearSmartTripInRISFilter(const WriteModifyRIS*) {}
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
