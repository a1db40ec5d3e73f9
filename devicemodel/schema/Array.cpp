/*
 * Keeps the drive maps and settings of one array and matches them against a fresh reading.
 * IsSameDevice decides whether another device object stands for the same array, and UpdateFrom
 * then takes over its state in place. The setters change single values between readings and
 * compare before they store, so that only a real change reaches NoteKeptStateChange. Operations
 * arrive through AcceptOperation, which hands the array to a visitor.
 */
#include "devicemodel/schema/Array.h"

#include "common/TextConversion.h"
#include "devicemodel/core/KeptStateChanges.h"
#include "devicemodel/schema/DeviceIdentity.h"
#include "devicemodel/schema/Visitors.h"

namespace Schema {

Array::Array(std::uint16_t arrayNumber, const LogicalDriveMap& logicalDrives, const PhysicalDriveMap& dataDrives,
             const PhysicalDriveMap& transientDataDrives, const PhysicalDriveMap& spareDrives,
             const PhysicalDriveMap& activeSpares, const PhysicalDriveMap& failedDrives,
             const LogicalDriveAddressList& logicalDriveAddresses, int spareRebuildMode,
             std::uint8_t accelerationMode)
    : logicalDriveAddresses_(logicalDriveAddresses), arrayNumber_(arrayNumber), logicalDrives_(logicalDrives),
      dataDrives_(dataDrives), transientDataDrives_(transientDataDrives), spareDrives_(spareDrives),
      activeSpares_(activeSpares), failedDrives_(failedDrives), spareRebuildMode_(spareRebuildMode),
      accelerationMode_(accelerationMode)
{
    SetAttribute(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"));
    SetAttribute(Core::NamedAttribute("ATTR_NAME_ARRAY_NUMBER", Common::UInt16ToString(arrayNumber_)));
    if (spareRebuildMode == 0)
        SetAttribute(Core::NamedAttribute("ATTR_NAME_SPARE_REBUILD_MODE", "ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED"));
    else if (spareRebuildMode == 1)
        SetAttribute(Core::NamedAttribute("ATTR_NAME_SPARE_REBUILD_MODE", "ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING"));
}

// With the same logical drives, data drives 1, 2, 3 and 1, 2, 4 are the same array: the first test
// fails, but drives 1 and 2 are shared. Equal data drives suffice even when the logical drives
// differ. Null or a device of another type never matches.
bool Array::IsSameDevice(Core::DevicePtr other)
{
    auto* array = dynamic_cast<Array*>(other.get());
    if (array == nullptr)
        return false;
    if (dataDrives_.HasSameBits(array->dataDrives_))
        return true;
    // A drive counts as shared only where both maps have it; maps of
    // different lengths share nothing beyond the shorter one.
    return logicalDrives_.HasSameBits(array->logicalDrives_) && dataDrives_.SharesDriveWith(array->dataDrives_);
}

// A twin that is null or not an array leaves everything unchanged, the pending-delete mark
// included.
void Array::UpdateFrom(Core::DevicePtr twin)
{
    auto* array = dynamic_cast<Array*>(twin.get());
    if (array == nullptr)
        return;
    arrayNumber_ = array->arrayNumber_;
    logicalDrives_ = array->logicalDrives_;
    dataDrives_ = array->dataDrives_;
    transientDataDrives_ = array->transientDataDrives_;
    spareDrives_ = array->spareDrives_;
    activeSpares_ = array->activeSpares_;
    failedDrives_ = array->failedDrives_;
    spareRebuildMode_ = array->spareRebuildMode_;
    logicalDriveAddresses_ = array->logicalDriveAddresses_;
    accelerationMode_ = array->accelerationMode_;
    // Assigned directly, not through SetPendingDelete, so ending the mark here does not count as a
    // kept change.
    pendingDelete_ = false;
}

namespace {

// The comparison must come before the assignment, or no change would ever be seen. Setting mode 1
// twice on an array in mode 0 is counted once.
template <class Value>
void Keep(Value& kept, Value value)
{
    if (value != kept)
        Core::NoteKeptStateChange();
    kept = value;
}

} // namespace

void Array::AddLogicalDrive(std::uint16_t logicalDrive)
{
    // The range test keeps an ignored number from being counted: in a map of 64 entries, 63 can
    // count but 64 cannot.
    if (!logicalDrives_.IsSet(logicalDrive) && logicalDrive < logicalDrives_.GetEntryCount())
        Core::NoteKeptStateChange();
    logicalDrives_.SetDrive(logicalDrive);
}

void Array::RemoveLogicalDrive(std::uint16_t logicalDrive)
{
    // Removing a logical drive that is not in the map changes nothing and is not counted.
    if (logicalDrives_.IsSet(logicalDrive))
        Core::NoteKeptStateChange();
    logicalDrives_.ClearDrive(logicalDrive);
}

void Array::SetSpareDriveMap(const PhysicalDriveMap& spares)
{
    // Only the count depends on the comparison; the map is stored either way.
    if (!spareDrives_.HasSameBits(spares))
        Core::NoteKeptStateChange();
    spareDrives_ = spares;
}

void Array::SetSpareRebuildMode(int mode)
{
    Keep(spareRebuildMode_, mode);
}

void Array::SetAccelerationMode(std::uint8_t mode)
{
    Keep(accelerationMode_, mode);
}

void Array::SetPendingDelete(bool pending)
{
    Keep(pendingDelete_, pending);
}

// The id follows the array number, ending in ",A:2" for array 2, so it can change through
// UpdateFrom while IsSameDevice still sees the same array.
std::string Array::BuildUniqueId()
{
    return ControllerPrefixedId(*this, ",A:", Common::UInt16ToString(arrayNumber_));
}

Core::OperationReturn Array::AcceptOperation(Core::VisitorDevice& operation)
{
    // Reaches the visit method of operations that derive from VisitorArray, such as
    // WriteSplitArray.
    return Core::DispatchToVisitor<VisitorArray>(operation, *this);
}

} // namespace Schema
