#pragma once
// Chooses the primary and the secondary boot volume of an array controller:
// a logical drive, a remote volume or, in mixed mode, a drive exposed to the
// operating system, each named by its 16-byte identifier as 32 hexadecimal
// digits; all zeros means none. The identifiers live in the controller
// parameters, sensed and written back whole.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

#include <string>

namespace Operations {

extern const OperationRow kWriteSetBootVolume;

class WriteSetBootVolume : public Schema::VisitorArrayController,
                           public CatalogueOperation<kWriteSetBootVolume>,
                           public Core::CapabilityPublisher {
public:
    // The precedence (primary, secondary), each with the volumes it may name.
    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    // An identifier of other than 32 hexadecimal digits is refused before
    // anything is sent; a drive not exposed to the operating system is
    // refused before anything is written.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kWriteSetBootVolume>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // The location choice (local, remote) with the volumes of each, marked
    // current where they equal `current`; for a controller without any
    // volume or drive, the list of the zero identifier alone.
    static Common::shared_ptr<Core::Capability> BuildBootVolumeChoices(const Core::DevicePtr& device,
                                                                      const std::string& current);
    // No status, or none of those in which a volume cannot boot.
    static bool HasSelectableStatus(const Core::Device& device);
};

class WriteSetBootVolumeFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
