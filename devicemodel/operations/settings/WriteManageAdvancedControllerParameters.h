#pragma once
// The tuning parameters of an array controller: a performance profile
// (elevator sort, queue depth, degraded performance optimisation,
// inconsistency repair, MNP delay, flexible latency scheduler) and four
// switches (RAID 1 write buffering, inconsistency event notification,
// failing drives with SMART errors, firmware request coalescing). They live
// in CONTROLLER_PARAMETERS, except the MNP delay, which has a command of its
// own.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Operations {

extern const OperationRow kWriteManageAdvancedControllerParameters;

class WriteManageAdvancedControllerParameters : public Schema::VisitorArrayController,
                                                public CatalogueOperation<kWriteManageAdvancedControllerParameters>,
                                                public Core::CapabilityPublisher {
public:
    // "ATTR_NAME_PERFORMANCE_PROFILE" (default, VOD where the controller
    // does video on demand, custom), each profile carrying the settings it
    // stands for, then the switches the controller offers.
    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    // Senses the parameters, writes them back when an argument changed one,
    // then sends the MNP delay when it is given, capped at 1440 minutes. A
    // setting given with a text the controller does not know is refused
    // before anything is sent.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kWriteManageAdvancedControllerParameters>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// A configured controller in good standing that does video on demand or has
// the flexible latency scheduler.
class WriteManageAdvancedControllerParametersFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

// The codes the controller keeps for the texts; none for a text that names
// no setting.
std::optional<std::uint16_t> QueueDepthCode(const std::string& text);
std::optional<std::uint16_t> LatencySchedulerCode(const std::string& text);

} // namespace Operations
