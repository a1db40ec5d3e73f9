#pragma once
// The undo record of a logical-drive creation or deletion: enough to find the
// drive again, and the arguments with which it is created again.
#include "devicemodel/core/ConfigModCommand.h"

#include <cstdint>
#include <string>

namespace Operations {

struct LogicalDriveRecord {
    // "ATTR_NAME_UNIQUE_ID" of the device below which the drive is found.
    std::string ownerId;
    // The drive's "ATTR_NAME_DRIVE_NUMBER".
    std::uint32_t driveNumber = 0;
    // "ATTR_NAME_UNIQUE_ID" of the two devices the re-creation looks up.
    std::string lookupIds[2];
    // Argument values of the re-creation.
    std::string volumeVisible;
    std::string raid;
    std::string stripeSize;
    std::string sectors;
    std::string useableBlocks;
    std::string arrayAccelerator;
};

// A creation and a deletion undo each other, so both undo commands share the
// record and the two routines: deleting the recorded drive and creating it
// again.
class LogicalDriveUndoCommand : public ConfigMod::Command {
public:
    LogicalDriveRecord& GetRecord() { return record_; }
    const LogicalDriveRecord& GetRecord() const { return record_; }

protected:
    // Both need the creation and deletion visits, which this build does not
    // have: neither can be carried out.
    bool DeleteRecordedDrive() { return false; }
    bool CreateRecordedDrive() { return false; }

    LogicalDriveRecord record_;
};

} // namespace Operations
