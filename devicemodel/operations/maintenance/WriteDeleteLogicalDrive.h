#pragma once
// Deletes a logical drive. An object of this class also serves as the undo
// record of a deletion: undo creates the drive again from the recorded
// arguments and gives back the disk labels the deletion disabled, redo
// deletes it again.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/operations/LogicalDriveRecord.h"
#include "devicemodel/schema/DiskLabels.h"
#include "devicemodel/schema/Visitors.h"

#include <string>

namespace Operations {

extern const OperationRow kWriteDeleteLogicalDrive;

class WriteDeleteLogicalDrive : public Schema::VisitorLogicalDrive,
                                public CatalogueOperation<kWriteDeleteLogicalDrive>,
                                public Core::CapabilityPublisher,
                                public LogicalDriveUndoCommand {
public:
    // Arguments (none described by a tree): "ATTR_NAME_CACHE_DESTROY_TYPE"
    // (forced, the default, or safe) and "ATTR_NAME_SKIP_UNDO". The filter is
    // asked first, since callers that run the operation by name do not.
    // Before a controller's last volume goes, the controller settings are
    // performed again; a volume that is not its array's last one makes the
    // controller move the volumes behind it. On success the undo record is
    // pushed under the controller, unless skipped.
    Core::OperationReturn visit(Schema::LogicalDrive& logicalDrive) override;
    using CatalogueOperation<kWriteDeleteLogicalDrive>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    bool Undo() override;
    bool Redo() override { return DeleteRecordedDrive(); }
    // "Undo Delete: Logical Drive " and the deleted drive's number counted
    // from 1.
    std::string GetDescription() override;

    // Labels of the deleted volume, given back by Undo.
    bool HadBootSignature() const { return hadBootSignature_; }
    const Schema::GptHeaderBlocks& GetDisabledGptHeaders() const { return disabledGptHeaders_; }

private:
    bool hadBootSignature_ = false;
    Schema::GptHeaderBlocks disabledGptHeaders_;
};

} // namespace Operations
