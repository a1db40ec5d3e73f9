#pragma once
// Somebody who is not logged in answers the controller's recovery question
// and sets a new crypto-officer password; when the controller accepts, the
// crypto officer is logged in with it.
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteSetEncryptionRecoverPassword;

class WriteSetEncryptionRecoverPassword : public Schema::VisitorArrayController,
                                          public CatalogueOperation<kWriteSetEncryptionRecoverPassword>,
                                          public Core::CapabilityPublisher {
public:
    // Arguments "ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER" (16 to 64 bytes, not
    // blank) and "ATTR_NAME_NEW_PASSWORD" (a complex password).
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kWriteSetEncryptionRecoverPassword>::visit;

    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteSetEncryptionRecoverPasswordFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
