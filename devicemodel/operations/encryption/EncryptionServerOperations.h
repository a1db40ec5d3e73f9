#pragma once
// Encryption set up, or returned to the factory state, on several
// controllers of the server in one run, the controllers chosen by their
// unique ids.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/ModRoot.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

#include <string>

namespace Operations {

extern const OperationRow kWriteSetEncryptionModeServer;
extern const OperationRow kWriteClearEncryptionModeServer;

class WriteSetEncryptionModeServer : public Schema::VisitorModRoot,
                                     public CatalogueOperation<kWriteSetEncryptionModeServer>,
                                     public Core::CapabilityPublisher {
public:
    Core::OperationReturn visit(Schema::ModRoot& root) override;
    using CatalogueOperation<kWriteSetEncryptionModeServer>::visit;

    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // One controller: password, key, mode; a failure is rolled back.
    Core::OperationReturn SetUpController(const Core::DevicePtr& controller);
};

class WriteSetEncryptionModeServerFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

class WriteClearEncryptionModeServer : public Schema::VisitorModRoot,
                                       public CatalogueOperation<kWriteClearEncryptionModeServer>,
                                       public Core::CapabilityPublisher {
public:
    Core::OperationReturn visit(Schema::ModRoot& root) override;
    using CatalogueOperation<kWriteClearEncryptionModeServer>::visit;

    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteClearEncryptionModeServerFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
