#pragma once
// Whether the controller is the system's boot controller: the first entry of
// the firmware's boot-controller order. Publishes "ATTR_NAME_IS_BOOT_CONTROLLER"
// on the controller; never fails. Its filter keeps it from running where the
// firmware variables cannot be read or the controller has no place in the
// order (no slot or subsystem identifier, or an external cabinet).
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kReadArrayControllerBootableStatus;

class ReadArrayControllerBootableStatus : public Schema::VisitorArrayController,
                                          public CatalogueOperation<kReadArrayControllerBootableStatus> {
public:
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kReadArrayControllerBootableStatus>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
