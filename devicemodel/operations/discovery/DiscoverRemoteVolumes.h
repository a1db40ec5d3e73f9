#pragma once
// The volumes an array controller presents from behind external array
// controllers: each external logical device the OS reports for the
// controller becomes a remote volume of the controller. No controller
// command is sent.
#include "devicemodel/core/Filter.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kDiscoverRemoteVolumes;

// Remote volumes are looked for on every controller.
class DiscoverRemoteVolumeFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

class DiscoverRemoteVolumes : public CatalogueOperation<kDiscoverRemoteVolumes>, public Schema::VisitorArrayController {
public:
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kDiscoverRemoteVolumes>::visit;

    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
