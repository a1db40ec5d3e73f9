#pragma once
// Stores the key manager's server name in the controller's encryption
// configuration. It changes where keys come from, so it takes a live
// crypto-officer login.
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteSetEncryptionSetServerName;

class WriteSetEncryptionSetServerName : public Schema::VisitorArrayController,
                                        public CatalogueOperation<kWriteSetEncryptionSetServerName>,
                                        public Core::CapabilityPublisher {
public:
    // Argument "ATTR_NAME_ENCRYPTION_SERVER_NAME": at most 64 bytes, no blank
    // or control byte; empty clears the name.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kWriteSetEncryptionSetServerName>::visit;

    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteSetEncryptionSetServerNameFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
