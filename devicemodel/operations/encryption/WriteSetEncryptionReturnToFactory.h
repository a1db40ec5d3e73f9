#pragma once
// Returns the controller's encryption configuration to the factory state.
// No login is needed: it is the way back from a set-up whose password
// nobody knows. Encrypted volumes are given up only offline, and need the
// master key name.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

#include <string>

namespace Operations {

extern const OperationRow kWriteSetEncryptionReturnToFactory;

class WriteSetEncryptionReturnToFactory : public Schema::VisitorArrayController,
                                          public CatalogueOperation<kWriteSetEncryptionReturnToFactory>,
                                          public Core::CapabilityPublisher {
public:
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kWriteSetEncryptionReturnToFactory>::visit;

    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteSetEncryptionReturnToFactoryFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

// The reset of one controller after its availability test (the reason of a
// refusal is the result); a key name the controller refused gives the
// bad-key reason.
Core::OperationReturn ResetControllerToFactory(const Core::DevicePtr& controller, const std::string& keyName);

} // namespace Operations
