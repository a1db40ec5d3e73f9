#pragma once
// Activates firmware that an enclosure processor holds from a deferred
// download: one WRITE BUFFER in mode 0Fh without data. Offered for products
// flashed that way, and behind an array controller only when its firmware
// is recent enough.
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteResetSEP;

class WriteResetSEP : public Schema::VisitorSEP,
                      public CatalogueOperation<kWriteResetSEP>,
                      public Core::CapabilityPublisher {
public:
    Core::OperationReturn visit(Schema::SEP& sep) override;
    using CatalogueOperation<kWriteResetSEP>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteResetSEPFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
