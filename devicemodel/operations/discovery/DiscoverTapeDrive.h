#pragma once
// Creates the devices that the OS layer lists as tape-kind devices of an
// array controller: tape and optical drives become tape drives (with their
// location, paths, inquiry identity and one-button disaster recovery state),
// direct-access disks among them with a logical block size become 4K-native
// physical drives. A drive cage takes the devices in its bays, the
// controller the others.
#include "devicemodel/core/Filter.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Interface::SysMod {
class BMICDevice;
}

namespace Operations {

extern const OperationRow kDiscoverTapeDrive;

// Tape drives are looked for on every controller and cage.
class DiscoverTapeDriveFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

class DiscoverTapeDrive : public CatalogueOperation<kDiscoverTapeDrive>,
                          public Schema::VisitorArrayController,
                          public Schema::VisitorDriveCage {
public:
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::DriveCage& cage) override;
    using CatalogueOperation<kDiscoverTapeDrive>::visit;

    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

private:
    Core::OperationReturn Discover(Core::Device& parent, Interface::SysMod::BMICDevice& transport);
};

} // namespace Operations
