#pragma once
// Attaches enclosure processors (SEPs): behind an array controller those it
// reports, identified through the controller, under the controller when
// they belong to no box, else under the enclosure of their box; behind a
// CSMI host bus adapter the processor that enclosure discovery already
// identified and stored in its enclosure. Both kinds get the firmware
// versions of their enclosure's components where the model tells them.
#include "devicemodel/core/Filter.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

#include <cstdint>

namespace Interface::SysMod {
class BMICDevice;
class ConcreteSCSIDevice;
} // namespace Interface::SysMod

namespace Operations {

extern const OperationRow kDiscoverSEP;

// Available on array controllers, on enclosures behind a host bus adapter
// and on enclosures that have a box index.
class DiscoverSEPFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

class DiscoverSEP : public CatalogueOperation<kDiscoverSEP>,
                    public Schema::VisitorArrayController,
                    public Schema::VisitorStorageEnclosure {
public:
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::StorageEnclosure& enclosure) override;
    using CatalogueOperation<kDiscoverSEP>::visit;

    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

private:
    // The first failed identify ends the walk and is the result.
    Core::OperationReturn DiscoverSepsBehind(Core::Device& parent, Interface::SysMod::BMICDevice& bmic,
                                             Interface::SysMod::ConcreteSCSIDevice& scsi, std::uint8_t box);
    // A SEP of another box is dropped with a successful result.
    Core::OperationReturn DiscoverSepDevice(Core::Device& parent, Interface::SysMod::BMICDevice& bmic,
                                            const Core::DevicePtr& sep, std::uint8_t box);
};

// The component firmware versions of the SEP's enclosure, read from the SEP
// by its model's method (seven-slot vendor buffer or the element
// descriptors); nothing for other models or when the reads fail.
void PublishSepVersions(const Core::DevicePtr& sep);

} // namespace Operations
