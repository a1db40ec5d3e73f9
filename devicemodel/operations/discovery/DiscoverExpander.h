#pragma once
// Creates the SAS expanders that an array controller reports: those outside
// every box under the controller, the others under the storage enclosure of
// their box. Each is identified through the controller by its device number.
#include "devicemodel/core/Filter.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

#include <cstdint>

namespace Interface::SysMod {
class BMICDevice;
class ConcreteSCSIDevice;
} // namespace Interface::SysMod

namespace Operations {

extern const OperationRow kDiscoverExpander;

// Available on array controllers and on enclosures that have a box index
// (those behind array controllers).
class DiscoverExpanderFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

class DiscoverExpander : public CatalogueOperation<kDiscoverExpander>,
                         public Schema::VisitorArrayController,
                         public Schema::VisitorStorageEnclosure {
public:
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    // Fails when the enclosure has no controller above it.
    Core::OperationReturn visit(Schema::StorageEnclosure& enclosure) override;
    using CatalogueOperation<kDiscoverExpander>::visit;

    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

private:
    // Adds the expanders whose box index is `box`; the first failed identify
    // ends the walk and is the result.
    Core::OperationReturn DiscoverExpandersBelow(Core::Device& parent, Interface::SysMod::BMICDevice& bmic,
                                                 Interface::SysMod::ConcreteSCSIDevice& scsi, std::uint8_t box);
};

} // namespace Operations
