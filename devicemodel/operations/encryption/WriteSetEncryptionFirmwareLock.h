#pragma once
// Locking or unlocking the controller's firmware: while it is locked the
// controller refuses a firmware flash.
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteSetEncryptionFirmwareLock;

class WriteSetEncryptionFirmwareLock : public Schema::VisitorArrayController,
                                       public CatalogueOperation<kWriteSetEncryptionFirmwareLock>,
                                       public Core::CapabilityPublisher {
public:
    // "ATTR_NAME_ENCRYPTION_FWLOCK_ACTION": the lock or the unlock value; any
    // other text is an invalid argument (a misspelt lock must not unlock).
    // The session is not tested again: the controller judges the credential.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kWriteSetEncryptionFirmwareLock>::visit;

    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteSetEncryptionFirmwareLockFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
