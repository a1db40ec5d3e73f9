#pragma once
// The two one-command operations on a controller's firmware images: make the
// other ROM image the one booted next, and reset the controller so that it
// boots it. Neither reenumerates: the new state shows at the next discovery.
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteToggleActiveRomImage;
extern const OperationRow kWriteSoftResetArrayController;

class WriteToggleActiveRomImage : public Schema::VisitorArrayController,
                                  public CatalogueOperation<kWriteToggleActiveRomImage> {
public:
    // A refused toggle is the result.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kWriteToggleActiveRomImage>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// The controller status filter, then a controller that says it has no
// recovery ROM is refused; one that says nothing passes.
class WriteToggleActiveRomImageFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

// Offered everywhere, also on a failed or locked controller, which a reset
// may bring back.
class WriteSoftResetArrayController : public Schema::VisitorArrayController,
                                      public CatalogueOperation<kWriteSoftResetArrayController> {
public:
    // A refused reset is the result, as for any command: the caller must not
    // wait for a reboot that does not come.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kWriteSoftResetArrayController>::visit;
};

} // namespace Operations
