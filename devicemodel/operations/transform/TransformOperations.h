#pragma once
// The array transformations: expanding, shrinking, moving, replacing,
// mirroring, healing, splitting and joining arrays, and spare management.
//
// A class declared here as a stub becomes real in a header of its own; that
// header is then included here in place of the stub's two lines.

#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/OperationStub.h"
#include "devicemodel/operations/transform/WriteCreateSplitMirrorBackup.h"
#include "devicemodel/operations/transform/WriteExpandArray.h"
#include "devicemodel/operations/transform/WriteJoinArray.h"
#include "devicemodel/operations/transform/WriteManageSpareDrive.h"
#include "devicemodel/operations/transform/WriteManageSplitMirrorBackup.h"
#include "devicemodel/operations/transform/WriteMirrorArray.h"
#include "devicemodel/operations/transform/WriteShrinkArray.h"
#include "devicemodel/operations/transform/WriteSplitArray.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteDeleteArrayDrive;
class WriteDeleteArrayDrive : public StubVisit<Schema::VisitorArray>,
                              public StubOperation<kWriteDeleteArrayDrive>,
                              public Core::CapabilityPublisher {};

extern const OperationRow kWriteHealArray;
class WriteHealArray : public StubVisit<Schema::VisitorArray>,
                       public StubOperation<kWriteHealArray>,
                       public Core::CapabilityPublisher {};

extern const OperationRow kWriteManageDataDrives;
class WriteManageDataDrives : public StubVisit<Schema::VisitorArray>,
                              public StubOperation<kWriteManageDataDrives>,
                              public Core::CapabilityPublisher {};

extern const OperationRow kWriteMoveArray;
class WriteMoveArray : public StubVisit<Schema::VisitorArray>,
                       public StubOperation<kWriteMoveArray>,
                       public Core::CapabilityPublisher {};

extern const OperationRow kWriteReplaceArray;
class WriteReplaceArray : public StubVisit<Schema::VisitorArray>,
                          public StubOperation<kWriteReplaceArray>,
                          public Core::CapabilityPublisher {};

} // namespace Operations
