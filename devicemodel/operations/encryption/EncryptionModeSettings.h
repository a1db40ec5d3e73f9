#pragma once
// The encryption settings one at a time, for a controller already set up
// and logged in to: the master key name, encryption on or off, the key
// manager (local or remote) and whether plaintext volumes may exist.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteSetEncryptionModeKeyName;
extern const OperationRow kWriteSetEncryptionModeEnable;
extern const OperationRow kWriteSetEncryptionModeKeyManager;
extern const OperationRow kWriteSetEncryptionModeMixedVols;

#define VW_ENCRYPTION_SETTING(Name)                                                                  \
    class Name : public Schema::VisitorArrayController,                                             \
                 public CatalogueOperation<k##Name>,                                                \
                 public Core::CapabilityPublisher {                                                 \
    public:                                                                                         \
        Core::OperationReturn visit(Schema::ArrayController& controller) override;                  \
        using CatalogueOperation<k##Name>::visit;                                                   \
        Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;        \
        Common::shared_ptr<Core::Filter> pFilterImpl() const override;                              \
    };                                                                                              \
    class Name##Filter : public Core::Filter {                                                      \
    public:                                                                                         \
        Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;      \
    };

VW_ENCRYPTION_SETTING(WriteSetEncryptionModeKeyName)
VW_ENCRYPTION_SETTING(WriteSetEncryptionModeEnable)
VW_ENCRYPTION_SETTING(WriteSetEncryptionModeKeyManager)
VW_ENCRYPTION_SETTING(WriteSetEncryptionModeMixedVols)

#undef VW_ENCRYPTION_SETTING

} // namespace Operations
