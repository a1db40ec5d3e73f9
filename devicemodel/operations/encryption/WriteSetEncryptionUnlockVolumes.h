#pragma once
// Gives the boot password to a controller that locked its encrypted volumes
// because nobody entered it at start-up. No login is needed; each wrong
// password costs the controller one of its unlock attempts.
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteSetEncryptionUnlockVolumes;

class WriteSetEncryptionUnlockVolumes : public Schema::VisitorArrayController,
                                        public CatalogueOperation<kWriteSetEncryptionUnlockVolumes>,
                                        public Core::CapabilityPublisher {
public:
    // Argument "ATTR_NAME_ENCRYPTION_BOOT_PASSWORD": 8 to 32 bytes; outside
    // that it is refused before an attempt is spent on it.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kWriteSetEncryptionUnlockVolumes>::visit;

    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteSetEncryptionUnlockVolumeFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
