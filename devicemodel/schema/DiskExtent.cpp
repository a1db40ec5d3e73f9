#include "devicemodel/schema/DiskExtent.h"

#include "common/TextConversion.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/schema/DeviceIdentity.h"
#include "devicemodel/schema/Visitors.h"

namespace Schema {

DiskExtent::DiskExtent(std::uint32_t extentNumber, std::uint64_t offset, std::uint64_t size,
                       const std::string& mountPoint)
{
    SetAttribute(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_DISK_EXTENT"));
    SetAttribute(Core::NamedAttribute("ATTR_NAME_DISK_EXTENT_NUMBER", Common::UInt64ToString(extentNumber)));
    SetAttribute(Core::NamedAttribute("ATTR_NAME_DISK_EXTENT_OFFSET", Common::UInt64ToString(offset)));
    SetAttribute(Core::NamedAttribute("ATTR_NAME_DISK_EXTENT_SIZE", Common::UInt64ToString(size)));
    SetAttribute(Core::NamedAttribute("ATTR_NAME_DISK_EXTENT_MOUNT_POINT", mountPoint.empty() ? "Offline" : mountPoint));
}

bool DiskExtent::IsSameDevice(Core::DevicePtr other)
{
    return other && other->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_DISK_EXTENT") &&
           HasAttribute("ATTR_NAME_DISK_EXTENT_NUMBER") && other->HasAttribute("ATTR_NAME_DISK_EXTENT_NUMBER") &&
           other->GetValueFor("ATTR_NAME_DISK_EXTENT_NUMBER") == GetValueFor("ATTR_NAME_DISK_EXTENT_NUMBER");
}

std::string DiskExtent::BuildUniqueId()
{
    const std::string tail = ",DE:" + GetValueFor("ATTR_NAME_DISK_EXTENT_NUMBER");
    if (!HasParent())
        return tail;
    Core::DeviceFinder finder(GetParent());
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_STORAGE_VOLUME"));
    Core::DevicePtr volume = finder.FindFirst(Core::DeviceFinder::Upward);
    return volume ? volume->GetUniqueId() + tail : tail;
}

Core::OperationReturn DiskExtent::AcceptOperation(Core::VisitorDevice& operation)
{
    return Core::DispatchToVisitor<VisitorDiskExtent>(operation, *this);
}

} // namespace Schema
