#pragma once
// Deletes a logical drive. An object of this class also serves as the undo
// record of a deletion: undo creates the drive again from the recorded
// arguments, redo deletes it again.
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/LogicalDriveRecord.h"
#include "devicemodel/operations/OperationStub.h"
#include "devicemodel/schema/Visitors.h"

#include <string>

namespace Operations {

extern const OperationRow kWriteDeleteLogicalDrive;

class WriteDeleteLogicalDrive : public StubVisit<Schema::VisitorLogicalDrive>,
                                public StubOperation<kWriteDeleteLogicalDrive>,
                                public Core::CapabilityPublisher,
                                public LogicalDriveUndoCommand {
public:
    bool Undo() override { return CreateRecordedDrive(); }
    bool Redo() override { return DeleteRecordedDrive(); }
    // "Undo Delete: " and the recorded controller identifier.
    std::string GetDescription() override;
};

} // namespace Operations
