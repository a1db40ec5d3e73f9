#pragma once
// The read that runs first on every array controller in each reenumeration:
// the controller's health, family, adapter type and marketing name, its
// special states, and (through the controller attribute publishers) its
// feature, mode, cache, settings, power, port and surface-analysis
// attributes. Asked for its capability on a controller, it hands out the
// controller's RAID capability model.
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kReadArrayControllerInfo;

class ReadArrayControllerInfo : public Schema::VisitorArrayController,
                                public Core::CapabilityPublisher,
                                public CatalogueOperation<kReadArrayControllerInfo> {
public:
    using Core::DeviceOperation::visit;
    // Top-down: the whole read; the result fails only when one of the sense
    // commands whose answers it publishes failed (the controller then ends
    // in the communication-error state). Bottom-up: only the configuration
    // counts.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    // The RAID capability model of an array controller; an empty capability
    // for any other device.
    Common::shared_ptr<Core::Capability> GetCapability(Common::shared_ptr<Core::Device> device) override;

private:
    // The top-down part after IDENTIFY CONTROLLER.
    void ReadTopDown(Schema::ArrayController& controller, const Schema::IdentifyControllerBuffer& identify,
                     Core::OperationReturn& result);
    // The sense commands of a controller in a supported mode whose logical
    // drives this system can read.
    void ReadConfigurableController(Schema::ArrayController& controller, const Schema::IdentifyControllerBuffer& identify,
                                    const std::string& family, Core::OperationReturn& result);
};

// False, and the controller marked as needing a newer configuration module,
// when one of its first `count` configured logical drives was written by a
// configuration module newer than this system reads.
bool VerifyConfigurationModuleVersion(Schema::ArrayController& controller, std::uint32_t count);

} // namespace Operations
