#pragma once
// Turns on or off the controller's skipping of its boot-time password: bit
// 1 of the local key cache's control word, on a controller in remote key
// manager mode whose persistent key cache can hold the key in its place.
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteSetEncryptionControllerPasswordSkip;

class WriteSetEncryptionControllerPasswordSkip : public Schema::VisitorArrayController,
                                                 public CatalogueOperation<kWriteSetEncryptionControllerPasswordSkip>,
                                                 public Core::CapabilityPublisher {
public:
    // Argument "ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD" (TRUE or
    // FALSE; missing or anything else is invalid). Every other bit and both
    // retry values are written back as read.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kWriteSetEncryptionControllerPasswordSkip>::visit;

    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteSetEncryptionControllerPasswordSkipFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
