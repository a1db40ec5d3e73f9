#pragma once
// Volume maintenance (deleting, extending, migrating, moving, renumbering and
// relabelling) and the statistics, debug-log and drive-maintenance operations.

#include "devicemodel/operations/maintenance/ReadDebugLog.h"
#include "devicemodel/operations/maintenance/ReadPMSData.h"
#include "devicemodel/operations/maintenance/ReadPhysicalDriveExtInfo.h"
#include "devicemodel/operations/maintenance/ReadSEPInfo.h"
#include "devicemodel/operations/maintenance/ReadSSDCacheStats.h"
#include "devicemodel/operations/maintenance/WriteArrayLayoutTidy.h"
#include "devicemodel/operations/maintenance/WriteDeleteArray.h"
#include "devicemodel/operations/maintenance/WriteDeleteLogicalDrive.h"
#include "devicemodel/operations/maintenance/WriteExtendLogicalDrive.h"
#include "devicemodel/operations/maintenance/WriteFailPhysicalDrive.h"
#include "devicemodel/operations/maintenance/WriteManageLogicalDriveAcceleration.h"
#include "devicemodel/operations/maintenance/WriteMigrateLogicalDrive.h"
#include "devicemodel/operations/maintenance/WriteMoveLogicalDrive.h"
#include "devicemodel/operations/maintenance/WriteRecoverCacheModule.h"
#include "devicemodel/operations/maintenance/WriteReenableLogicalDrive.h"
#include "devicemodel/operations/maintenance/WriteRefreshLogicalDrives.h"
#include "devicemodel/operations/maintenance/WriteRenumberLogicalDrive.h"
#include "devicemodel/operations/maintenance/WriteSetLogicalDriveName.h"
#include "devicemodel/operations/maintenance/WriteSetPMSState.h"
#include "devicemodel/schema/Visitors.h"
