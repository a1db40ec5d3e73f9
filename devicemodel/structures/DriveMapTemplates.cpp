#include "devicemodel/structures/DriveMapTemplates.h"

#include "devicemodel/sysmod/TransportInterfaces.h"

#include <algorithm>
#include <cstring>

namespace {

// The little-endian unsigned value of `width` bytes at `offset`; false when
// the field does not fit in the structure.
bool ReadOffsetField(const unsigned char* structure, std::uint64_t size, std::uint64_t offset, std::uint8_t width,
                     std::uint64_t& value)
{
    if (structure == nullptr || width == 0 || width > 8 || offset > size || width > size - offset)
        return false;
    value = 0;
    for (std::uint8_t i = 0; i < width; ++i)
        value |= static_cast<std::uint64_t>(structure[offset + i]) << (8 * i);
    return true;
}

bool Fits(std::uint64_t size, std::uint64_t offset, std::uint64_t length)
{
    return offset <= size && length <= size - offset;
}

void ZeroPlace(unsigned char* structure, std::uint64_t size, std::uint64_t offset, std::uint64_t length)
{
    if (structure != nullptr && length != 0 && Fits(size, offset, length))
        std::memset(structure + offset, 0, length);
}

} // namespace

StructureDriveMap::StructureDriveMap(const DriveMapFamily& family, const DriveMapPlaces& places,
                                     Interface::SysMod::BMICDevice& controller, const unsigned char* structure,
                                     std::uint64_t size)
    : family_(family), places_(places)
{
    const std::uint16_t limit = family.limit == DriveMapFamily::Limit::Physical ? controller.GetMaxPhysicalDevices()
                                                                                : controller.GetMaxLogicalDevices();
    if (family.direct == DriveMapFamily::DirectPlace::None || limit > family.threshold) {
        const std::uint64_t length = family.extendedEntryBytes == 0
                                         ? (std::uint64_t(limit) + 7) / 8
                                         : std::uint64_t(limit) * family.extendedEntryBytes;
        SetLayout(places.fieldOffset, length, false, places.fieldWidth);
    } else if (family.direct == DriveMapFamily::DirectPlace::Place) {
        SetLayout(places.directOffset, places.directSize, family.directScalar, 0);
    } else if (family.direct == DriveMapFamily::DirectPlace::LimitedByDrives) {
        SetLayout(places.directOffset, std::min<std::uint64_t>(limit, places.directSize), false, 0);
    }
    // DirectPlace::Empty keeps the empty map's layout.
    LoadFrom(structure, size);
}

void StructureDriveMap::LoadFrom(const unsigned char* structure, std::uint64_t size)
{
    AllocateCleared();
    std::uint64_t offset = 0;
    if (FindMapOffset(structure, size, offset))
        CopyFrom(structure + offset);
}

std::uint16_t StructureDriveMap::GetByteOrWordItem(std::uint64_t index) const
{
    if (IsExtendedLayout())
        return ReadWord(GetWordItem(index));
    const unsigned char* item = GetByteItem(index);
    return item != nullptr ? *item : 0;
}

std::uint64_t StructureDriveMap::GetEntryCount() const
{
    const std::uint8_t entryBytes = IsExtendedLayout() ? family_.extendedEntryBytes : family_.directEntryBytes;
    return entryBytes == 0 ? GetLength() * 8 : GetLength() / entryBytes;
}

bool StructureDriveMap::FindMapOffset(const unsigned char* structure, std::uint64_t size, std::uint64_t& offset) const
{
    if (structure == nullptr)
        return false;
    offset = GetLocation();
    // The offset field comes from the controller: the map it names must lie
    // inside the data block.
    if (IsExtendedLayout() && !ReadOffsetField(structure, size, GetLocation(), GetOffsetFieldWidth(), offset))
        return false;
    return Fits(size, offset, GetLength());
}

bool StructureDriveMap::LiesWithin(const unsigned char* structure, std::uint64_t size) const
{
    std::uint64_t offset = 0;
    return FindMapOffset(structure, size, offset);
}

void StructureDriveMap::ClearUnusedFields(unsigned char* structure, std::uint64_t size) const
{
    ZeroPlace(structure, size, places_.smallOffset, places_.smallSize);
    if (IsExtendedLayout()) {
        ZeroPlace(structure, size, places_.directOffset, places_.directSize);
        return;
    }
    std::uint64_t extendedOffset = 0;
    if (family_.directClear == DriveMapFamily::DirectClear::NamedExtendedPlace &&
        ReadOffsetField(structure, size, places_.fieldOffset, places_.fieldWidth, extendedOffset) &&
        extendedOffset != 0)
        ZeroPlace(structure, size, extendedOffset, GetLength());
}

bool StructureDriveMap::StoreInto(unsigned char* structure, std::uint64_t size) const
{
    ClearUnusedFields(structure, size);
    std::uint64_t offset = 0;
    if (!FindMapOffset(structure, size, offset))
        return false;
    CopyTo(structure + offset);
    return true;
}

DriveBitmap128::DriveBitmap128(const unsigned char* source, std::uint64_t byteCount)
{
    if (source != nullptr && byteCount != 0)
        std::memcpy(bytes_, source, std::min<std::uint64_t>(byteCount, sizeof bytes_));
}

DriveBitmap128& DriveBitmap128::operator|=(const DriveBitmap128& other)
{
    for (std::size_t i = 0; i < sizeof bytes_; ++i)
        bytes_[i] |= other.bytes_[i];
    return *this;
}

bool DriveBitmap128::IsSet(std::uint64_t drive) const
{
    return drive < GetBitCount() && (bytes_[drive / 8] >> (drive % 8) & 1) != 0;
}

void GetConfiguredLogicalDriveCount(std::uint16_t& count, const unsigned char* identify, std::uint64_t size)
{
    constexpr std::uint64_t kExtendedLogicalUnitCount = 154;
    count = 0;
    if (identify == nullptr || size == 0)
        return;
    count = identify[0];
    if (identify[0] == 255)
        count = Fits(size, kExtendedLogicalUnitCount, 2) ? ReadWord(identify + kExtendedLogicalUnitCount) : 0;
}
