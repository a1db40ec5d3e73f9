#pragma once
// The operations that create arrays, logical drives and caching volumes, with
// the enclosure processor's configuration reads offered beside them.
//
// A class declared here as a stub becomes real in a header of its own; that
// header is then included here in place of the stub's two lines.

#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/OperationStub.h"
#include "devicemodel/operations/create/WriteCreateArray.h"
#include "devicemodel/operations/create/WriteAutoConfigureStorage.h"
#include "devicemodel/operations/create/WriteConfigureUnassignedPhysicalDrive.h"
#include "devicemodel/operations/create/WriteConfigureUnusedSpace.h"
#include "devicemodel/operations/create/WriteCreateArrayAndR0.h"
#include "devicemodel/operations/create/WriteCreateArrayClone.h"
#include "devicemodel/operations/create/WriteClearConfiguration.h"
#include "devicemodel/operations/create/WriteCreateLogicalDrive.h"
#include "devicemodel/operations/create/ReadSEPSettings.h"
#include "devicemodel/operations/create/WriteSetSpareMode.h"
#include "devicemodel/operations/create/WriteSetVolumeMixFlag.h"
#include "devicemodel/operations/create/WriteSetVolumeVisibility.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteDeleteSSDCaching;
class WriteDeleteSSDCaching : public StubVisit<Schema::VisitorLogicalDrive>,
                              public StubOperation<kWriteDeleteSSDCaching>,
                              public Core::CapabilityPublisher {};

extern const OperationRow kWriteManageSSDCaching;
class WriteManageSSDCaching : public StubVisit<Schema::VisitorLogicalDrive>,
                              public StubOperation<kWriteManageSSDCaching>,
                              public Core::CapabilityPublisher {};

// Creates a caching array through the visit of WriteCreateArray.
extern const OperationRow kWriteCreateCachingArray;
class WriteCreateCachingArray : public StubDerived<WriteCreateArray, kWriteCreateCachingArray> {
public:
    WriteCreateCachingArray() { caching_ = true; }
};

// Creates a caching logical drive, on an array or for a given logical drive.
extern const OperationRow kWriteCreateCachingLogicalDrive;
class WriteCreateCachingLogicalDrive : public StubDerived<WriteCreateLogicalDrive, kWriteCreateCachingLogicalDrive>,
                                       public StubVisit<Schema::VisitorLogicalDrive> {
public:
    WriteCreateCachingLogicalDrive() { caching_ = true; }

    // The caching creation's own checks and parameters are not part of this
    // build: it keeps the stand-in's answer rather than run the visit it
    // will share.
    Core::OperationReturn visit(Schema::Array&) override { return NotBuiltResult(); }
};

} // namespace Operations
