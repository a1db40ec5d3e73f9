#pragma once
// Asks a controller in remote key-manager mode to fetch its keys from the
// key manager again. It carries no credentials: the controller only fetches
// what it is entitled to.
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteSetEncryptionRescanKeys;

class WriteSetEncryptionRescanKeys : public Schema::VisitorArrayController,
                                     public CatalogueOperation<kWriteSetEncryptionRescanKeys>,
                                     public Core::CapabilityPublisher {
public:
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kWriteSetEncryptionRescanKeys>::visit;

    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteSetEncryptionRescanKeysFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
