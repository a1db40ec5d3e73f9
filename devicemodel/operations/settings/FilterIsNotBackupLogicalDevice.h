#pragma once
// Refuses the backup half of a split mirror set, array or logical drive:
// its data is the point in time the user may roll back to.
#include "devicemodel/core/Filter.h"

namespace Operations {

class FilterIsNotBackupLogicalDevice : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
