#pragma once
// The information reads that fill the attributes of controllers, arrays, logical
// and physical drives, with the raw controller and SCSI reads.
//
// A class declared here as a stub becomes real in a header of its own; that
// header is then included here in place of the stub's two lines.

#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/OperationStub.h"
#include "devicemodel/operations/read/ReadArrayControllerBootableStatus.h"
#include "devicemodel/operations/read/ReadArrayControllerInfo.h"
#include "devicemodel/operations/read/ReadDeviceLEDInfo.h"
#include "devicemodel/operations/read/ReadExtendedInfo.h"
#include "devicemodel/operations/read/ReadPhysicalDriveInfo.h"
#include "devicemodel/operations/read/ReadRawCommands.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kReadArrayInfo;
class ReadArrayInfo : public StubVisit<Schema::VisitorArray>,
                      public Core::CapabilityPublisher,
                      public StubOperation<kReadArrayInfo> {};

extern const OperationRow kReadExpandRebuildInfo;
class ReadExpandRebuildInfo : public StubVisit<Schema::VisitorLogicalDrive>,
                              public StubOperation<kReadExpandRebuildInfo> {};

extern const OperationRow kReadLogicalDriveInfo;
class ReadLogicalDriveInfo : public StubVisit<Schema::VisitorLogicalDrive>,
                             public StubOperation<kReadLogicalDriveInfo> {};

} // namespace Operations
