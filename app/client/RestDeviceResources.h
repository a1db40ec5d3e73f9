#pragma once
// The REST elements of the devices: which devices of the tree become
// elements, how they are numbered (from 1 in each collection), named and
// filled with properties, status, collections and links.
#include "app/client/RestResources.h"

namespace ARVORIS {

// Fill operations: each adds the elements of its devices to the collection
// and registers the collection, also when it stays empty.
void AddOrrinArrays(Core::DevicePtr parent, const CollectionPtr& collection);
void AddHostBusAdapters(Core::DevicePtr parent, const CollectionPtr& collection);
void AddStorageEnclosures(Core::DevicePtr parent, bool nonArrayDrives, const CollectionPtr& collection);
void AddArrays(Core::DevicePtr parent, const CollectionPtr& collection);
void AddStorageVolumes(Core::DevicePtr parent, const CollectionPtr& collection);
void AddLogicalDrives(Core::DevicePtr parent, const CollectionPtr& collection);
void AddStorageEnclosureProcessors(Core::DevicePtr parent, const CollectionPtr& collection);
// Direct children only unless wholeSubtree.
void AddPhysicalDrives(Core::DevicePtr parent, bool wholeSubtree, bool nonArrayDrives, const CollectionPtr& collection);
// The array's drives of the association that already have elements; the
// collection is reached through the array's links only.
void AddAssociatedDrives(Core::DevicePtr array, const std::string& association, const CollectionPtr& collection);

// "SurfaceScanAnalysisPriority": "NA" without a delay, "High" in aggressive
// mode, "Disabled" for delay 0, else the delay; absent when the mode is
// unknown.
void AddSurfaceScanPriority(Core::DevicePtr controller, RISElement& element);

} // namespace ARVORIS
