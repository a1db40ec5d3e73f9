#pragma once
// The only writer of the capability-mask switches, run on the root. Each
// argument names one switch and gives its on or off value; its tree shows
// every switch's state.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/ModRoot.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"

namespace Operations {

extern const OperationRow kWriteSetCapabilityMask;

class WriteSetCapabilityMask : public Schema::VisitorModRoot,
                               public CatalogueOperation<kWriteSetCapabilityMask>,
                               public Core::CapabilityPublisher {
public:
    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    // Arguments apply in order. One that is not a set of a known switch ends
    // the run with a bare failure; those before it stay applied. A value that
    // is neither of the switch's texts leaves the switch as it is.
    Core::OperationReturn visit(Schema::ModRoot& root) override;
    using CatalogueOperation<kWriteSetCapabilityMask>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// Always available.
class WriteSetCapabilityMaskFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
