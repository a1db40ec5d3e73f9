#include "devicemodel/schema/DriveMap.h"

#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

#include <algorithm>
#include <bit>

bool DriveMap::IsSet(std::uint64_t drive) const
{
    return drive / 8 < bytes_.size() && (bytes_[drive / 8] >> (drive % 8) & 1) != 0;
}

void DriveMap::SetDrive(std::uint64_t drive)
{
    if (drive / 8 < bytes_.size())
        bytes_[drive / 8] = static_cast<unsigned char>(bytes_[drive / 8] | 1u << (drive % 8));
}

void DriveMap::ClearDrive(std::uint64_t drive)
{
    if (drive / 8 < bytes_.size())
        bytes_[drive / 8] = static_cast<unsigned char>(bytes_[drive / 8] & ~(1u << (drive % 8)));
}

std::uint64_t DriveMap::CountDrives() const
{
    std::uint64_t count = 0;
    for (unsigned char byte : bytes_)
        count += static_cast<std::uint64_t>(std::popcount(byte));
    return count;
}

bool DriveMap::SharesDriveWith(const DriveMap& other) const
{
    const std::size_t common = std::min(bytes_.size(), other.bytes_.size());
    for (std::size_t i = 0; i < common; ++i) {
        if ((bytes_[i] & other.bytes_[i]) != 0)
            return true;
    }
    return false;
}

void DriveMap::Clear()
{
    bytes_.assign(bytes_.size(), 0);
}

LogicalDriveMap::LogicalDriveMap(Interface::SysMod::BMICDevice& controller)
    : DriveMap(Core::LogicalDriveMapByteLength(controller.GetMaxLogicalDevices()))
{
    AllocateCleared();
}

PhysicalDriveMap::PhysicalDriveMap(Interface::SysMod::BMICDevice& controller)
    : DriveMap(Core::PhysicalDriveMapByteLength(controller.GetMaxPhysicalDevices()))
{
    AllocateCleared();
}
