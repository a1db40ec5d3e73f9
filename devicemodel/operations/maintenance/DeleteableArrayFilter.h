#pragma once
// Whether an array can be deleted with its volumes: a cache array keeps a
// cache that holds unwritten data, and cache volumes can only be released
// from the end of their cache array, so an array whose primary volumes' cache
// volumes are not the last ones there has to wait.
#include "devicemodel/core/Filter.h"

namespace Operations {

class DeleteableArrayFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
