#pragma once
// Firmware updates of controllers, drives, enclosures and tape drives, the ROM
// image switch, the soft reset and the deferred drive-firmware update.
//
// A class declared here as a stub becomes real in a header of its own; that
// header is then included here in place of the stub's two lines.

#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/OperationStub.h"
#include "devicemodel/operations/flash/NVRAMOperations.h"
#include "devicemodel/operations/flash/RomImageOperations.h"
#include "devicemodel/operations/flash/WriteBackgroundActivity.h"
#include "devicemodel/operations/flash/WriteFlashArrayControllerFirmware.h"
#include "devicemodel/operations/flash/WriteFlashFBWC.h"
#include "devicemodel/operations/flash/WriteFlashSEPFirmware.h"
#include "devicemodel/operations/flash/WriteFlashSESFirmware.h"
#include "devicemodel/operations/flash/WriteResetSEP.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kPhysicalDriveWriteDeferredUpdate;
class PhysicalDriveWriteDeferredUpdate : public StubVisit<Schema::VisitorPhysicalDrive>,
                                         public StubOperation<kPhysicalDriveWriteDeferredUpdate>,
                                         public Core::CapabilityPublisher {};

extern const OperationRow kSenseDeferredUpdate;
class SenseDeferredUpdate : public StubVisit<Schema::VisitorPhysicalDrive>,
                            public StubOperation<kSenseDeferredUpdate>,
                            public Core::CapabilityPublisher {};

extern const OperationRow kWriteFlashBackplanePIC;
class WriteFlashBackplanePIC : public StubVisit<Schema::VisitorStorageEnclosure>,
                               public StubOperation<kWriteFlashBackplanePIC>,
                               public Core::CapabilityPublisher {};

extern const OperationRow kWriteFlashDriveOrrinCarrier;
class WriteFlashDriveOrrinCarrier : public StubVisit<Schema::VisitorPhysicalDrive>,
                                    public StubOperation<kWriteFlashDriveOrrinCarrier>,
                                    public Core::CapabilityPublisher {};

extern const OperationRow kWriteFlashPhysicalDrive;
class WriteFlashPhysicalDrive : public StubVisit<Schema::VisitorPhysicalDrive>,
                                public StubOperation<kWriteFlashPhysicalDrive>,
                                public Core::CapabilityPublisher {};

extern const OperationRow kWriteFlashTapeDrive;
class WriteFlashTapeDrive : public StubVisit<Schema::VisitorTapeDrive>,
                            public StubOperation<kWriteFlashTapeDrive>,
                            public Core::CapabilityPublisher {};

} // namespace Operations
