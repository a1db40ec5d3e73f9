#pragma once
// Settings the system firmware keeps in its environment variables rather
// than in a controller: the boot order of device kinds ("QJHIPL"), the split
// read cache of a controller ("QJHRRAC") and the first boot controller
// ("QJHORD"). Where the system offers no firmware variables, each says so
// and changes nothing.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/ModRoot.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteSetBootDevice;
extern const OperationRow kWriteSetSplitReadCache;
extern const OperationRow kWriteSetBootController;

// Moves one device kind to the front of the system's boot order. Offered
// only with firmware variables and the experimental switch.
class WriteSetBootDevice : public Schema::VisitorModRoot,
                           public CatalogueOperation<kWriteSetBootDevice>,
                           public Core::CapabilityPublisher {
public:
    // The kinds in boot order, the first current and none default.
    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    Core::OperationReturn visit(Schema::ModRoot& root) override;
    using CatalogueOperation<kWriteSetBootDevice>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteSetBootDeviceFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

// The split read cache size (disabled, 64 MB, 128 MB) of a controller that
// has one, in the offline environment only.
class WriteSetSplitReadCache : public Schema::VisitorArrayController,
                               public CatalogueOperation<kWriteSetSplitReadCache>,
                               public Core::CapabilityPublisher {
public:
    // The three sizes, 64 MB default, the stored one current (disabled when
    // the variable cannot be read).
    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    // Without firmware variables nothing can be written: a failure whose
    // reason says the feature is unsupported.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kWriteSetSplitReadCache>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteSetGlobalEVsFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

// Makes the controller the first boot controller, adding it to the
// controller order when it is not there yet. Offline environment only.
class WriteSetBootController : public Schema::VisitorArrayController,
                               public CatalogueOperation<kWriteSetBootController>,
                               public Core::CapabilityPublisher {
public:
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kWriteSetBootController>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteSetBootControllerFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
