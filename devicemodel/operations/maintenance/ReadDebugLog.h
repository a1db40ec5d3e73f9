#pragma once
// Reads one of a controller's firmware debug logs whole and returns it in
// the result ("ATTR_NAME_DEBUG_LOG_SIZE", "ATTR_NAME_DEBUG_LOG_TEXT"); the
// device tree is not changed.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

#include <cstdint>

namespace Operations {

extern const OperationRow kReadDebugLog;

class ReadDebugLog : public Schema::VisitorArrayController,
                     public CatalogueOperation<kReadDebugLog>,
                     public Core::CapabilityPublisher {
public:
    // Larger announced sizes are taken for a faulty answer: nothing is
    // allocated for them.
    static constexpr std::uint32_t kMaxLogSize = 64u << 20;

    // Arguments: "ATTR_NAME_LOG_TYPE" (current state, last crash dump or shim
    // log) and, for the crash dump, "ATTR_NAME_CLEAR_CRASH_DUMP_LOG". A chunk
    // that fails ends the read with nothing of the log published.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kReadDebugLog>::visit;

    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// Offered on the three firmware families that keep a debug log.
class ReadDebugLogFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
