#pragma once
// The everyday settings of an array controller: expand and rebuild
// priorities, POST prompt time-out, drive write cache, right PHYs, the search
// for missing spares at boot (all in CONTROLLER_PARAMETERS), and the
// surface-analysis delay with the parallel scan count (SURFACE_DELAY, a
// command of its own). The device model shows the new values once the
// caller reenumerates the controller.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Operations {

extern const OperationRow kWriteManageControllerParameters;

class WriteManageControllerParameters : public Schema::VisitorArrayController,
                                        public CatalogueOperation<kWriteManageControllerParameters>,
                                        public Core::CapabilityPublisher {
public:
    // The settings the controller offers; those of a configured controller
    // only when it is configured.
    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    // Senses the parameters, writes them back when an argument changed one,
    // then sends the surface delay when one of its arguments is given.
    // Delays and counts are capped. A POST time-out that is no number from 0
    // to 255, and a named setting with a text the controller does not know,
    // are refused before anything is sent.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kWriteManageControllerParameters>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// The controller is OK, and configured unless it can switch its right PHYs
// (which a controller without logical drives may want to do).
class WriteManageControllerParametersFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

// The codes the controller keeps for the priority texts; none for a text
// that names no priority.
std::optional<std::uint8_t> ExpandPriorityCode(const std::string& text);
std::optional<std::uint8_t> RebuildPriorityCode(const std::string& text, bool rapidRebuild);

} // namespace Operations
