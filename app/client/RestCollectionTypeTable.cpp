// The collection types of the REST tree. The drive collections name their
// members physical drives, though the drive elements are typed disk drives.
#include "app/client/RestResources.h"

#include <iterator>

namespace ARVORIS {

namespace {

// One row for each kind of collection, with the lookup key first. Keys such as "Seps" and
// "DataDrives" are also what the builders in RestDeviceResources.cpp name their sub-collections,
// so a key changed here must be changed there too. The four drive rows differ in their texts but
// share one member type.
constexpr CollectionType kCollectionTypes[] = {
    {"OrrinArrays", "Orrin Arrays Collection", "Collection of Orrin Array Objects", "QSOrrinStorageOrrinArray.1"},
    {"HostBusAdapters", "Host Bus Adapters Collection", "Collection of Host Bus Adapter Objects",
     "QSOrrinStorageHostBusAdapter.1"},
    {"StorageEnclosures", "Storage Enclosures Collection", "Collection of Storage Enclosures",
     "QSOrrinStorageStorageEnclosure.1"},
    {"Drives", "Drives Collection", "Collection of Drives", "QSOrrinStoragePhysicalDrive.1"},
    {"DataDrives", "Data Drives Collection", "Collection of Data Drives", "QSOrrinStoragePhysicalDrive.1"},
    {"SpareDrives", "Spare Drives Collection", "Collection of Spare Drives", "QSOrrinStoragePhysicalDrive.1"},
    {"TransientDataDrives", "Transient Data Drives Collection", "Collection of Transient Data Drives",
     "QSOrrinStoragePhysicalDrive.1"},
    {"Arrays", "Arrays Collection", "Collection of Arrays", "QSOrrinStorageArray.1"},
    {"LogicalDrives", "Logical Drives Collection", "Collection of Logical Drives", "QSOrrinStorageLogicalDrive.1"},
    {"StorageVolumes", "Storage Volumes Collection", "Collection of Storage Volumes", "QSOrrinStorageStorageVolume.1"},
    {"Seps", "Storage Enclosure Processors Collection", "Collection of Storage Enclosure Processors",
     "QSOrrinStorageSep.1"},
};

} // namespace

// The match is exact, letter case included, and an unknown key gives null, which callers must
// check. The row belongs to the constant table: it stays valid for the whole run and is not to be
// freed.
const CollectionType* FindCollectionType(const std::string& key)
{
    for (const CollectionType& row : kCollectionTypes)
        if (key == row.key)
            return &row;
    return nullptr;
}

std::size_t CollectionTypeCount()
{
    // Taken from the table itself, so an added row is counted without further change.
    return std::size(kCollectionTypes);
}

} // namespace ARVORIS
