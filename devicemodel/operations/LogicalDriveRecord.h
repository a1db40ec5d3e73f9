#pragma once
// The undo record of a logical-drive creation or deletion: enough to find the
// drive again, and the arguments with which it is created again.
#include "devicemodel/core/ConfigModCommand.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/DeviceOperation.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Schema {
class Array;
}

namespace Operations {

struct LogicalDriveRecord {
    // "ATTR_NAME_UNIQUE_ID" of the device below which the drive is found.
    std::string ownerId;
    // The drive's "ATTR_NAME_DRIVE_NUMBER".
    std::uint32_t driveNumber = 0;
    // The signature the controller keeps for the drive (dwSignature): a
    // number can pass to another volume by a renumbering, the signature
    // stays with its volume. 0: not known, not checked.
    std::uint32_t signature = 0;
    // "ATTR_NAME_UNIQUE_ID" of the two devices the re-creation looks up.
    std::string lookupIds[2];
    // Argument values of the re-creation.
    std::string volumeVisible;
    std::string raid;
    std::string stripeSize;
    std::string sectors;
    std::string useableBlocks;
    std::string arrayAccelerator;
    // "ATTR_NAME_UNIQUE_ID" of the array's data drives: the controller
    // forgets an array with its last volume, and a re-creation that finds
    // the array gone builds it again on these drives.
    std::vector<std::string> arrayDriveIds;
    // A deleted volume comes back only where it was and as large as it was:
    // its "ATTR_NAME_DATA_OFFSET", and whether the size is to be kept to the
    // block instead of rounded to whole cylinders. Empty and false for a
    // creation's record, whose redo asks for the size as first asked.
    std::string dataOffset;
    bool exactSize = false;
};

// A creation and a deletion undo each other, so both undo commands share the
// record and the two routines: deleting the recorded drive and creating it
// again.
class LogicalDriveUndoCommand : public ConfigMod::Command {
public:
    LogicalDriveRecord& GetRecord() { return record_; }
    const LogicalDriveRecord& GetRecord() const { return record_; }
    // The drive's "ATTR_NAME_SIGNATURE"; 0 without one.
    static std::uint32_t SignatureOf(const Core::Device& drive);
    // Keeps the unique ids of the array's data drives (arrayDriveIds), in
    // drive-number order, as found below the controller.
    void RecordArrayDrives(Schema::Array& array, const Core::DevicePtr& controller);

protected:
    // Both find their devices again by identity on every call (the record
    // holds no device) and run the opposite operation by name with
    // "ATTR_NAME_SKIP_UNDO", so that they push nothing themselves. The
    // device's offered writes are filtered again first: they date from the
    // last discovery, and the changes since (an earlier step of the same
    // undo among them) can make a drive deletable or an array roomy. False
    // when a device is not found exactly once, the operation is not offered
    // or refused, or it fails.

    // "OPERATION_WRITE_DELETE_LOGICAL_DRIVE" on the drive numbered
    // driveNumber below the controller ownerId, unless the controller gives
    // that number a signature other than the recorded one (then nothing is
    // deleted); a deleted drive leaves the tree.
    bool DeleteRecordedDrive();
    // "OPERATION_WRITE_CREATE_LOGICAL_DRIVE" with the recorded arguments and
    // those of AddCreationArguments on the array lookupIds[1] below the
    // controller lookupIds[0], or, when that array is gone and the record
    // holds its drives, on an array built again on them
    // ("OPERATION_WRITE_CREATE_ARRAY"); `createdNumber` receives the
    // result's "ATTR_NAME_DRIVE_NUMBER", `creation` the operation that ran.
    // With a recorded dataOffset nothing is sent unless the array's next
    // volume starts there.
    bool CreateRecordedDrive(std::string* createdNumber = nullptr, Core::DeviceOperationPtr* creation = nullptr);
    // The array of arrayDriveIds built again below the controller; empty
    // when the record holds no drives or the creation is refused.
    Core::DevicePtr BuildRecordedArray(const Core::DevicePtr& controller) const;
    // Arguments a re-creation adds to the recorded ones; none by default.
    virtual void AddCreationArguments(Core::DeviceOperation&) const {}
    // The one device with that "ATTR_NAME_UNIQUE_ID" in the tree of the
    // running undo or redo (ScopedUndoTree), else in the factory's; empty
    // when there is none or more than one.
    static Core::DevicePtr FindUniqueDevice(const std::string& uniqueId);

    LogicalDriveRecord record_;
};

// The tree an undo or redo runs on while it lives: the front ends work on
// copies of the factory's tree, and the records must find their devices in
// the tree the operation was offered on. Scopes nest.
class ScopedUndoTree {
public:
    // The root above `device`.
    explicit ScopedUndoTree(const Core::DevicePtr& device);
    ~ScopedUndoTree();
    ScopedUndoTree(const ScopedUndoTree&) = delete;
    ScopedUndoTree& operator=(const ScopedUndoTree&) = delete;

    // The innermost scope's root; empty outside every scope.
    static Core::DevicePtr Current();

private:
    Core::DevicePtr previous_;
};

} // namespace Operations
