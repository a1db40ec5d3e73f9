#pragma once
// Chooses how the logical drives of an SSD array are accelerated: on the
// accelerated I/O path the controller hands their I/O straight to the SSDs
// and its cache stays off for them; in the independent mode the I/O goes
// through the controller and its cache is on or off as the user chooses.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteManageLogicalDriveAcceleration;

class WriteManageLogicalDriveAcceleration : public Schema::VisitorArray,
                                            public CatalogueOperation<kWriteManageLogicalDriveAcceleration>,
                                            public Core::CapabilityPublisher {
public:
    // The mode the array is not in; from the accelerated path, also the
    // cache setting of the independent mode where a cache board is present.
    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    // "ATTR_NAME_ACCELERATION_MODE" (without it, the mode the array is not
    // in) and, for the independent mode, "ATTR_NAME_ARRAY_ACCELERATOR"
    // (absent means off). To the accelerated path: the cache goes off for
    // the array's volumes, then each volume's configuration gets the bypass
    // flag; back: the flags go, then the cache is switched as asked. The
    // first failure of these commands is the result, and the array records
    // the new mode only when all of them succeeded. An array with a cached
    // primary volume is refused before anything is sent.
    Core::OperationReturn visit(Schema::Array& array) override;
    using CatalogueOperation<kWriteManageLogicalDriveAcceleration>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// An SSD data array of an I/O-bypass controller, all of whose volumes are
// usable, not cached by an SSD caching volume, and not transforming.
class WriteManageLogicalDriveAccelerationFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
