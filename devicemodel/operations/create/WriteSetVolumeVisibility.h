#pragma once
// Hides logical drives from the operating system or shows them again: bit 1
// of the BIOS disable flag in each drive's configuration, followed by a bus
// rescan so that the volume vanishes or appears.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteSetVolumeVisibility;

class WriteSetVolumeVisibility : public Schema::VisitorLogicalDrive,
                                 public Schema::VisitorArray,
                                 public CatalogueOperation<kWriteSetVolumeVisibility>,
                                 public Core::CapabilityPublisher {
public:
    // "ATTR_NAME_VOLUME_VISIBLE": visible (the default) or hidden, the state
    // of the drive (of an array's first drive) marked current.
    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    // One drive: its configuration rewritten, then one rescan (even after a
    // failed write, which may have reached the controller).
    Core::OperationReturn visit(Schema::LogicalDrive& logicalDrive) override;
    // Every drive of the array in turn, then one rescan. The first drive that
    // fails gives the array's result; the drives after it are still tried.
    Core::OperationReturn visit(Schema::Array& array) override;
    using CatalogueOperation<kWriteSetVolumeVisibility>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // Data volumes and arrays of a controller without SSD caching, OK and
    // unlocked; no failed or initialising drive; an array's drives all
    // hidden or all shown.
    class VolumeVisibilityFilter : public Core::Filter {
    public:
        Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
    };

private:
    // Set while the array form runs its drives, which rescan once together.
    bool skipRescan_ = false;
};

// The availability pieces the volume switches share: data volume, no SSD
// caching, controller OK and unlocked, then the volume's own status.
Core::FilterReturn VolumeSwitchAvailability(const Common::shared_ptr<Core::Device>& device);

} // namespace Operations
