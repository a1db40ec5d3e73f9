#pragma once
// Volume maintenance (deleting, extending, migrating, moving, renumbering and
// relabelling) and the statistics, debug-log and drive-maintenance operations.
//
// A class declared here as a stub becomes real in a header of its own; that
// header is then included here in place of the stub's two lines.

#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/OperationStub.h"
#include "devicemodel/operations/maintenance/ReadDebugLog.h"
#include "devicemodel/operations/maintenance/ReadPMSData.h"
#include "devicemodel/operations/maintenance/ReadPhysicalDriveExtInfo.h"
#include "devicemodel/operations/maintenance/ReadSEPInfo.h"
#include "devicemodel/operations/maintenance/WriteDeleteArray.h"
#include "devicemodel/operations/maintenance/WriteDeleteLogicalDrive.h"
#include "devicemodel/operations/maintenance/WriteRenumberLogicalDrive.h"
#include "devicemodel/operations/maintenance/WriteSetPMSState.h"
#include "devicemodel/operations/maintenance/WriteSetLogicalDriveName.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kReadSSDCacheStats;
class ReadSSDCacheStats : public StubVisit<Schema::VisitorLogicalDrive>,
                          public StubOperation<kReadSSDCacheStats>,
                          public Core::AttributeCompositePublisher,
                          public Core::CapabilityPublisher {};

extern const OperationRow kWriteFailPhysicalDrive;
class WriteFailPhysicalDrive : public StubVisit<Schema::VisitorPhysicalDrive>,
                               public StubOperation<kWriteFailPhysicalDrive> {};

extern const OperationRow kWriteRecoverCacheModule;
class WriteRecoverCacheModule : public StubVisit<Schema::VisitorArrayController>,
                                public StubOperation<kWriteRecoverCacheModule> {};

extern const OperationRow kWriteRefreshLogicalDrives;
class WriteRefreshLogicalDrives : public StubVisit<Schema::VisitorArray>,
                                  public StubOperation<kWriteRefreshLogicalDrives> {};

extern const OperationRow kWriteRescanPhysicalDrives;
class WriteRescanPhysicalDrives : public StubVisit<Schema::VisitorArrayController>,
                                  public StubOperation<kWriteRescanPhysicalDrives> {};

extern const OperationRow kWriteAlignLogicalDrives;
class WriteAlignLogicalDrives : public StubVisit<Schema::VisitorArray>,
                                public StubOperation<kWriteAlignLogicalDrives> {};

extern const OperationRow kWriteExtendLogicalDrive;
class WriteExtendLogicalDrive : public StubVisit<Schema::VisitorLogicalDrive>,
                                public StubOperation<kWriteExtendLogicalDrive>,
                                public Core::CapabilityPublisher {};

extern const OperationRow kWriteManageLogicalDriveAcceleration;
class WriteManageLogicalDriveAcceleration : public StubVisit<Schema::VisitorArray>,
                                            public StubOperation<kWriteManageLogicalDriveAcceleration>,
                                            public Core::CapabilityPublisher {};

extern const OperationRow kWriteMigrateLogicalDrive;
class WriteMigrateLogicalDrive : public StubVisit<Schema::VisitorLogicalDrive>,
                                 public StubOperation<kWriteMigrateLogicalDrive>,
                                 public Core::CapabilityPublisher {};

extern const OperationRow kWriteMoveLogicalDrive;
class WriteMoveLogicalDrive : public StubVisit<Schema::VisitorLogicalDrive>,
                              public StubOperation<kWriteMoveLogicalDrive>,
                              public Core::CapabilityPublisher {};

extern const OperationRow kWriteReenableLogicalDrive;
class WriteReenableLogicalDrive : public StubVisit<Schema::VisitorLogicalDrive>,
                                  public StubOperation<kWriteReenableLogicalDrive> {};

extern const OperationRow kWriteRemoveArrayGaps;
class WriteRemoveArrayGaps : public StubVisit<Schema::VisitorArray>, public StubOperation<kWriteRemoveArrayGaps> {};

} // namespace Operations
