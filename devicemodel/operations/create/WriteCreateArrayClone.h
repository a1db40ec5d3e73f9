#pragma once
// Copies an array's volume layout onto unassigned drives of the same
// interface: the controller's array creation builds the new array, then the
// new array's logical-drive creation makes, one by one and in the source's
// order, volumes of each source volume's level, size, stripe size, sectors
// and accelerator setting. No data is copied.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

#include <string>

namespace Operations {

extern const OperationRow kWriteCreateArrayClone;

// Whether some array below the device has enough usable unassigned drives of
// its interface, each large enough for the array's volumes.
bool HasCloneableArrays(Core::DevicePtr device);

class WriteCreateArrayClone : public Schema::VisitorArrayController,
                              public CatalogueOperation<kWriteCreateArrayClone>,
                              public Core::CapabilityPublisher {
public:
    // "ATTR_NAME_ARRAY_ID": every array with an unassigned drive of its
    // interface; below an array that can be cloned, "ATTR_NAME_PHYSICAL_DRIVE_ID"
    // with its usable drives, exactly as many to choose as it has data drives.
    Common::shared_ptr<Core::Capability> GetCapability(Common::shared_ptr<Core::Device> device) override;

    // Needs "ATTR_NAME_ARRAY_ID" and "ATTR_NAME_PHYSICAL_DRIVE_ID" (missing:
    // the drive argument is named when both are). The drive set is checked
    // by array creation alone. When the new array, the source or the new
    // array's volume creation cannot be found after the array is built, the
    // answer is "ATTR_VALUE_STATUS_FAILED" and the array stays empty.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

private:
    void CloneLogicalDrives(Core::DevicePtr controller, const std::string& newArrayNumber,
                            const std::string& sourceArrayId, Core::OperationReturn& result);
};

} // namespace Operations
