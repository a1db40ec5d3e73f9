#pragma once
// Creates the storage enclosures of an array controller, asking the
// controller box by box. Boxes that report the same enclosure (the same
// chassis serial number and position) become one enclosure that lists each
// box as a drive cage. Enclosures behind CSMI host bus adapters are found
// from the SAS topology instead.
#include "common/List.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

#include <cstdint>
#include <string>

namespace Interface::SysMod {
class BMICDevice;
}

namespace Operations {

extern const OperationRow kDiscoverStorageEnclosure;

// On an array controller: while its status is OK. On a CSMI host bus
// adapter: always. Elsewhere not applicable.
class DiscoverStorageEnclosureFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

class DiscoverStorageEnclosure : public CatalogueOperation<kDiscoverStorageEnclosure>,
                                 public Schema::VisitorArrayController,
                                 public Schema::VisitorHostBusAdapter {
public:
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::HostBusAdapter& adapter) override;
    using CatalogueOperation<kDiscoverStorageEnclosure>::visit;

    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

private:
    struct Run;

    // False when the box does not answer or reports nothing there.
    bool DiscoverEnclosureAtBox(Run& run, std::uint8_t box, std::uint8_t port);
};

} // namespace Operations
