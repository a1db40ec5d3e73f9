#pragma once
// Offers an operation only while the owning controller's cache works: its
// status OK or not configured (unless the controller transforms without
// cache power), and the cache not disabled.
#include "devicemodel/core/Filter.h"

namespace Operations {

class FilterCacheStatus : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
