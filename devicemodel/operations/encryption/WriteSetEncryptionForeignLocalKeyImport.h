#pragma once
// Gives a controller in local key mode the name of another controller's
// master key, so that encrypted volumes moved in from there, which wait for
// their key, can be opened.
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteSetEncryptionForeignLocalKeyImport;

class WriteSetEncryptionForeignLocalKeyImport : public Schema::VisitorArrayController,
                                                public CatalogueOperation<kWriteSetEncryptionForeignLocalKeyImport>,
                                                public Core::CapabilityPublisher {
public:
    // Argument "ATTR_NAME_KEK_NAME": 8 to 32 bytes, sent whole. A longer
    // name is refused rather than cut, since a cut name is another key.
    // Needs a live login.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kWriteSetEncryptionForeignLocalKeyImport>::visit;

    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteSetEncryptionForeignLocalKeyFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
