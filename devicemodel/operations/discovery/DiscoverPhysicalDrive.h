#pragma once
// Creates the physical drives of an array controller and of its drive cages,
// each with its role: data drive, spare, drive of an array that has no
// logical drive yet, transient data drive of a transformation, or unassigned
// (plainly, in HBA mode, or with HBA mode pending). A drive in a box belongs
// to the box's drive cage; the controller takes the others.
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Interface::SysMod {
class BMICDevice;
}

namespace Operations {

extern const OperationRow kDiscoverPhysicalDrive;

class DiscoverPhysicalDrive : public CatalogueOperation<kDiscoverPhysicalDrive>,
                              public Schema::VisitorArrayController,
                              public Schema::VisitorDriveCage {
public:
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::DriveCage& cage) override;
    using CatalogueOperation<kDiscoverPhysicalDrive>::visit;

private:
    Core::OperationReturn Discover(Core::Device& parent, Interface::SysMod::BMICDevice& transport);
};

} // namespace Operations
