#pragma once
// A logged-in crypto officer stores a recovery question and its answer on
// the controller, for recovering a forgotten crypto-officer password. The
// library keeps neither.
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteSetEncryptionRecoveryParams;

class WriteSetEncryptionRecoveryParams : public Schema::VisitorArrayController,
                                         public CatalogueOperation<kWriteSetEncryptionRecoveryParams>,
                                         public Core::CapabilityPublisher {
public:
    // Arguments "ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION" (16 to 256 bytes)
    // and "ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER" (16 to 64 bytes), neither
    // blank; sent as given.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kWriteSetEncryptionRecoveryParams>::visit;

    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteSetEncryptionRecoveryParamsFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
