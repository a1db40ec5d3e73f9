#pragma once
// Finds the storage adapters that are not array controllers (CSMI host bus
// adapters, NVMe devices, any other adapter) and makes each a host bus
// adapter under the root, with its identifiers, PCI location and names.
#include "devicemodel/core/ModRoot.h"
#include "devicemodel/operations/CatalogueOperation.h"

#include <string>

namespace Schema {
class HostBusAdapter;
} // namespace Schema

namespace Operations {

extern const OperationRow kDiscoverHostBusAdapter;

class DiscoverHostBusAdapter : public CatalogueOperation<kDiscoverHostBusAdapter>, public Schema::VisitorModRoot {
public:
    Core::OperationReturn visit(Schema::ModRoot& root) override;
    using CatalogueOperation<kDiscoverHostBusAdapter>::visit;
};

// Sets the adapter's attributes from its address record; false (the adapter
// is not to be added) when the record has no well-formed PCI location.
bool FillHostBusAdapterAttributes(Schema::HostBusAdapter& adapter, const std::string& record);
// ATTR_NAME_HBA_NAME for the maker's own models.
void SetHostBusAdapterName(Schema::HostBusAdapter& adapter);
// The model's marketing name, or "Host Bus Adapter".
std::string LookupHostBusAdapterMarketingName(Schema::HostBusAdapter& adapter);

} // namespace Operations
