#pragma once
// Controller and device settings, pass-through commands and the settings kept
// on the model root.
//
// A class declared here as a stub becomes real in a header of its own; that
// header is then included here in place of the stub's two lines.

#include "devicemodel/core/ModRoot.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/OperationStub.h"
#include "devicemodel/operations/settings/ControllerTestAids.h"
#include "devicemodel/operations/settings/FirmwareVariableSettings.h"
#include "devicemodel/operations/settings/OBDRMode.h"
#include "devicemodel/operations/settings/SEPSettingWrites.h"
#include "devicemodel/operations/settings/WriteCacheSettings.h"
#include "devicemodel/operations/settings/WriteClearRIS.h"
#include "devicemodel/operations/settings/WriteDeviceBlink.h"
#include "devicemodel/operations/settings/WriteEraseDrive.h"
#include "devicemodel/operations/settings/WriteFlushDisableCache.h"
#include "devicemodel/operations/settings/WriteManageAdvancedControllerParameters.h"
#include "devicemodel/operations/settings/WriteManageArrayAccelerator.h"
#include "devicemodel/operations/settings/WriteManageControllerParameters.h"
#include "devicemodel/operations/settings/WriteSetBootVolume.h"
#include "devicemodel/operations/settings/WriteSetCapabilityMask.h"
#include "devicemodel/operations/settings/WriteSetHBAMode.h"
#include "devicemodel/operations/settings/WriteSetPortMode.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kSendATACommand;
class SendATACommand : public AnyDeviceStubOperation<kSendATACommand> {};

extern const OperationRow kSendSMPCommand;
class SendSMPCommand : public StubVisit<Schema::VisitorExpander>, public StubOperation<kSendSMPCommand> {};

extern const OperationRow kWriteBMICCommand;
class WriteBMICCommand : public AnyDeviceStubOperation<kWriteBMICCommand> {};

extern const OperationRow kWriteBusRescanType;
class WriteBusRescanType : public StubVisit<Schema::VisitorModRoot>,
                           public StubOperation<kWriteBusRescanType>,
                           public Core::CapabilityPublisher {};


extern const OperationRow kWriteSCSICommand;
class WriteSCSICommand : public AnyDeviceStubOperation<kWriteSCSICommand> {};

extern const OperationRow kWriteStorageReenumerate;
class WriteStorageReenumerate : public AnyDeviceStubOperation<kWriteStorageReenumerate>,
                                public Core::CapabilityPublisher {};

extern const OperationRow kWriteModifyRIS;
class WriteModifyRIS : public StubVisit<Schema::VisitorPhysicalDrive>,
                       public StubOperation<kWriteModifyRIS>,
                       public Core::CapabilityPublisher {};

extern const OperationRow kWriteRedo;
class WriteRedo : public StubVisit<Schema::VisitorArrayController>,
                  public StubOperation<kWriteRedo>,
                  public Core::CapabilityPublisher {};

extern const OperationRow kWriteStopDriveErase;
class WriteStopDriveErase : public StubVisit<Schema::VisitorLogicalDrive>,
                            public StubVisit<Schema::VisitorPhysicalDrive>,
                            public StubOperation<kWriteStopDriveErase> {};

extern const OperationRow kWriteUndo;
class WriteUndo : public StubVisit<Schema::VisitorArrayController>,
                  public StubOperation<kWriteUndo>,
                  public Core::CapabilityPublisher {};

} // namespace Operations
