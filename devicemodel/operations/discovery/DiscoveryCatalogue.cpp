/*
 * Defines the constant rows that the operation and association class templates take as arguments,
 * so that each class gets its texts from here. Discovery rows come first, association rows after
 * them. A const object at namespace scope is normally private to its source file; the extern
 * declarations reached through the include give these rows external linkage, without which classes
 * used in other sources could not link to them. Filter names are only text here, while the
 * association classes create their filter objects in pFilterImpl.
 */
#include "devicemodel/operations/discovery/DiscoveryOperations.h"

namespace Operations {

// Name text, kind, reenumeration flags and filter class of each class.
const OperationRow kDiscoverArray{"OPERATION_DISCOVER_ARRAYS", kKindDiscover, kFlagsAutomatic, "DiscoverArrayFilter"};
const OperationRow kDiscoverArrayController{"OPERATION_DISCOVER_ARRAY_CONTROLLERS", kKindDiscover, kFlagsAutomatic, ""};
const OperationRow kDiscoverDiskExtent{"OPERATION_DISCOVER_DISK_EXTENTS", kKindDiscover, kFlagsAutomatic, ""};
const OperationRow kDiscoverDriveCage{"OPERATION_DISCOVER_DRIVE_CAGES", kKindDiscover, kFlagsAutomatic, ""};
const OperationRow kDiscoverExpander{
    "OPERATION_DISCOVER_EXPANDERS", kKindDiscover, kFlagsAutomatic, "DiscoverExpanderFilter"};
const OperationRow kDiscoverExternalArrayController{
    "OPERATION_DISCOVER_EXTERNAL_ARRAY_CONTROLLERS", kKindDiscover, kFlagsAutomatic, ""};
const OperationRow kDiscoverHostBusAdapter{"OPERATION_DISCOVER_HOST_BUS_ADAPTERS", kKindDiscover, kFlagsAutomatic, ""};
const OperationRow kDiscoverLogicalDrive{"OPERATION_DISCOVER_LOGICAL_DRIVES", kKindDiscover, kFlagsAutomatic, ""};
const OperationRow kDiscoverMirrorGroup{"OPERATION_DISCOVER_MIRROR_GROUPS", kKindDiscover, kFlagsAutomatic, ""};
const OperationRow kDiscoverNonOrrinArrayPhysicalDrive{"OPERATION_DISCOVER_NON_ORRINARRAY_PHYSICAL_DRIVES",
    kKindDiscover, kFlagsAutomatic, "DiscoverNonOrrinArrayPhysicalDriveFilter"};
const OperationRow kDiscoverParityGroup{"OPERATION_DISCOVER_PARITY_GROUPS", kKindDiscover, kFlagsAutomatic, ""};
const OperationRow kDiscoverPhy{"OPERATION_DISCOVER_PHYS", kKindDiscover, kFlagsAutomatic, ""};
const OperationRow kDiscoverPhysicalDrive{"OPERATION_DISCOVER_PHYSICAL_DRIVES", kKindDiscover, kFlagsAutomatic, ""};
const OperationRow kDiscoverPorts{"OPERATION_DISCOVER_PORTS", kKindDiscover, kFlagsAutomatic, "DiscoverPortsFilter"};
const OperationRow kDiscoverRemoteVolumes{
    "OPERATION_DISCOVER_REMOTE_VOLUMES", kKindDiscover, kFlagsAutomatic, "DiscoverRemoteVolumeFilter"};
const OperationRow kDiscoverSEP{"OPERATION_DISCOVER_SEPS", kKindDiscover, kFlagsAutomatic, "DiscoverSEPFilter"};
const OperationRow kDiscoverStorageEnclosure{
    "OPERATION_DISCOVER_STORAGE_ENCLOSURES", kKindDiscover, kFlagsAutomatic, "DiscoverStorageEnclosureFilter"};
const OperationRow kDiscoverStorageVolume{"OPERATION_DISCOVER_STORAGE_VOLUMES", kKindDiscover, kFlagsAutomatic, ""};
// DiscoverTapeDrive takes this row as its template argument, so the constant's name must match the
// extern declaration in that class's header. The filter text repeats the name of the filter class
// declared there and has to be changed by hand along with it.
const OperationRow kDiscoverTapeDrive{
    "OPERATION_DISCOVER_TAPE_DRIVES", kKindDiscover, kFlagsAutomatic, "DiscoverTapeDriveFilter"};
// The one row of this group with the write kind; it shares the automatic flags with the discover
// rows above.
const OperationRow kWriteAllowedControllerDiscovery{
    "OPERATION_WRITE_ALLOWED_CONTROLLER_DISCOVERY", kKindWrite, kFlagsAutomatic, ""};

// Name text, filter class and candidate type of each association class.
const AssociationRow kAssociationArrayControllerPhysicalDrive{"OPERATION_ASSOCIATION_ARRAY_CONTROLLER_PHYSICAL_DRIVE",
    "FilterControllerStatusNoEncryptionLockoutCheck", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"};
// The class of this row declares no pFilterImpl of its own, which goes with the empty filter text.
const AssociationRow kAssociationArrayPhysicalDrive{
    "OPERATION_ASSOCIATION_ARRAY_PHYSICAL_DRIVE", "", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"};
const AssociationRow kAssociationMirrorGroupPhysicalDrive{
    "OPERATION_ASSOCIATION_MIRROR_GROUP_PHYSICAL_DRIVE", "", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"};
const AssociationRow kAssociationParityGroupPhysicalDrive{
    "OPERATION_ASSOCIATION_PARITY_GROUP_PHYSICAL_DRIVE", "", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"};
// Visited device and candidate are both physical drives here; the predicate in
// DriveAssociations.cpp tells the spare from the data drive.
const AssociationRow kAssociationPhysicalDrivePhysicalDrive{"OPERATION_ASSOCIATION_PHYSICAL_DRIVE_PHYSICAL_DRIVE",
    "ActiveSpareAssociationFilter", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"};
// Unlike the drive rows above, this row and the two after it leave the candidate type empty.
const AssociationRow kAssociationPortDevice{"OPERATION_ASSOCIATION_PORT_DEVICE", "", ""};
const AssociationRow kAssociationRemoteVolumeExternalController{
    "OPERATION_ASSOCIATION_REMOTE_VOLUME_EXTERNAL_CONTROLLER", "", ""};
const AssociationRow kAssociationStorageVolumeDevice{"OPERATION_ASSOCIATION_STORAGE_VOLUME_DEVICE", "", ""};

} // namespace Operations
