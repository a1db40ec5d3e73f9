#pragma once
// Setting the encryption roles' passwords (the crypto officer's first one
// without a login) and restoring the roles' default capabilities.
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteSetEncryptionPasswords;
extern const OperationRow kWriteSetEncryptionResetRoles;

class WriteSetEncryptionPasswords : public Schema::VisitorArrayController,
                                    public CatalogueOperation<kWriteSetEncryptionPasswords>,
                                    public Core::CapabilityPublisher {
public:
    // "ATTR_NAME_NEW_PASSWORD" (8 to 16 bytes, both cases, a digit, a sign,
    // no blank) and "ATTR_NAME_ENCRYPTION_ROLE_TO_CHANGE" (required unless the
    // user is logged in, who then changes their own). A role that changes
    // its own password is logged in again with the new one.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kWriteSetEncryptionPasswords>::visit;

    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteSetEncryptionPasswordsFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

class WriteSetEncryptionResetRoles : public Schema::VisitorArrayController,
                                     public CatalogueOperation<kWriteSetEncryptionResetRoles>,
                                     public Core::CapabilityPublisher {
public:
    // No arguments; the filter carries every condition.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kWriteSetEncryptionResetRoles>::visit;

    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteSetEncryptionResetRolesFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
