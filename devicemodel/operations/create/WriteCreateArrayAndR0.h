#pragma once
// Turns each of a set of unassigned drives into an array of its own with one
// RAID 0 logical drive. It sends nothing itself: the controller's array
// creation builds every array first, then each array's logical-drive
// creation writes one volume with the defaults of its parameter tree.
#include "common/Vector.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

#include <string>
#include <vector>

namespace Operations {

extern const OperationRow kWriteCreateArrayAndR0;

class WriteCreateArrayAndR0 : public Schema::VisitorArrayController,
                              public CatalogueOperation<kWriteCreateArrayAndR0>,
                              public Core::CapabilityPublisher {
public:
    // The unassigned drives by interface, up to the room the controller has
    // for more logical drives. Unlike array creation, a failed drive is
    // offered: it is not a reason to refuse one drive alone.
    Common::shared_ptr<Core::Capability> GetCapability(Common::shared_ptr<Core::Device> device) override;

    // One array per "ATTR_NAME_UNIQUE_ID" argument, in order; an identifier
    // naming no device is passed over. No identifier at all, one naming a
    // device that is not a drive of this controller, or a run that made no
    // array is refused with the argument named. The first refused array or
    // failed volume ends the run with its result; the arrays it made that
    // hold no volume are taken back, and "ATTR_NAME_ARRAYS_CREATED_COUNT",
    // added to every result, counts the arrays that stay.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // "ATTR_NAME_ARRAY_NUMBER" of each array made by the current run.
    const Common::vector<std::string>& GetCreatedArrayNumbers() const { return createdArrayNumbers_; }

private:
    void CreateArrayForDrive(Core::DevicePtr controller, std::string driveId, Core::OperationReturn& result);
    void CreateVolumesOnNewArrays(Core::DevicePtr controller, Core::OperationReturn& result);
    void AbandonArraysWithoutVolume(Core::DevicePtr controller);

    Common::vector<std::string> createdArrayNumbers_;
    // The drive of each of those arrays, in the same order.
    std::vector<std::string> createdArrayDrives_;
};

} // namespace Operations
