#pragma once
// Offers an operation only while the controller that owns the device reports
// itself OK and is not locked for a missing encryption boot password.
#include "devicemodel/core/Filter.h"

namespace Operations {

class FilterControllerStatus : public Core::Filter {
public:
    // The controller-status answer wins over the lockout answer.
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
