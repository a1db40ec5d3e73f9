#pragma once
// Refuses configuration changes while the controller is locked for want of
// its boot password.
#include "devicemodel/core/Filter.h"

namespace Operations {

// Applied to the controller: unavailable while it reports
// "ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED" true.
class FilterEncryptionCheckControllerLockout : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
