#pragma once
// Firmware updates of controllers, drives, enclosures and tape drives, the ROM
// image switch, the soft reset and the deferred drive-firmware update.
//
// A class declared here as a stub becomes real in a header of its own; that
// header is then included here in place of the stub's two lines.

#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/OperationStub.h"
#include "devicemodel/operations/flash/DeferredUpdateOperations.h"
#include "devicemodel/operations/flash/NVRAMOperations.h"
#include "devicemodel/operations/flash/RomImageOperations.h"
#include "devicemodel/operations/flash/WriteBackgroundActivity.h"
#include "devicemodel/operations/flash/WriteFlashArrayControllerFirmware.h"
#include "devicemodel/operations/flash/WriteFlashBackplanePIC.h"
#include "devicemodel/operations/flash/WriteFlashDriveOrrinCarrier.h"
#include "devicemodel/operations/flash/WriteFlashFBWC.h"
#include "devicemodel/operations/flash/WriteFlashPhysicalDrive.h"
#include "devicemodel/operations/flash/WriteFlashTapeDrive.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteFlashSEPFirmware;
class WriteFlashSEPFirmware : public StubVisit<Schema::VisitorArrayController>,
                              public StubVisit<Schema::VisitorSEP>,
                              public StubVisit<Schema::VisitorHostBusAdapter>,
                              public StubOperation<kWriteFlashSEPFirmware>,
                              public Core::CapabilityPublisher {};

extern const OperationRow kWriteFlashSESFirmware;
class WriteFlashSESFirmware : public StubVisit<Schema::VisitorSEP>,
                              public StubOperation<kWriteFlashSESFirmware>,
                              public Core::CapabilityPublisher {};

extern const OperationRow kWriteResetSEP;
class WriteResetSEP : public StubVisit<Schema::VisitorSEP>,
                      public StubOperation<kWriteResetSEP>,
                      public Core::CapabilityPublisher {};

} // namespace Operations
