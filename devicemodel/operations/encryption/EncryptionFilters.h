#pragma once
// The availability tests that encryption operations chain in their filters,
// each applied to the controller: encryption supported and its self-test
// passed, a crypto-officer password set with a live login, no one-button
// set-up, and the logged-in role's capability for the operation.
#include "devicemodel/core/Filter.h"

#include <cstdint>

namespace Operations {

class FilterEncryptionStatus : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

// FilterEncryptionStatus, then a crypto-officer password exists, somebody is
// logged in and the login has not timed out (which marks the controller's
// login status as timed out).
class FilterEncryptionStatusWithCryptoPasswordSetAndLoggedIn : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

class FilterEncryptionCheckControllerOneButtonMode : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

// Applied as a filter it is always available; operations call
// ApplyForPrivilege with the capability bit they need (0 always passes).
class FilterEncryptionCheckPrivilege : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
    Core::FilterReturn ApplyForPrivilege(const Common::shared_ptr<Core::Device>& device, std::uint32_t mask);
};

} // namespace Operations
