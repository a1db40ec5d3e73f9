#pragma once
// Controller and device settings, pass-through commands and the settings kept
// on the model root.
//
// A class declared here as a stub becomes real in a header of its own; that
// header is then included here in place of the stub's two lines.

#include "devicemodel/core/ModRoot.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/OperationStub.h"
#include "devicemodel/operations/maintenance/PassThroughOperations.h"
#include "devicemodel/operations/maintenance/ReenumerationOperations.h"
#include "devicemodel/operations/maintenance/UndoRedoOperations.h"
#include "devicemodel/operations/maintenance/WriteModifyRIS.h"
#include "devicemodel/operations/maintenance/WriteStopDriveErase.h"
#include "devicemodel/operations/settings/FirmwareVariableSettings.h"
#include "devicemodel/operations/settings/OBDRMode.h"
#include "devicemodel/operations/settings/WriteCacheSettings.h"
#include "devicemodel/operations/settings/WriteClearRIS.h"
#include "devicemodel/operations/settings/WriteDeviceBlink.h"
#include "devicemodel/operations/settings/WriteEraseDrive.h"
#include "devicemodel/operations/settings/WriteFlushDisableCache.h"
#include "devicemodel/operations/settings/WriteManageAdvancedControllerParameters.h"
#include "devicemodel/operations/settings/WriteManageArrayAccelerator.h"
#include "devicemodel/operations/settings/WriteManageControllerParameters.h"
#include "devicemodel/operations/settings/WriteSetBootVolume.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteSetCapabilityMask;
class WriteSetCapabilityMask : public StubVisit<Schema::VisitorModRoot>,
                               public StubOperation<kWriteSetCapabilityMask>,
                               public Core::CapabilityPublisher {};

extern const OperationRow kReadBMICData;
class ReadBMICData : public StubVisit<Schema::VisitorArrayController>,
                     public StubOperation<kReadBMICData>,
                     public Core::CapabilityPublisher {};

extern const OperationRow kWriteSetHBAMode;
class WriteSetHBAMode : public StubVisit<Schema::VisitorArrayController>,
                        public StubOperation<kWriteSetHBAMode>,
                        public Core::CapabilityPublisher {};

extern const OperationRow kWriteSetInjectFault;
class WriteSetInjectFault : public StubVisit<Schema::VisitorArrayController>,
                            public StubOperation<kWriteSetInjectFault>,
                            public Core::CapabilityPublisher {};

extern const OperationRow kWriteSetPortMode;
class WriteSetPortMode : public StubVisit<Schema::VisitorPort>,
                         public StubVisit<Schema::VisitorArrayController>,
                         public StubOperation<kWriteSetPortMode>,
                         public Core::CapabilityPublisher {};

extern const OperationRow kWriteSetPowerMode;
class WriteSetPowerMode : public StubVisit<Schema::VisitorArrayController>,
                          public StubOperation<kWriteSetPowerMode>,
                          public Core::CapabilityPublisher {};

extern const OperationRow kWriteSetSEPConfigurationMode;
class WriteSetSEPConfigurationMode : public StubVisit<Schema::VisitorSEP>,
                                     public StubOperation<kWriteSetSEPConfigurationMode>,
                                     public Core::CapabilityPublisher {};

extern const OperationRow kWriteSetSEPZoning;
class WriteSetSEPZoning : public StubVisit<Schema::VisitorSEP>,
                          public StubOperation<kWriteSetSEPZoning>,
                          public Core::CapabilityPublisher {};

} // namespace Operations
