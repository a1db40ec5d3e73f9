#pragma once
// The discovery operations that build the device tree from what the controllers
// report, the association operations that link its devices to each other, and
// the root's choice of controllers to discover.
//
// A class declared here as a stub becomes real in a header of its own; that
// header is then included here in place of the stub's two lines.

#include "devicemodel/core/ModRoot.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/discovery/CatalogueAssociation.h"
#include "devicemodel/operations/discovery/DiscoverArray.h"
#include "devicemodel/operations/discovery/DiscoverArrayController.h"
#include "devicemodel/operations/discovery/DiscoverDriveCage.h"
#include "devicemodel/operations/discovery/DiscoverDriveGroups.h"
#include "devicemodel/operations/discovery/DiscoverExpander.h"
#include "devicemodel/operations/discovery/DiscoverExternalArrayController.h"
#include "devicemodel/operations/discovery/DiscoverHostBusAdapter.h"
#include "devicemodel/operations/discovery/DiscoverLogicalDrive.h"
#include "devicemodel/operations/discovery/DiscoverNonOrrinArrayPhysicalDrive.h"
#include "devicemodel/operations/discovery/DiscoverPhy.h"
#include "devicemodel/operations/discovery/DiscoverPhysicalDrive.h"
#include "devicemodel/operations/discovery/DiscoverPorts.h"
#include "devicemodel/operations/discovery/DiscoverRemoteVolumes.h"
#include "devicemodel/operations/discovery/DiscoverSEP.h"
#include "devicemodel/operations/discovery/DiscoverStorageEnclosure.h"
#include "devicemodel/operations/discovery/DiscoverStorageVolume.h"
#include "devicemodel/operations/discovery/DiscoverTapeDrive.h"
#include "devicemodel/operations/discovery/DriveAssociations.h"
#include "devicemodel/operations/discovery/VolumeAssociations.h"
#include "devicemodel/operations/discovery/WriteAllowedControllerDiscovery.h"
#include "devicemodel/schema/Visitors.h"
