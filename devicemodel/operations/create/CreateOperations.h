#pragma once
// The operations that create arrays, logical drives and caching volumes, with
// the enclosure processor's configuration reads offered beside them.
//
// A class declared here as a stub becomes real in a header of its own; that
// header is then included here in place of the stub's two lines.

#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/create/ReadSEPSettings.h"
#include "devicemodel/operations/create/WriteAutoConfigureStorage.h"
#include "devicemodel/operations/create/WriteClearConfiguration.h"
#include "devicemodel/operations/create/WriteConfigureUnassignedPhysicalDrive.h"
#include "devicemodel/operations/create/WriteConfigureUnusedSpace.h"
#include "devicemodel/operations/create/WriteCreateArray.h"
#include "devicemodel/operations/create/WriteCreateArrayAndR0.h"
#include "devicemodel/operations/create/WriteCreateArrayClone.h"
#include "devicemodel/operations/create/WriteCreateCachingArray.h"
#include "devicemodel/operations/create/WriteCreateCachingLogicalDrive.h"
#include "devicemodel/operations/create/WriteCreateLogicalDrive.h"
#include "devicemodel/operations/create/WriteDeleteSSDCaching.h"
#include "devicemodel/operations/create/WriteManageSSDCaching.h"
#include "devicemodel/operations/create/WriteSetSpareMode.h"
#include "devicemodel/operations/create/WriteSetVolumeMixFlag.h"
#include "devicemodel/operations/create/WriteSetVolumeVisibility.h"
#include "devicemodel/schema/Visitors.h"
