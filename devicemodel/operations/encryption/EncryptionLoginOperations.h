#pragma once
// Logging in to a controller's encryption as the crypto officer or the user,
// and logging out. The login stays in this process only (Encryption); the
// controller verifies the password and counts the failed attempts.
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteSetEncryptionLogin;
extern const OperationRow kWriteSetEncryptionLogout;

class WriteSetEncryptionLogin : public Schema::VisitorArrayController,
                                public CatalogueOperation<kWriteSetEncryptionLogin>,
                                public Core::CapabilityPublisher {
public:
    // "ATTR_NAME_ENCRYPTION_MYROLE" (the user's value picks the user, any
    // other text the crypto officer) and "ATTR_NAME_CURRENT_PASSWORD". A role
    // without attempts left sends nothing; a password the controller refuses,
    // or one longer than 16 bytes (never cut), fails as an invalid password.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kWriteSetEncryptionLogin>::visit;

    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// Offered unless somebody is logged in with a live session; refused when
// both roles have spent their attempts, whatever else was found.
class WriteSetEncryptionLoginFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

class WriteSetEncryptionLogout : public Schema::VisitorArrayController,
                                 public CatalogueOperation<kWriteSetEncryptionLogout>,
                                 public Core::CapabilityPublisher {
public:
    // Ends the session, timed out or not; sends nothing.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kWriteSetEncryptionLogout>::visit;

    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteSetEncryptionLogoutFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
