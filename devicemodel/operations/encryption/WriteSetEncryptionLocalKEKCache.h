#pragma once
// Switches the controller's local key-encryption-key cache on or off and
// sets its retry count and interval, within the ranges the controller's
// cache page reports.
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteSetEncryptionLocalKEKCache;

class WriteSetEncryptionLocalKEKCache : public Schema::VisitorArrayController,
                                        public CatalogueOperation<kWriteSetEncryptionLocalKEKCache>,
                                        public Core::CapabilityPublisher {
public:
    // Optional arguments: "ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE" (TRUE
    // sets bit 0 of the cache's control word, FALSE clears the whole word),
    // "..._RETRY_ATTEMPTS" and "..._RETRY_INTERVAL" (plain decimal numbers
    // inside the page's range). What is not given is written back as read.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kWriteSetEncryptionLocalKEKCache>::visit;

    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteSetEncryptionLocalKEKCacheFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
