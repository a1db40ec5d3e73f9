#pragma once
// The controllers of external storage arrays that a local array controller
// reaches: each becomes a child of the local controller with its identity,
// port, active path, network and enclosure addresses and the box index
// under which the local controller presents it.
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

#include <span>

namespace Operations {

extern const OperationRow kDiscoverExternalArrayController;

// The attributes read from the local controller's IDENTIFY PHYSICAL DRIVE
// answer for the external controller.
void PublishExternalControllerIdentity(Core::Device& device, std::span<const std::uint8_t> status);

// The network address (from a vendor-specific designator of 20 bytes or
// more) and the enclosure address (from the 8-byte NAA designators after the
// first one) of the external controller's device identification page.
void PublishExternalControllerAddresses(Core::Device& device, Interface::SysMod::SCSIDevice& transport);

class DiscoverExternalArrayController : public CatalogueOperation<kDiscoverExternalArrayController>,
                                        public Schema::VisitorArrayController {
public:
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kDiscoverExternalArrayController>::visit;
};

} // namespace Operations
