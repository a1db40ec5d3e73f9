#pragma once
// The controller's encryption set-up: a first set-up by hand (password, key
// mode, master key, plaintext policy, encryption on), a change of any of
// these, or the one-button set-up.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteSetEncryptionMode;

class WriteSetEncryptionMode : public Schema::VisitorArrayController,
                               public CatalogueOperation<kWriteSetEncryptionMode>,
                               public Core::CapabilityPublisher {
public:
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kWriteSetEncryptionMode>::visit;

    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

private:
    Core::OperationReturn RunManual(Schema::ArrayController& controller);
};

class WriteSetEncryptionModeFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
