#pragma once
// Updates the firmware of a controller's flash-backed write cache module:
// the whole image in one data-out command, no segments, no pause.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

#include <cstddef>

namespace Operations {

extern const OperationRow kWriteFlashFBWC;

class WriteFlashFBWC : public Schema::VisitorArrayController,
                       public CatalogueOperation<kWriteFlashFBWC>,
                       public Core::CapabilityPublisher {
public:
    // The command's transfer length is 16-bit.
    static constexpr std::size_t kMaxImageLength = 65535;

    // The file name parameter, though the image always comes held in memory.
    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    // The held image (1 to 65535 bytes, see ImageBuffer.h); a refusal is the
    // result.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kWriteFlashFBWC>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// Controller status, a family with the cache module, the module supported,
// then installed: the first failing test decides.
class WriteFlashFBWCFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
