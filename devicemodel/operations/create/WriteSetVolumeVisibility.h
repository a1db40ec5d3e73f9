#pragma once
// Shows or hides logical drives from the operating system.
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/OperationStub.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteSetVolumeVisibility;

class WriteSetVolumeVisibility : public StubVisit<Schema::VisitorLogicalDrive>,
                                 public StubVisit<Schema::VisitorArray>,
                                 public StubOperation<kWriteSetVolumeVisibility>,
                                 public Core::CapabilityPublisher {
public:
    // Set by the array form, which rescans once for all its drives.
    bool IsRescanSkipped() const { return skipRescan_; }

protected:
    bool skipRescan_ = false;
};

} // namespace Operations
