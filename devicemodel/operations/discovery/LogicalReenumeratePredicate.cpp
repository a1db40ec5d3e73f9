/*
 * Sorts a device by its type attribute into one of four sides and answers the questions of a
 * reenumeration pass from that side; only for a controller does the operation's name count too. No
 * state is kept between calls, so the same type gets the same answers throughout a pass.
 */
#include "devicemodel/operations/discovery/LogicalReenumeratePredicate.h"

namespace Operations {

namespace {

enum class LogicalSide { Controller, Array, LogicalDrive, Other };

LogicalSide SideOf(const Core::DevicePtr& device)
{
    // A null device counts as Other, so all four answers for it are false.
    if (!device)
        return LogicalSide::Other;
    const std::string type = device->GetValueFor("ATTR_NAME_TYPE");
    if (type == "ATTR_VALUE_TYPE_ARRAY_CONTROLLER")
        return LogicalSide::Controller;
    if (type == "ATTR_VALUE_TYPE_ARRAY")
        return LogicalSide::Array;
    if (type == "ATTR_VALUE_TYPE_LOGICAL_DRIVE")
        return LogicalSide::LogicalDrive;
    return LogicalSide::Other;
}

} // namespace

bool LogicalReenumeratePredicate::RunDiscoverOperation(Core::DevicePtr device, const std::string& operationName)
{
    switch (SideOf(device)) {
    case LogicalSide::Controller:
        return operationName == "OPERATION_DISCOVER_ARRAYS";
    case LogicalSide::Array:
    case LogicalSide::LogicalDrive:
        return true;
    case LogicalSide::Other:
        break;
    }
    return false;
}

bool LogicalReenumeratePredicate::DescendIntoChildren(Core::DevicePtr device, bool)
{
    return SideOf(device) != LogicalSide::Other;
}

bool LogicalReenumeratePredicate::RegisterWriteOperation(Core::DevicePtr device, const std::string&)
{
    // DescendIntoChildren ignores its flag, so the value passed here does not matter.
    return DescendIntoChildren(device, true);
}

bool LogicalReenumeratePredicate::MarkChildrenStale(Core::DevicePtr device)
{
    const LogicalSide side = SideOf(device);
    return side == LogicalSide::Array || side == LogicalSide::LogicalDrive;
}

} // namespace Operations
