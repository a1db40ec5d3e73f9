#pragma once
// The operating system's disks joined to the tree: every disk the OS shows
// behind an array controller or a host bus adapter becomes a storage volume
// of that adapter, and every partition of the disk an extent of the volume.
#include "devicemodel/core/Device.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

#include <string>

namespace Operations {

extern const OperationRow kDiscoverStorageVolume;
extern const OperationRow kDiscoverDiskExtent;

// The bus type value of an address's bus type text.
const char* VolumeBusTypeValue(const std::string& busTypeText);

// Adds a storage volume under the adapter for each disk behind the adapter
// address. Never fails: a disk whose geometry cannot be read just lacks it.
Core::OperationReturn DiscoverAdapterVolumes(Core::DevicePublisher& publisher, Core::Device& adapter,
                                             const std::string& adapterAddress);

class DiscoverStorageVolume : public CatalogueOperation<kDiscoverStorageVolume>,
                              public Schema::VisitorArrayController,
                              public Schema::VisitorHostBusAdapter {
public:
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::HostBusAdapter& adapter) override;
    using CatalogueOperation<kDiscoverStorageVolume>::visit;
};

class DiscoverDiskExtent : public CatalogueOperation<kDiscoverDiskExtent>, public Schema::VisitorStorageVolume {
public:
    Core::OperationReturn visit(Schema::StorageVolume& volume) override;
    using CatalogueOperation<kDiscoverDiskExtent>::visit;
};

} // namespace Operations
