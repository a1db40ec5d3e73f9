#pragma once
// Asks a controller to bring a failed cache module back into service; the
// command carries no data.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteRecoverCacheModule;

class WriteRecoverCacheModule : public Schema::VisitorArrayController,
                                public CatalogueOperation<kWriteRecoverCacheModule> {
public:
    // Sends 0xC3; a refusal leaves its status in the result.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kWriteRecoverCacheModule>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// Offered where the firmware allows the recovery.
class WriteRecoverCacheModuleFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
