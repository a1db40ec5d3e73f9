#pragma once
// Availability tests that the configuration operations combine in their own
// filters: whether the controller holds a configuration at all, whether the
// device is a data volume or array, and whether the controller uses SSD
// caching.
#include "devicemodel/core/Filter.h"

namespace Operations {

// Available when the owning controller reports logical drives
// ("ATTR_NAME_LOGICAL_DRIVE_COUNT" not 0) and has a physical drive whose
// status is OK; else "…_CONTROLLER_NOT_CONFIGURED" with a comment.
class FilterConfiguredController : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

// A logical drive must be a data volume; an array a data array, or with
// `cache` a cache array. Other devices pass.
class FilterIsDataLogicalDevice : public Core::Filter {
public:
    explicit FilterIsDataLogicalDevice(bool cache = false) : cache_(cache) {}
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;

private:
    bool cache_;
};

// Unavailable while the owning controller holds a cache array or a cache
// volume. A controller that reports no cache array count (no SSD caching)
// always passes, as does a device without a controller.
class FilterIsNotCaching : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
