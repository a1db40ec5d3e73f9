#include "app/cli/facade/DeviceQueries.h"

#include "common/TextConversion.h"
#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/core/DeviceFinder.h"

namespace VWDCML_PRIVATE {

namespace {

bool IsControllerType(const std::string& type)
{
    return type == "ATTR_VALUE_TYPE_ARRAY_CONTROLLER" || type == "ATTR_VALUE_TYPE_STORAGE_SYSTEM";
}

// The first device of the named association; empty when the device has no
// such association or it holds no device.
Core::DevicePtr FirstAssociated(const Core::DevicePtr& device, const char* association)
{
    const Core::DeviceAssociationPtr found = device->GetAssociation(association);
    if (!found || found->DevicesBegin() == found->DevicesEnd())
        return Core::DevicePtr();
    return *found->DevicesBegin();
}

} // namespace

Core::DevicePtr ParentOf(const Core::DevicePtr& device)
{
    return device->HasParent() ? device->GetParent() : Core::DevicePtr();
}

std::string GetAttributeDisplayText(Core::DevicePtr device, const std::string& name)
{
    if (!device->HasAttribute(name))
        return std::string();
    // The interned type spares a search of the attributes on every line.
    const Core::DeviceTypeKey type = device->GetTypeKey();
    return Common::Trim(
        GetAttributeValueText(name, device->GetValueFor(name), type != nullptr ? std::string(*type) : std::string()));
}

std::string TextBeforeAsterisk(const std::string& text)
{
    return text.substr(0, text.find('*'));
}

Core::DevicePtr GetPortDevice(Core::DevicePtr device)
{
    const Core::DevicePtr port = FirstAssociated(device, "ASSOCIATION_PORT_DEVICE");
    return port ? port : device;
}

Core::DevicePtr PassDevice(Core::DevicePtr device)
{
    return device;
}

Core::DevicePtr GetOwningArray(Core::DevicePtr device)
{
    Core::DevicePtr owner;
    // The first association that exists decides, even an empty one.
    for (const char* association :
         {"ASSOCIATION_DATA_DRIVE", "ASSOCIATION_TRANSIENT_DATA_DRIVE", "ASSOCIATION_SPARE_DRIVE"}) {
        if (device->HasAssociation(association)) {
            owner = FirstAssociated(device, association);
            break;
        }
    }
    if (!owner)
        owner = device;
    if (owner->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE")) {
        const Core::DevicePtr parent = ParentOf(device);
        return parent ? parent : device;
    }
    if (owner->HasAttribute("ATTR_NAME_TYPE") &&
        !owner->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"))
        return device;
    return owner;
}

bool IsDriveOfNoArray(const Core::DevicePtr& device)
{
    if (!device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"))
        return false;
    for (const char* type : {"ATTR_VALUE_DRIVE_TYPE_UNASSIGNED", "ATTR_VALUE_DRIVE_TYPE_HBA_MODE",
                             "ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING"})
        if (device->HasAttributeWithValue("ATTR_NAME_DRIVE_TYPE", type))
            return false;
    for (const char* association :
         {"ASSOCIATION_DATA_DRIVE", "ASSOCIATION_TRANSIENT_DATA_DRIVE", "ASSOCIATION_SPARE_DRIVE"})
        if (FirstAssociated(device, association))
            return false;
    return true;
}

Core::DeviceList GetRelatedDevices(Core::DevicePtr device, const std::string& typeFilter)
{
    const std::string own = device->GetValueFor("ATTR_NAME_TYPE");
    Core::DeviceList related;
    for (auto association = device->AssociationsBegin(); association != device->AssociationsEnd(); ++association) {
        for (auto it = (*association)->DevicesBegin(); it != (*association)->DevicesEnd(); ++it) {
            const std::string type = (*it)->GetValueFor("ATTR_NAME_TYPE");
            if (IsRelationRule(own, type, (*association)->GetName()) && (typeFilter.empty() || typeFilter == type))
                related.PushBack(*it);
        }
    }
    for (const Core::DevicePtr& child : device->ChildrenSnapshot()) {
        const std::string type = child->GetValueFor("ATTR_NAME_TYPE");
        if (!typeFilter.empty() && typeFilter != type)
            continue;
        if (IsControllerType(own) && (type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE" || type == "ATTR_VALUE_TYPE_TAPE_DRIVE"))
            continue;
        related.PushBack(child);
    }
    if ((typeFilter.empty() || typeFilter == "ATTR_VALUE_TYPE_TAPE_DRIVE") && IsControllerType(own)) {
        Core::DeviceFinder finder(device);
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_TAPE_DRIVE"));
        finder.Find(related, Core::DeviceFinder::Subtree);
    }
    SortDevicesByLocation(related.Begin(), related.End());
    return related;
}

} // namespace VWDCML_PRIVATE
