#pragma once
// The undo record of a logical-drive creation or deletion: enough to find the
// drive again, and the arguments with which it is created again.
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

} // namespace Operations
