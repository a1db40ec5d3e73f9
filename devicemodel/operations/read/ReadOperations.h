#pragma once
// The information reads that fill the attributes of controllers, arrays, logical
// and physical drives, with the raw controller and SCSI reads.

#include "devicemodel/operations/read/ReadArrayControllerBootableStatus.h"
#include "devicemodel/operations/read/ReadArrayControllerInfo.h"
#include "devicemodel/operations/read/ReadArrayInfo.h"
#include "devicemodel/operations/read/ReadDeviceLEDInfo.h"
#include "devicemodel/operations/read/ReadExpandRebuildInfo.h"
#include "devicemodel/operations/read/ReadExtendedInfo.h"
#include "devicemodel/operations/read/ReadLogicalDriveInfo.h"
#include "devicemodel/operations/read/ReadPhysicalDriveInfo.h"
#include "devicemodel/operations/read/ReadRawCommands.h"
