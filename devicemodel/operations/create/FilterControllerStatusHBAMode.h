#pragma once
// Refuses configuration work on a controller that is, or will be after the
// next reboot, in HBA mode, and on a mixed-mode controller that has drives
// whose port modes do not match.
#include "devicemodel/core/Filter.h"

namespace Operations {

class FilterControllerStatusHBAMode : public Core::Filter {
public:
    // Judged by the owning array controller; a device without one passes.
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
