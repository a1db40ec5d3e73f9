/*
 * Decides which of two devices the browser lists first, by comparing text attributes read through
 * shared device pointers. The position forms first turn positions into devices through DeviceAt
 * and the global device manager. The member and size orders reuse the location, array-number and
 * data-offset orders for pairs that their own test leaves undecided. True leaves a pair as it
 * stands and false makes ExchangeSort swap it, so the true returned for a missing attribute keeps
 * the current order.
 */
#include "app/webui/DeviceOrdering.h"

#include "app/webui/OPLState.h"
#include "common/TextConversion.h"

#include <cctype>

namespace VWDOPL_PRIVATE {

namespace {

// Both devices must exist and both must carry the attribute. Null pointers are ruled out here, so
// callers may dereference once this holds.
bool BothHave(const Core::DevicePtr& a, const Core::DevicePtr& b, const char* name)
{
    return a && b && a->HasAttribute(name) && b->HasAttribute(name);
}

bool IsDigit(char c)
{
    // std::isdigit is undefined for negative values other than EOF, which a plain char above 0x7F
    // can have, hence the cast.
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Ports of a number and a letter ("1I", "2I", "1E"): numbered ports first,
// the "E" (external) ports last, otherwise by the first character.
bool PortBefore(const std::string& pa, const std::string& pb)
{
    if (pa.size() == 2 && pb.size() == 2) {
        const bool aDigit = IsDigit(pa[1]);
        const bool bDigit = IsDigit(pb[1]);
        if (aDigit && bDigit)
            return pa < pb;
        // A two-character name ending in a digit goes after one ending in a letter: "12" against
        // "1I" gives false, and the reverse gives true.
        if (aDigit)
            return false;
        if (bDigit)
            return true;
        if (pa[1] == pb[1])
            return static_cast<signed char>(pa[0]) < static_cast<signed char>(pb[0]);
        // Of two different letters the left port stays first unless it is an "E" port: "1I"
        // against "1E" holds, "1E" against "1I" does not.
        return pa[1] != 'E';
    }
    if (pa.size() == pb.size())
        return pa < pb;
    // The shorter name goes first, which puts "9" before "10" where a text comparison would not.
    return pa.size() < pb.size();
}

bool IsLogicalDrive(const Core::DevicePtr& device)
{
    return device && device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE");
}

bool IsDataDrive(const Core::DevicePtr& device)
{
    return device && device->HasAttributeWithValue("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA");
}

} // namespace

Core::DevicePtr PositionPredicate::DeviceAt(std::uint64_t position) const
{
    if (position >= ids_.size())
        return Core::DevicePtr();
    return GetOPLState().deviceManager.GetDevice(ids_[position]);
}

std::string PositionPredicate::IdAt(std::uint64_t position) const
{
    return position < ids_.size() ? ids_[position] : std::string();
}

bool _DriveLocationPredicate::operator()(Core::DevicePtr a, Core::DevicePtr b) const
{
    if (!BothHave(a, b, "ATTR_NAME_PORT"))
        return true;
    const std::string pa = a->GetValueFor("ATTR_NAME_PORT");
    const std::string pb = b->GetValueFor("ATTR_NAME_PORT");
    if (pa != pb)
        return PortBefore(pa, pb);
    if (!BothHave(a, b, "ATTR_NAME_BOX"))
        return true;
    const std::string boxA = a->GetValueFor("ATTR_NAME_BOX");
    const std::string boxB = b->GetValueFor("ATTR_NAME_BOX");
    // "1" and "01" differ as texts but not as numbers: such a pair is
    // exchanged each time it meets.
    if (boxA != boxB)
        return Common::DecimalTextToInt(boxA) < Common::DecimalTextToInt(boxB);
    if (!BothHave(a, b, "ATTR_NAME_BAY"))
        return true;
    return Common::DecimalTextToInt(a->GetValueFor("ATTR_NAME_BAY")) <
           Common::DecimalTextToInt(b->GetValueFor("ATTR_NAME_BAY"));
}

bool _SerialNumberPredicate::operator()(Core::DevicePtr a, Core::DevicePtr b) const
{
    if (!BothHave(a, b, "ATTR_NAME_SERIAL_NUMBER"))
        return true;
    // Equal serial numbers give false, so such neighbours are swapped each time they meet.
    return a->GetValueFor("ATTR_NAME_SERIAL_NUMBER") < b->GetValueFor("ATTR_NAME_SERIAL_NUMBER");
}

bool _ArrayNumberPredicate::operator()(Core::DevicePtr a, Core::DevicePtr b) const
{
    if (!BothHave(a, b, "ATTR_NAME_ARRAY_NUMBER"))
        return true;
    return a->GetValueFor("ATTR_NAME_ARRAY_NUMBER") < b->GetValueFor("ATTR_NAME_ARRAY_NUMBER");
}

bool _DataOffsetPredicate::operator()(Core::DevicePtr a, Core::DevicePtr b) const
{
    if (!BothHave(a, b, "ATTR_NAME_DATA_OFFSET"))
        return true;
    long long offsetA = 0;
    long long offsetB = 0;
    Common::ParseInt64(a->GetValueFor("ATTR_NAME_DATA_OFFSET"), offsetA);
    Common::ParseInt64(b->GetValueFor("ATTR_NAME_DATA_OFFSET"), offsetB);
    return static_cast<std::uint64_t>(offsetA) < static_cast<std::uint64_t>(offsetB);
}

bool _ArrayMemberPredicate::ComparePositions(std::uint64_t i, std::uint64_t j) const
{
    const Core::DevicePtr a = DeviceAt(i);
    const Core::DevicePtr b = DeviceAt(j);
    const bool aLogical = IsLogicalDrive(a);
    const bool bLogical = IsLogicalDrive(b);
    if (aLogical != bLogical)
        return aLogical;
    // The flags are equal here, so both are logical drives and both pointers are non-null;
    // GetParent needs no check.
    if (aLogical) {
        const Core::DevicePtr arrayA = a->GetParent();
        const Core::DevicePtr arrayB = b->GetParent();
        // A drive without a parent gets an empty id. Two such drives match and go by data offset;
        // one of them against a drive whose array has an id reaches the array-number order, which
        // answers true for the null pointer.
        const std::string idA = arrayA ? arrayA->GetValueFor("ATTR_NAME_UNIQUE_ID") : std::string();
        const std::string idB = arrayB ? arrayB->GetValueFor("ATTR_NAME_UNIQUE_ID") : std::string();
        if (idA != idB)
            return _ArrayNumberPredicate()(arrayA, arrayB);
        return _DataOffsetPredicate()(a, b);
    }
    const bool aData = IsDataDrive(a);
    const bool bData = IsDataDrive(b);
    // A position without a device is neither a logical nor a data drive, so it falls into the last
    // group.
    if (aData != bData)
        return aData;
    return _DriveLocationPredicate()(a, b);
}

bool _DriveSizePredicate::ComparePositions(std::uint64_t i, std::uint64_t j) const
{
    const Core::DevicePtr a = DeviceAt(i);
    const Core::DevicePtr b = DeviceAt(j);
    if (!BothHave(a, b, "ATTR_NAME_TOTAL_BLOCKS") || !BothHave(a, b, "ATTR_NAME_BLOCK_SIZE"))
        return IdAt(i) < IdAt(j);
    auto size = [](const Core::DevicePtr& drive) {
        long long blocks = 0;
        long long blockSize = 0;
        Common::ParseInt64(drive->GetValueFor("ATTR_NAME_TOTAL_BLOCKS"), blocks);
        Common::ParseInt64(drive->GetValueFor("ATTR_NAME_BLOCK_SIZE"), blockSize);
        // Unsigned, so that a hostile product wraps instead of overflowing.
        return static_cast<std::uint64_t>(blocks) * static_cast<std::uint64_t>(blockSize);
    };
    // The product decides, not the block count: 1000 blocks of 4096 bytes (4096000) go after 2000
    // blocks of 512 bytes (1024000).
    const std::uint64_t sizeA = size(a);
    const std::uint64_t sizeB = size(b);
    if (sizeA == sizeB)
        return _DriveLocationPredicate()(a, b);
    return sizeA < sizeB;
}

bool _DriveBayPredicate::ComparePositions(std::uint64_t i, std::uint64_t j) const
{
    const Core::DevicePtr a = DeviceAt(i);
    const Core::DevicePtr b = DeviceAt(j);
    if (!BothHave(a, b, "ATTR_NAME_BAY"))
        return IdAt(i) < IdAt(j);
    long long bayA = 0;
    long long bayB = 0;
    Common::ParseInt64(a->GetValueFor("ATTR_NAME_BAY"), bayA);
    Common::ParseInt64(b->GetValueFor("ATTR_NAME_BAY"), bayB);
    return static_cast<std::uint64_t>(bayA) < static_cast<std::uint64_t>(bayB);
}

} // namespace VWDOPL_PRIVATE
