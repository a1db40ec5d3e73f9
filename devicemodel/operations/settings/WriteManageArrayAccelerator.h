#pragma once
// The controller cache settings, which users know as the array accelerator:
// how the cache memory is split between reading and writing, the write
// cache without a working battery, waiting for free cache room, and which
// logical drives the cache serves. All live in the cache configuration,
// which is sensed, edited and written back whole.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteManageArrayAccelerator;

class WriteManageArrayAccelerator : public Schema::VisitorArrayController,
                                    public CatalogueOperation<kWriteManageArrayAccelerator>,
                                    public Core::CapabilityPublisher {
public:
    // The read share (only where the split may change), the cacheable drives
    // with the accelerator's state as current and default, the no-battery
    // write cache and waiting for cache room where the firmware offers them.
    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    // Arguments: "ATTR_NAME_CACHE_RATIO_READ_PERCENT" or "ATTR_NAME_CACHE_RATIO"
    // (the percentage wins); with action 8 "ATTR_NAME_NO_BATTERY_WRITE_CACHE"
    // and "ATTR_NAME_WAIT_FOR_CACHE_ROOM"; "ATTR_NAME_UNIQUE_ID" of logical
    // drives, action 8 listing every cacheable drive to serve (2 leaving one
    // out), 1 and 4 adding to or taking from the drives served now. A ratio is
    // refused with SSD caching volumes or a split cache, and a share outside
    // what the tree offers as invalid; then nothing is sent. The structure is
    // written back even when no argument changed it.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kWriteManageArrayAccelerator>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// A cache board (or memory without a battery on the families that have it)
// that is not disabled, except for a missing capacitor, cache operations
// supported, a usable and configured controller and a cacheable drive.
class WriteManageArrayAcceleratorFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
