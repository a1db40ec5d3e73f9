/*
 * Keeps a drive bitmap or per-drive array as one plain byte buffer, with its layout recorded apart
 * from the bytes. SetLayout only notes place, length and form; AllocateCleared then makes the
 * buffer from that length, so the layout has to be set first, as both constructors here do. The
 * bit, entry and combining operations bound themselves by the buffer's real size, not the recorded
 * length, so on a map without bytes they change nothing.
 */
#include "devicemodel/structures/DriveMap.h"

#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

#include <algorithm>
#include <bit>
#include <cstring>

void DriveMap::SetLayout(std::uint64_t location, std::uint64_t length, bool scalar, std::uint8_t offsetFieldWidth)
{
    location_ = location;
    length_ = length;
    scalar_ = scalar;
    offsetFieldWidth_ = offsetFieldWidth;
}

void DriveMap::AllocateCleared()
{
    bytes_ = Common::copy_ptr<unsigned char>::MakeBytes(length_);
}

// A scalar map is one little-endian integer of its length; in memory it is
// kept as those same bytes, so both forms move byte for byte.
void DriveMap::CopyFrom(const unsigned char* source)
{
    const std::uint64_t count = std::min(length_, bytes_.Size());
    if (source != nullptr && count != 0)
        std::memcpy(bytes_.Bytes(), source, count);
}

void DriveMap::CopyTo(unsigned char* destination) const
{
    // A map without bytes leaves the destination as it was; it does not zero it.
    const std::uint64_t count = std::min(length_, bytes_.Size());
    if (destination != nullptr && count != 0)
        std::memcpy(destination, bytes_.Bytes(), count);
}

bool DriveMap::IsSet(std::uint64_t drive) const
{
    // Drive 11 is bit 3 of byte 1. The size test comes first, so a number past the end never
    // reaches the buffer.
    return drive / 8 < bytes_.Size() && (bytes_.Bytes()[drive / 8] >> (drive % 8) & 1) != 0;
}

void DriveMap::SetDrive(std::uint64_t drive)
{
    if (drive / 8 < bytes_.Size())
        bytes_.Bytes()[drive / 8] = static_cast<unsigned char>(bytes_.Bytes()[drive / 8] | 1u << (drive % 8));
}

void DriveMap::ClearDrive(std::uint64_t drive)
{
    if (drive / 8 < bytes_.Size())
        bytes_.Bytes()[drive / 8] = static_cast<unsigned char>(bytes_.Bytes()[drive / 8] & ~(1u << (drive % 8)));
}

std::uint64_t DriveMap::CountDrives() const
{
    std::uint64_t count = 0;
    for (std::uint64_t i = 0; i < bytes_.Size(); ++i)
        count += static_cast<std::uint64_t>(std::popcount(bytes_.Bytes()[i]));
    return count;
}

void DriveMap::Clear()
{
    if (bytes_.Size() != 0)
        std::memset(bytes_.Bytes(), 0, bytes_.Size());
}

void DriveMap::Invert()
{
    // Whole bytes are flipped, including bits past the controller's last drive: a cleared 4-byte
    // map then counts 32 drives, however few exist.
    for (std::uint64_t i = 0; i < bytes_.Size(); ++i)
        bytes_.Bytes()[i] = static_cast<unsigned char>(~bytes_.Bytes()[i]);
}

unsigned char* DriveMap::GetByteItem(std::uint64_t index) const
{
    return index < bytes_.Size() ? bytes_.Bytes() + index : nullptr;
}

unsigned char* DriveMap::GetWordItem(std::uint64_t index) const
{
    // Only whole words count: 5 bytes give indexes 0 and 1, and the last byte is out of reach.
    return index < bytes_.Size() / 2 ? bytes_.Bytes() + index * 2 : nullptr;
}

void DriveMap::OrWith(const DriveMap& other)
{
    const std::uint64_t common = std::min(bytes_.Size(), other.bytes_.Size());
    for (std::uint64_t i = 0; i < common; ++i)
        bytes_.Bytes()[i] = static_cast<unsigned char>(bytes_.Bytes()[i] | other.bytes_.Bytes()[i]);
}

void DriveMap::AndNot(const DriveMap& other)
{
    const std::uint64_t common = std::min(bytes_.Size(), other.bytes_.Size());
    // Removes the other map's drives from this one: 0111 with 0101 leaves 0010.
    for (std::uint64_t i = 0; i < common; ++i)
        bytes_.Bytes()[i] = static_cast<unsigned char>(bytes_.Bytes()[i] & ~other.bytes_.Bytes()[i]);
}

bool DriveMap::HasSameBits(const DriveMap& other) const
{
    // Location, form and offset width are not compared, so maps from different structures can
    // match. Empty buffers skip memcmp, which must not be given null pointers.
    return length_ == other.length_ && bytes_.Size() == other.bytes_.Size() &&
           (bytes_.Size() == 0 || std::memcmp(bytes_.Bytes(), other.bytes_.Bytes(), bytes_.Size()) == 0);
}

bool DriveMap::SharesDriveWith(const DriveMap& other) const
{
    const std::uint64_t common = std::min(bytes_.Size(), other.bytes_.Size());
    for (std::uint64_t i = 0; i < common; ++i) {
        if ((bytes_.Bytes()[i] & other.bytes_.Bytes()[i]) != 0)
            return true;
    }
    return false;
}

LogicalDriveMap::LogicalDriveMap(Interface::SysMod::BMICDevice& controller)
{
    SetLayout(0, Core::LogicalDriveMapByteLength(controller.GetMaxLogicalDevices()), true, 0);
    AllocateCleared();
}

PhysicalDriveMap::PhysicalDriveMap(Interface::SysMod::BMICDevice& controller)
{
    SetLayout(0, Core::PhysicalDriveMapByteLength(controller.GetMaxPhysicalDevices()), true, 0);
    AllocateCleared();
}

std::uint16_t ReadWord(const unsigned char* bytes)
{
    if (bytes == nullptr)
        return 0;
    // Joining single bytes works at odd addresses and on any host byte order: 34 12 gives 0x1234.
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}
