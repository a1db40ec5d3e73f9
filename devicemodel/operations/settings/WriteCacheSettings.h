#pragma once
// The switch of the transports' read cache. On the root it turns the whole
// cache on or off and sets whether controllers found later cache by default;
// on an array controller it enables or disables that controller's entry and
// can drop its stored replies. Other devices: nothing, success.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"

namespace Operations {

extern const OperationRow kWriteCacheSettings;

class WriteCacheSettings : public CatalogueOperation<kWriteCacheSettings>, public Core::CapabilityPublisher {
public:
    // Root: "ATTR_NAME_COMMAND_CACHE", under its enabled value
    // "ATTR_NAME_DEVICE_CACHE_DEFAULT". Controller: "ATTR_NAME_DEVICE_CACHE",
    // under its enabled value "ATTR_NAME_CLEAR_DEVICE_CACHE" while the entry
    // holds replies.
    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    Core::OperationReturn visit(Core::Device& device) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// Offered on the root, and on a controller while the cache is on and the
// controller has an entry in it.
class WriteCacheSettingsFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
