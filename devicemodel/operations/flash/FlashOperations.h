#pragma once
// Firmware updates of controllers, drives, enclosures and tape drives, the ROM
// image switch, the soft reset and the deferred drive-firmware update.

#include "devicemodel/operations/flash/DeferredUpdateOperations.h"
#include "devicemodel/operations/flash/NVRAMOperations.h"
#include "devicemodel/operations/flash/RomImageOperations.h"
#include "devicemodel/operations/flash/WriteBackgroundActivity.h"
#include "devicemodel/operations/flash/WriteFlashArrayControllerFirmware.h"
#include "devicemodel/operations/flash/WriteFlashBackplanePIC.h"
#include "devicemodel/operations/flash/WriteFlashDriveOrrinCarrier.h"
#include "devicemodel/operations/flash/WriteFlashFBWC.h"
#include "devicemodel/operations/flash/WriteFlashPhysicalDrive.h"
#include "devicemodel/operations/flash/WriteFlashSEPFirmware.h"
#include "devicemodel/operations/flash/WriteFlashSESFirmware.h"
#include "devicemodel/operations/flash/WriteFlashTapeDrive.h"
#include "devicemodel/operations/flash/WriteResetSEP.h"
#include "devicemodel/schema/Visitors.h"
