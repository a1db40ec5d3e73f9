#pragma once
// Switches an array controller between legacy spares and predictive spare
// rebuild. The mode is bit 7 of the drive configuration flags in the
// controller parameters; RAID 0 volumes carry their array's spares only in
// predictive mode, so the switch also rewrites their spare maps.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteSetSpareMode;

class WriteSetSpareMode : public Schema::VisitorArrayController,
                          public CatalogueOperation<kWriteSetSpareMode>,
                          public Core::CapabilityPublisher {
public:
    // "ATTR_NAME_SPARE_MODE": legacy (the default) or predictive spare
    // rebuild, the one in force marked current.
    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    // The mode already in force sends nothing. On success the controller's
    // "ATTR_NAME_PREDICTIVE_SPARE_REBUILD" tells the new mode.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kWriteSetSpareMode>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // Offered on a controller that supports predictive spare rebuild, is OK
    // and unlocked, is configured (unless the scripting mask is on), and
    // whose arrays are neither transforming nor hold a RAID 0 volume that a
    // spare serves.
    class SpareModeFilter : public Core::Filter {
    public:
        Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
    };
};

// Puts the controller into the requested mode: reads the parameters, writes
// them with the mode bit flipped, then gives the RAID 0 volumes their
// arrays' spares or takes them away. The parameters go first, so that a
// failed write leaves the controller as it was. A controller whose bit
// already shows the requested mode gets no write.
void TogglePredictiveSpareRebuild(Schema::ArrayController& controller, Core::OperationReturn& result, bool predictive);

} // namespace Operations
