#pragma once
// Offers an operation only while the controller that owns the device reports
// itself OK. It does not look at the encryption lockout, so discovery and
// associations still run on a locked controller.
#include "devicemodel/core/Filter.h"

namespace Operations {

class FilterControllerStatusNoEncryptionLockoutCheck : public Core::Filter {
public:
    // Judged by the owning array controller (or failed array controller);
    // a device without one (behind a host bus adapter) is available.
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
