#pragma once
// The boot-time controller password: set or change it, suspend or resume
// it, remove it. Each needs a live login; an expired one fails as a time-out
// and sends nothing.
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteSetEncryptionBootPassword;
extern const OperationRow kWriteSetEncryptionEnableBootPassword;
extern const OperationRow kWriteSetEncryptionRemoveBootPassword;

class WriteSetEncryptionBootPassword : public Schema::VisitorArrayController,
                                       public CatalogueOperation<kWriteSetEncryptionBootPassword>,
                                       public Core::CapabilityPublisher {
public:
    // "ATTR_NAME_NEW_PASSWORD", at most 32 bytes (a longer one is an invalid
    // argument rather than cut).
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kWriteSetEncryptionBootPassword>::visit;

    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteSetEncryptionBootPasswordFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

class WriteSetEncryptionEnableBootPassword : public Schema::VisitorArrayController,
                                             public CatalogueOperation<kWriteSetEncryptionEnableBootPassword>,
                                             public Core::CapabilityPublisher {
public:
    // "ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_ACTION": the suspend or the resume
    // value; any other text is an invalid argument.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kWriteSetEncryptionEnableBootPassword>::visit;

    // Offers the one action that applies: resume while suspended.
    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteSetEncryptionEnableBootPasswordFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

class WriteSetEncryptionRemoveBootPassword : public Schema::VisitorArrayController,
                                             public CatalogueOperation<kWriteSetEncryptionRemoveBootPassword>,
                                             public Core::CapabilityPublisher {
public:
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kWriteSetEncryptionRemoveBootPassword>::visit;

    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // Its own filter, under the name of the state operation's: refused while
    // the password is suspended, and without the other two's lock-out step.
    class WriteSetEncryptionEnableBootPasswordFilter : public Core::Filter {
    public:
        Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
    };
};

} // namespace Operations
