#pragma once
// The array transformations: expanding, shrinking, moving, replacing,
// mirroring, healing, splitting and joining arrays, and spare management.
//
// A class declared here as a stub becomes real in a header of its own; that
// header is then included here in place of the stub's two lines.

#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/OperationStub.h"
#include "devicemodel/operations/transform/WriteDeleteArrayDrive.h"
#include "devicemodel/operations/transform/WriteExpandArray.h"
#include "devicemodel/operations/transform/WriteHealArray.h"
#include "devicemodel/operations/transform/WriteManageDataDrives.h"
#include "devicemodel/operations/transform/WriteMoveArray.h"
#include "devicemodel/operations/transform/WriteReplaceArray.h"
#include "devicemodel/operations/transform/WriteShrinkArray.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {



extern const OperationRow kWriteJoinArray;
class WriteJoinArray : public StubVisit<Schema::VisitorArray>,
                       public StubOperation<kWriteJoinArray>,
                       public Core::CapabilityPublisher {};


extern const OperationRow kWriteManageSpareDrive;
class WriteManageSpareDrive : public StubVisit<Schema::VisitorArray>,
                              public StubOperation<kWriteManageSpareDrive>,
                              public Core::CapabilityPublisher {};

extern const OperationRow kWriteManageSplitMirrorBackup;
class WriteManageSplitMirrorBackup : public StubVisit<Schema::VisitorArray>,
                                     public StubOperation<kWriteManageSplitMirrorBackup>,
                                     public Core::CapabilityPublisher {};

extern const OperationRow kWriteMirrorArray;
class WriteMirrorArray : public StubVisit<Schema::VisitorArray>,
                         public StubOperation<kWriteMirrorArray>,
                         public Core::CapabilityPublisher {};




extern const OperationRow kWriteSplitArray;
class WriteSplitArray : public StubVisit<Schema::VisitorArray>,
                        public StubOperation<kWriteSplitArray>,
                        public Core::CapabilityPublisher {};

extern const OperationRow kWriteCreateSplitMirrorBackup;
class WriteCreateSplitMirrorBackup : public StubDerived<WriteSplitArray, kWriteCreateSplitMirrorBackup> {};

} // namespace Operations
