#pragma once
// Creates the phys of an expander, a physical drive or an enclosure
// processor behind an array controller from the controller's IDENTIFY
// PHYSICAL DRIVE answer for that device: for each phy whether something is
// attached, its link rates and the attached device's type and index.
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

#include <cstdint>

namespace Interface::SysMod {
class BMICDevice;
}

namespace Operations {

extern const OperationRow kDiscoverPhy;

class DiscoverPhy : public CatalogueOperation<kDiscoverPhy>,
                    public Schema::VisitorExpander,
                    public Schema::VisitorPhysicalDrive,
                    public Schema::VisitorSEP {
public:
    // An expander and a SEP are asked for by the device number of their own
    // address, a drive by its drive number.
    Core::OperationReturn visit(Schema::Expander& expander) override;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
    Core::OperationReturn visit(Schema::SEP& sep) override;
    using CatalogueOperation<kDiscoverPhy>::visit;

private:
    Core::OperationReturn DiscoverPhys(Core::Device& device, Interface::SysMod::BMICDevice& transport,
                                       std::uint16_t deviceNumber);
};

} // namespace Operations
