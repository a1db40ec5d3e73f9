#pragma once
// Creates a logical drive on an array. An object of this class also serves as
// the undo record of a creation: undo deletes the drive again, redo creates
// it again from the recorded arguments.
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/LogicalDriveRecord.h"
#include "devicemodel/operations/OperationStub.h"
#include "devicemodel/schema/Visitors.h"

#include <cstdint>
#include <string>

namespace Operations {

extern const OperationRow kWriteCreateLogicalDrive;

class WriteCreateLogicalDrive : public StubVisit<Schema::VisitorArray>,
                                public StubOperation<kWriteCreateLogicalDrive>,
                                public Core::CapabilityPublisher,
                                public LogicalDriveUndoCommand {
public:
    // The parameters of a new volume on the array (VolumeCreationCapability.h);
    // empty for another device or an array outside an array controller.
    Common::shared_ptr<Core::Capability> GetCapability(Common::shared_ptr<Core::Device> device) override;

    bool Undo() override { return DeleteRecordedDrive(); }
    bool Redo() override { return CreateRecordedDrive(); }
    // "Create Logical Drive " and the recorded drive number.
    std::string GetDescription() override;

    // A caching logical drive for another drive.
    bool IsCaching() const { return caching_; }
    // The drive to be cached is named by "ATTR_NAME_PRIMARY_LUN_TO_CACHE".
    bool IsCachedDriveNamedByArgument() const { return cachedDriveNamedByArgument_; }
    std::uint16_t GetCachedDriveNumber() const { return cachedDriveNumber_; }

protected:
    bool caching_ = false;
    bool cachedDriveNamedByArgument_ = false;
    std::uint16_t cachedDriveNumber_ = 0;
};

} // namespace Operations
