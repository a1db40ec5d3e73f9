// The resource types of the REST elements, with the texts clients see.
#include "app/client/RestResources.h"

#include <iterator>

namespace ARVORIS {

namespace {

constexpr ResourceType kResourceTypes[] = {
    {"OrrinStorage", "QSOrrinStorage.1.0.0", "Top level object for all server storage elements"},
    {"OrrinArray", "QSOrrinStorageOrrinArray.1.0.0", "QSN Orrin Storage - Orrin Array Object"},
    {"HostBusAdapter", "QSOrrinStorageHostBusAdapter.1.0.0", "QSN Orrin Storage - Host Bus Adapter object"},
    {"StorageEnclosure", "QSOrrinStorageStorageEnclosure.1.0.0", "QSN Orrin Storage - Storage Enclosure object"},
    // Drives are typed as disk drives.
    {"PhysicalDrive", "QSOrrinStorageDiskDrive.1.0.0", "QSN Orrin Storage - Disk Drive object"},
    {"Array", "QSOrrinStorageArray.1.0.0", "QSN Orrin Storage - Array object"},
    {"LogicalDrive", "QSOrrinStorageLogicalDrive.1.0.0", "QSN Orrin Storage - Logical Drive object"},
    {"StorageVolume", "QSOrrinStorageStorageVolume.1.0.0", "QSN Orrin Storage - Storage Volume Object"},
    {"Sep", "QSOrrinStorageSep.1.0.0", "QSN Orrin Storage - Storage Enclosure Processor Object"},
};

} // namespace

const ResourceType* FindResourceType(const std::string& key)
{
    for (const ResourceType& row : kResourceTypes)
        if (key == row.key)
            return &row;
    return nullptr;
}

std::size_t ResourceTypeCount()
{
    return std::size(kResourceTypes);
}

} // namespace ARVORIS
