#pragma once
// The array transformations: expanding, shrinking, moving, replacing,
// mirroring, healing, splitting and joining arrays, and spare management.
//
// A class declared here as a stub becomes real in a header of its own; that
// header is then included here in place of the stub's two lines.

#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/OperationStub.h"
#include "devicemodel/operations/transform/WriteExpandArray.h"
#include "devicemodel/operations/transform/WriteManageSpareDrive.h"
#include "devicemodel/operations/transform/WriteShrinkArray.h"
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

extern const OperationRow kWriteJoinArray;
class WriteJoinArray : public StubVisit<Schema::VisitorArray>,
                       public StubOperation<kWriteJoinArray>,
                       public Core::CapabilityPublisher {};

extern const OperationRow kWriteManageDataDrives;
class WriteManageDataDrives : public StubVisit<Schema::VisitorArray>,
                              public StubOperation<kWriteManageDataDrives>,
                              public Core::CapabilityPublisher {};

extern const OperationRow kWriteManageSplitMirrorBackup;
class WriteManageSplitMirrorBackup : public StubVisit<Schema::VisitorArray>,
                                     public StubOperation<kWriteManageSplitMirrorBackup>,
                                     public Core::CapabilityPublisher {};

extern const OperationRow kWriteMirrorArray;
class WriteMirrorArray : public StubVisit<Schema::VisitorArray>,
                         public StubOperation<kWriteMirrorArray>,
                         public Core::CapabilityPublisher {};

extern const OperationRow kWriteMoveArray;
class WriteMoveArray : public StubVisit<Schema::VisitorArray>,
                       public StubOperation<kWriteMoveArray>,
                       public Core::CapabilityPublisher {};

extern const OperationRow kWriteReplaceArray;
class WriteReplaceArray : public StubVisit<Schema::VisitorArray>,
                          public StubOperation<kWriteReplaceArray>,
                          public Core::CapabilityPublisher {};


extern const OperationRow kWriteSplitArray;
class WriteSplitArray : public StubVisit<Schema::VisitorArray>,
                        public StubOperation<kWriteSplitArray>,
                        public Core::CapabilityPublisher {};

extern const OperationRow kWriteCreateSplitMirrorBackup;
class WriteCreateSplitMirrorBackup : public StubDerived<WriteSplitArray, kWriteCreateSplitMirrorBackup> {};

} // namespace Operations
